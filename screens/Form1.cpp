#include "screens/Form1.h"

#include "screens/Program.h"

void Form1::Load()
{
    // The one seeding of the run: every game continues this sequence.
    program_.random.seedFromClock();
}

void Form1::Click(std::string_view control, int)
{
    if (control == "Command1")
        program_.form2.show();
    else if (control == "Command2")
        forms::Runtime::instance().end();
    else if (control == "Command3")
        program_.thelp.show();
}
