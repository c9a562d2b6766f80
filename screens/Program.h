// SPDX-License-Identifier: MIT
// The program: its runtime, its four windows, the random generator and the
// result record.
#pragma once

#include "forms/Runtime.h"
#include "quiz/Game.h"
#include "rules_window/RulesWindow.h"
#include "screens/Form1.h"
#include "screens/Form2.h"
#include "screens/Form3.h"

namespace forms {
class Backend;
}

// Runs the program on `backend` from its title window to its end; returns
// the exit status.
int runProgram(forms::Backend& backend);

class Program {
public:
    explicit Program(forms::Backend& backend);
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Opens the title window, and nothing else.
    void start();

    // Decides when the program ends; declared first, so that it outlives the
    // windows.
    forms::Runtime runtime;

    quiz::Random random;          // seeded once per run, by the title window
    quiz::ResultRecord Module1;   // the result record, for the whole run

    Form1 form1;
    Form2 form2;
    Form3 form3;
    THELP thelp;
};
