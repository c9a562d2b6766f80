#include "screens/Program.h"

Program::Program() : form1(*this), form2(*this), form3(*this), thelp() {}

void Program::start()
{
    form1.show();
}
