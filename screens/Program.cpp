// SPDX-License-Identifier: MIT
#include "screens/Program.h"

#include "forms/Backend.h"

// Shows the title window first, then hands over to the backend only if a form is open and the
// program has not ended.
int runProgram(forms::Backend& backend)
{
    Program program(backend);
    program.start();
    if (program.runtime.openForms() == 0 || program.runtime.ended())
        return 0;
    return backend.run();
}

Program::Program(forms::Backend& backend)
    : runtime(backend), form1(*this), form2(*this), form3(*this), thelp(runtime)
{
}

void Program::start()
{
    form1.show();
}
