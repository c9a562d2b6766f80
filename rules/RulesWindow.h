// The rules window: the rules file, one section at a time.
#pragma once

#include "rules/RulesReader.h"
#include "screens/Forms.h"

#include <filesystem>

class THELP final : public forms::Form {
public:
    static const forms::FormData Data;
    THELP();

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
    void Click(std::string_view control, int index) override;

private:
    rules::SectionTable table_;
    std::filesystem::path dataFolder_;
    bool showingFirst_ = false; // while Load runs: Text1 holds section 1 as just set
};
