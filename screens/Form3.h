// SPDX-License-Identifier: MIT
// The result window: the item revealed beside the answers given.
#pragma once

#include "forms/Form.h"

class Program;

// The result window's controls, as its table (Form3Data.cpp) defines them.
enum class Form3Control { Label1, Label2, Label3, Frame1, Label4, Command1, Command2 };

class Form3 final : public forms::FormOf<Form3Control> {
public:
    static const forms::FormData Data;
    explicit Form3(Program& program);

protected:
    void Load() override;
    void Click(Ctl control, int index) override;

private:
    Program& program_;
};
