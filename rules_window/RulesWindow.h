// SPDX-License-Identifier: MIT
// The rules window: the rules file, one section at a time.
#pragma once

#include "forms/Form.h"
#include "rules_reader/RulesReader.h"

#include <filesystem>
#include <vector>

// The rules window's controls and menus, as its tables (THELPData.cpp)
// define them: ButtonClose is ボタン閉じる, MenuClose メニュー閉じる, MenuSize
// メニューサイズ and Size the array サイズ(9), サイズ(12), サイズ(16).
enum class THELPControl { Combo1, Text1, ButtonClose, Line1, MenuClose, MenuSize, Size };

class THELP final : public forms::FormOf<THELPControl> {
public:
    static const forms::FormData Data;
    explicit THELP(forms::Runtime& runtime);

    // The section table of the last reading.
    const rules::SectionTable& sections() const { return table_; }

    // Where the program's own copy of the rules file lies, read when the
    // working directory has none: ../share/vorbix from the folder of the
    // executable, unless set otherwise (none when empty).
    const std::filesystem::path& dataFolder() const { return dataFolder_; }
    void setDataFolder(std::filesystem::path folder) { dataFolder_ = std::move(folder); }

protected:
    void Load() override;
    void Resize() override;
    void Click(Ctl control, int index) override;

private:
    rules::SectionTable table_;
    std::filesystem::path dataFolder_;
    bool showingFirst_ = false; // while Load runs: Text1 holds section 1 as just set
};
