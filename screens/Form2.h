// SPDX-License-Identifier: MIT
// The question window: one game, from the draw to the fifth answer.
#pragma once

#include "forms/Form.h"
#include "quiz/Game.h"

class Program;

// The question window's controls, as its table (Form2Data.cpp) defines them.
enum class Form2Control { Text1, Op, Command1, Command2 };

class Form2 final : public forms::FormOf<Form2Control> {
public:
    static const forms::FormData Data;
    explicit Form2(Program& program);

    const quiz::Game& game() const { return game_; }

protected:
    void Load() override;
    void Click(Ctl control, int index) override;

private:
    void DrawItemAndAskQ1();
    void AskQ2();
    void AskQ3();
    void AskQ4();
    void AskQ5();
    void putUpQuestion();
    void ShowChoices(std::int32_t count);
    void Next();

    Program& program_;
    quiz::Game game_;
};
