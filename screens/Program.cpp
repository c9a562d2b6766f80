// SPDX-License-Identifier: MIT
#include "screens/Program.h"

#include "forms/Backend.h"
#include "quiz/Catalogue.h"
#include "quiz/Script.h"

#include <string>

// Builds the program on the given backend, opens the title window and returns what the backend's
// run gives as the exit status. The windows live in a local object, so they last exactly as long
// as that run. A second function gathers the form tables and run-time texts into one list, without
// opening a window.
int runProgram(forms::Backend& backend)
{
    Program program(backend);
    program.start();
    // Showing the title window may already have ended the program or left no form open; the
    // backend is then not run.
    if (program.runtime.openForms() == 0 || program.runtime.ended())
        return 0;
    return backend.run();
}

forms::ShownTexts programTexts()
{
    forms::ShownTexts shown;
    // The rules window first: it is the costliest to open.
    shown.forms = {&THELP::Data, &Form2::Data, &Form3::Data, &Form1::Data};
    // Copies the text, since a caption built in the loop below is a temporary that dies with the
    // call.
    auto add = [&](const forms::FormData& form, forms::ControlId control, std::string_view text) {
        shown.texts.push_back({&form, control, std::string(text)});
    };
    for (int n = 1; n <= 5; ++n)
        add(Form2::Data, {}, "質問" + std::to_string(n));
    for (const quiz::Question& q : quiz::allQuestions()) {
        add(Form2::Data, Form2Control::Text1, q.text);
        for (std::string_view option : q.options) {
            add(Form2::Data, Form2Control::Op, option);
            add(Form3::Data, Form3Control::Label4, option);  // the answers given
        }
    }
    for (std::int32_t n = 1; n <= quiz::ItemCount; ++n)
        add(Form3::Data, Form3Control::Label2, quiz::itemName(n));
    for (const forms::ShownText& t : THELP::shownTexts())
        shown.texts.push_back(t);
    return shown;
}

// The forms receive a program still under construction: runtime, random and Module1 exist by then,
// but windows declared later do not.
Program::Program(forms::Backend& backend)
    : runtime(backend), form1(*this), form2(*this), form3(*this), thelp(runtime)
{
}

void Program::start()
{
    form1.show();
}
