// SPDX-License-Identifier: MIT
#include "screens/Form2.h"

#include "screens/Program.h"

#include <string>

Form2::Form2(Program& program) : FormOf(Data, program.runtime), program_(program) {}

void Form2::Load()
{
    program_.form1.close();
    if (program_.form3.isOpen() && program_.form3.isVisible())
        program_.form3.close();
    DrawItemAndAskQ1();
}

// Draws the item of this game and asks question 1.
void Form2::DrawItemAndAskQ1()
{
    game_.start(program_.random);
    putUpQuestion();
}

// Questions 2 to 5, once the Next step has asked them. Questions 4 and 5
// come in the variant that the item and the answer to question 3 choose.
void Form2::AskQ2() { putUpQuestion(); }
void Form2::AskQ3() { putUpQuestion(); }
void Form2::AskQ4() { putUpQuestion(); }
void Form2::AskQ5() { putUpQuestion(); }

// Puts up the question the game has asked.
void Form2::putUpQuestion()
{
    const quiz::Question& q = game_.current();
    setText(Ctl::Text1, q.text);
    // A screen reader names the question box by the question's number; it
    // reads the question from the box's text.
    setAccessibleName(Ctl::Text1, "質問" + std::to_string(game_.QuestionNo));
    // Every new question starts as the window does, with the focus in the
    // question text: a focus left on an option never picks an answer the
    // player did not move to, and a screen reader reads the new question.
    // The focus moves before the options change, so that a screen reader
    // does not read out the new caption of an option that had the focus.
    setFocus(Ctl::Text1);
    for (std::int32_t i = 1; i <= q.optionCount(); ++i)
        setText({Ctl::Op, i}, q.options[static_cast<std::size_t>(i - 1)]);
    ShowChoices(q.optionCount());
}

void Form2::ShowChoices(std::int32_t count)
{
    setCaption("質問" + std::to_string(game_.QuestionNo));
    for (int i = 1; i <= 6; ++i) {
        setSelected({Ctl::Op, i}, i == 1);
        setVisible({Ctl::Op, i}, i <= count);
    }
}

void Form2::Click(Ctl control, int)
{
    switch (control) {
    case Ctl::Command1: Next(); break;
    case Ctl::Command2: runtime().end(); break;
    default: break;
    }
}

void Form2::Next()
{
    std::int32_t chosen = 0;
    for (int i = 1; i <= 6; ++i)
        if (selected({Ctl::Op, i}))
            chosen = i;
    if (chosen == 0 || !game_.underWay())
        return;  // nothing to record

    if (game_.next(chosen, program_.Module1) == quiz::Game::Outcome::Finished) {
        program_.form3.close();
        close();
        program_.form3.show();
        return;
    }
    switch (game_.QuestionNo) {
    case 2: AskQ2(); break;
    case 3: AskQ3(); break;
    case 4: AskQ4(); break;
    case 5: AskQ5(); break;
    default: break;
    }
}
