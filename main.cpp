// SPDX-License-Identifier: MIT
// Vorbix: a party quiz about a secret item, on the Qt backend. The command
// line is read (screens/CommandLine) before any window system is touched,
// so that help, the version and mistakes need no display; Qt's start-up is
// the backend's (forms/qt/Startup).
#include "forms/qt/ProgramForms.h"
#include "forms/qt/Startup.h"
#include "screens/CommandLine.h"
#include "screens/Program.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char* argv[])
{
    const commandline::Build build{.platformOption = true, .manualPage = "vorbix(6)"};
    const commandline::Reading line =
        commandline::read(std::vector<std::string>(argv + 1, argv + argc), argv[0], build);
    if (line.exitStatus) {
        std::fputs(line.out.c_str(), stdout);
        std::fputs(line.err.c_str(), stderr);
        return *line.exitStatus;
    }
    return forms::qt::runOnQt(argc, argv, {"vorbix", VORBIX_VERSION, "org.vorbix.Vorbix"}, line.platform,
                          programForms(), [](forms::Backend& backend) { return runProgram(backend); });
}
