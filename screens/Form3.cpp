// SPDX-License-Identifier: MIT
#include "screens/Form3.h"

#include "screens/Program.h"

// Shows the item and the five answers from the record that Form2::Next passes to the game, so the
// record must be filled before Load runs.
Form3::Form3(Program& program) : FormOf(Data, program.runtime), program_(program) {}

void Form3::Load()
{
    const quiz::ResultRecord& record = program_.Module1;
    setText(Ctl::Label2, record.ResultItem);
    // "でした！" starts right where the name ends.
    setLeft(Ctl::Label3, left(Ctl::Label2) + width(Ctl::Label2));
    for (int j = 1; j <= 5; ++j)
        setText({Ctl::Label4, j}, record.AnswerTexts[static_cast<std::size_t>(j)]);
}

void Form3::Click(Ctl control, int)
{
    switch (control) {
    // Form2::Load closes this window if it is open and visible, so it is not closed here.
    case Ctl::Command1: program_.form2.show(); break;
    case Ctl::Command2: runtime().end(); break;
    default: break;
    }
}
