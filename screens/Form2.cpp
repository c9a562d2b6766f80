#include "screens/Form2.h"

#include "screens/Program.h"

namespace {
QString qs(std::string_view utf8)
{
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
}  // namespace

void Form2::Load()
{
    program_.form1.close();
    if (program_.form3.isOpen() && program_.form3.isVisible())
        program_.form3.close();
    DrawItemAndAskQ1();
}

// Fills the item table, draws the item of this game and asks question 1.
void Form2::DrawItemAndAskQ1()
{
    game_.start(program_.random);
    putUp(1);
}

void Form2::AskQ2() { putUp(2); }
void Form2::AskQ3() { putUp(3); }
// Questions 4 and 5 come in the variant that the item and the answer to
// question 3 choose.
void Form2::AskQ4() { putUp(4); }
void Form2::AskQ5() { putUp(5); }

void Form2::putUp(std::int32_t questionNo)
{
    game_.ask(questionNo);
    const quiz::Question& q = game_.current();
    setText("Text1", qs(q.text));
    for (std::int32_t i = 1; i <= q.optionCount(); ++i)
        setText("Op", i, qs(q.options[static_cast<std::size_t>(i - 1)]));
    ShowChoices(q.optionCount());
}

void Form2::ShowChoices(std::int32_t count)
{
    setCaption(QStringLiteral("質問") + QString::number(game_.QuestionNo));
    // A screen reader names the question box by the question's number and
    // text: a new question in a box that keeps the focus is spoken whole.
    setAccessibleName("Text1", 0, caption() + QStringLiteral("\u3000") + text("Text1"));
    for (int i = 1; i <= 6; ++i) {
        setSelected("Op", i, i == 1);
        setVisible("Op", i, i <= count);
    }
}

void Form2::Click(std::string_view control, int)
{
    if (control == "Command1")
        Next();
    else if (control == "Command2")
        forms::Runtime::instance().end();
}

void Form2::Next()
{
    std::int32_t chosen = 0;
    for (int i = 1; i <= 6; ++i)
        if (selected("Op", i))
            chosen = i;
    if (chosen == 0 || !game_.underWay())
        return;  // nothing to record

    const auto outcome = game_.next(chosen, program_.Module1);
    if (outcome == quiz::Game::Outcome::Finished) {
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
