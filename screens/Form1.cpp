// SPDX-License-Identifier: MIT
#include "screens/Form1.h"

#include "screens/Program.h"

Form1::Form1(Program& program) : FormOf(Data, program.runtime), program_(program) {}

void Form1::Load()
{
    // The one seeding of the run: every game continues this sequence.
    program_.random.seedFromClock();
}

void Form1::Click(Ctl control, int)
{
    switch (control) {
    case Ctl::Command1: program_.form2.show(); break;
    case Ctl::Command2: runtime().end(); break;
    case Ctl::Command3: program_.thelp.show(); break;
    default: break;
    }
}
