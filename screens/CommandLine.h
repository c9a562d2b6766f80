// SPDX-License-Identifier: MIT
// The program's command line, read the same way by every entry point: it
// takes no arguments of its own beyond --help and --version (each also with
// one dash and one letter), and where the build's toolkit takes one more
// (Qt's -platform <name>), that one too. Plain C++.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace commandline {

// What a build's entry point offers beyond --help and --version.
struct Build {
    bool platformOption = false;       // -platform <name>, for Qt's display plugin
    const char* manualPage = nullptr;  // the manual page that the help names, if the build has one
};

// What the command line asks for.
struct Reading {
    // Set when the program is to end here: its exit status, with what it
    // says on standard output (help, version) or standard error (a mistake).
    std::optional<int> exitStatus;
    std::string out, err;
    // -platform's value, when given.
    std::optional<std::string> platform;
};

// The help text, as --help prints it; `program` is the name the program was
// started by.
std::string helpText(std::string_view program, const Build& build);

// Reads the arguments after the program's name.
Reading read(const std::vector<std::string>& arguments, std::string_view program, const Build& build);

}  // namespace commandline
