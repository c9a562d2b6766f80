// The rules window: the rules file, one section at a time.
#pragma once

#include "rules_reader/RulesReader.h"
#include "forms/Forms.h"

class THELP final : public forms::Form {
public:
    static const forms::FormData Data;
    THELP() : forms::Form(Data) {}

    // The section table of the last reading.
    const rules::SectionTable& sections() const { return table_; }

protected:
    void Load() override;
    void Resize() override;
    void Click(std::string_view control, int index) override;

private:
    rules::SectionTable table_;
};
