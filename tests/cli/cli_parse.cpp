// SPDX-License-Identifier: MIT
// The command line as every entry point reads it (screens/CommandLine),
// without running the program: what the Windows build says, which has no
// -platform and no manual page, and what the Qt build takes from -platform.
// The Qt build's texts as the real program prints them are cli_commandline's.
#include "screens/CommandLine.h"
#include "tests/support/Check.h"

#include <cstdio>
#include <string>
#include <vector>

using support::expect;

namespace {

const commandline::Build qt{.platformOption = true, .manualPage = "vorbix(6)"};
const commandline::Build windows{};
const std::string tryHelp = "Try 'vorbix --help' for more information.\n";

void readings()
{
    struct Row {
        const char* what;
        std::vector<std::string> arguments;
        const commandline::Build& build;
        int status;  // -1: the program runs
        std::string out, err;
        const char* platform = nullptr;
    } const rows[] = {
        {"Windows: help", {"--help"}, windows, 0,
         "Usage: vorbix [options]\n"
         "A party quiz about a secret item: five questions, then the answer.\n"
         "All text in the windows is Japanese.\n"
         "\n"
         "Options:\n"
         "  -h, --help         Print this help and exit.\n"
         "  -v, --version      Print the version and exit.\n",
         ""},
        {"Windows: no -platform", {"-platform", "xcb"}, windows, 2, "", "vorbix: Unknown option 'platform'.\n" + tryHelp},
        {"Windows: a file name", {"Vorbix12-HLP.TXT"}, windows, 2, "",
         "vorbix: Unexpected argument 'Vorbix12-HLP.TXT'.\n" + tryHelp},
        {"nothing: the program runs", {}, qt, -1, "", ""},
        {"Qt: -platform and its name", {"-platform", "xcb"}, qt, -1, "", "", "xcb"},
        {"Qt: --platform=name", {"--platform=offscreen"}, qt, -1, "", "", "offscreen"},
        {"after --, an option is an argument", {"--", "--help"}, qt, 2, "",
         "vorbix: Unexpected argument '--help'.\n" + tryHelp},
        {"a mistake wins over --version", {"-v", "-q"}, qt, 2, "", "vorbix: Unknown option 'q'.\n" + tryHelp},
    };
    for (const Row& r : rows) {
        const commandline::Reading got = commandline::read(r.arguments, "vorbix", r.build);
        const bool same = got.exitStatus.value_or(-1) == r.status && got.out == r.out && got.err == r.err
                          && got.platform == (r.platform ? std::optional<std::string>(r.platform) : std::nullopt);
        if (!same)
            std::fprintf(stderr, "%s: status %d, out \"%s\", err \"%s\"\n", r.what, got.exitStatus.value_or(-1),
                         got.out.c_str(), got.err.c_str());
        expect(same);
    }
}

}  // namespace

int main()
{
    readings();
    return support::exitStatus("cli_parse");
}
