// SPDX-License-Identifier: MIT
#include "screens/CommandLine.h"

namespace commandline {
namespace {

constexpr char programName[] = "vorbix";

// One row of the help's option list; both pointers refer to string literals, so nothing is owned.
struct Option {
    const char* shown;  // as the help writes it
    const char* what;
};

}  // namespace

std::string helpText(std::string_view program, const Build& build)
{
    std::string text = "Usage: " + std::string(program) + " [options]\n"
                       "A party quiz about a secret item: five questions, then the answer.\n"
                       "All text in the windows is Japanese.";
    if (build.manualPage)
        text += std::string(" See ") + build.manualPage + ".";
    text += "\n\nOptions:\n";
    std::vector<Option> options = {{"-h, --help", "Print this help and exit."},
                                   {"-v, --version", "Print the version and exit."}};
    if (build.platformOption)
        options.push_back({"-platform <name>", "Qt's display plugin, as QT_QPA_PLATFORM: xcb, wayland, ..."});
    for (const Option& o : options) {
        std::string line = std::string("  ") + o.shown;
        // Pads the option to a 21-character column so that the descriptions line up: "  -platform
        // <name>" is 18 characters and gains 3 spaces. An entry longer than 21 would be cut short.
        line.resize(21, ' ');
        text += line + o.what + "\n";
    }
    return text;
}

// Scans all arguments before acting on help or version, so a mistake anywhere wins over both. With
// neither asked for and no mistake, exitStatus stays unset and the program goes on.
Reading read(const std::vector<std::string>& arguments, std::string_view program, const Build& build)
{
    Reading r;
    const auto refuse = [&](const std::string& why) {
        r.exitStatus = 2;
        r.err = std::string(programName) + ": " + why + "\nTry '" + programName + " --help' for more information.\n";
        return r;
    };
    bool help = false, version = false, optionsEnd = false;
    std::optional<std::string> unexpected;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& a = arguments[i];
        // The length test also guards a[1] below; an empty argument or a lone "-" counts as a
        // plain argument.
        if (optionsEnd || a.size() < 2 || a[0] != '-') {
            // Only the first is kept, and reported after the loop, so an unknown option further on
            // is refused first.
            if (!unexpected)
                unexpected = a;
            continue;
        }
        if (a == "--") {
            optionsEnd = true;
            continue;
        }
        // One dash or two: a word is a long option (-platform as Qt writes it).
        std::string name = a.substr(a[1] == '-' ? 2 : 1);
        std::optional<std::string> value;
        // Splits at the first '=': "--platform=xcb" gives "platform" and "xcb". The value is
        // copied before name is cut.
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        // With a value, as in "--help=x", this falls through to the unknown option refusal.
        if ((name == "h" || name == "help") && !value)
            help = true;
        else if ((name == "v" || name == "version") && !value)
            version = true;
        else if (name == "platform" && build.platformOption) {
            if (!value) {
                if (i + 1 == arguments.size())
                    return refuse("Missing value after '" + a + "'.");
                // Takes the next argument whatever it looks like, even "-h", and steps past it.
                value = arguments[++i];
            }
            r.platform = *value;
        } else {
            return refuse("Unknown option '" + name + "'.");
        }
    }
    if (unexpected)
        return refuse("Unexpected argument '" + *unexpected + "'.");
    // Help wins when both are asked for.
    if (help) {
        r.exitStatus = 0;
        r.out = helpText(program, build);
    } else if (version) {
        r.exitStatus = 0;
        r.out = std::string(programName) + " " + VORBIX_VERSION + "\n";
    }
    return r;
}

}  // namespace commandline
