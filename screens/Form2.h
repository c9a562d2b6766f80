// The question window: one game, from the draw to the fifth answer.
#pragma once

#include "quiz/Game.h"
#include "forms/Forms.h"

class Program;

class Form2 final : public forms::Form {
public:
    static const forms::FormData Data;
    explicit Form2(Program& program) : forms::Form(Data), program_(program) {}

    const quiz::Game& game() const { return game_; }

protected:
    void Load() override;
    void Click(std::string_view control, int index) override;

private:
    void DrawItemAndAskQ1();
    void AskQ2();
    void AskQ3();
    void AskQ4();
    void AskQ5();
    void ShowChoices(std::int32_t count);
    void putUp(std::int32_t questionNo);
    void Next();

    Program& program_;
    quiz::Game game_;
};
