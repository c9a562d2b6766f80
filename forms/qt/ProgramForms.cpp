// SPDX-License-Identifier: MIT
#include "forms/qt/ProgramForms.h"

#include "screens/Program.h"

// Hands out the addresses of four form tables, copying none.
std::vector<const forms::FormData*> programForms()
{
    return {&THELP::Data, &Form2::Data, &Form3::Data, &Form1::Data};
}
