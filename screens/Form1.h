// SPDX-License-Identifier: MIT
// The title window.
#pragma once

#include "forms/Form.h"

class Program;

// The title window's controls, as its table (Form1Data.cpp) defines them.
enum class Form1Control { Label1, Label2, Label3, Command1, Command2, Command3 };

class Form1 final : public forms::FormOf<Form1Control> {
public:
    static const forms::FormData Data;
    explicit Form1(Program& program);

protected:
    void Load() override;
    void Click(Ctl control, int index) override;

private:
    Program& program_;
};
