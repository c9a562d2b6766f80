// The title window.
#pragma once

#include "forms/Forms.h"

class Program;

class Form1 final : public forms::Form {
public:
    static const forms::FormData Data;
    explicit Form1(Program& program) : forms::Form(Data), program_(program) {}

protected:
    void Load() override;
    void Click(std::string_view control, int index) override;

private:
    Program& program_;
};
