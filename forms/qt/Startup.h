// SPDX-License-Identifier: MIT
// Qt's start-up for a program on the Qt backend: the display connected (or
// one plain line and status 1 when there is no desktop to open a window on,
// or the display plugin asked for cannot be loaded), the backend made, the
// warm-up readied for after the first paint, the program run, and the end
// of the process under Wayland.
#pragma once

#include "forms/Backend.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace forms::qt {

struct QtProgram {
    const char* name;             // as messages name it: "vorbix"
    const char* version;          // the application's version
    const char* desktopFileName;  // the desktop entry's name, without .desktop
};

// Runs `program` on the Qt backend and returns its exit status. `platform`
// is the display plugin that the command line asked for (-platform), if it
// did; argc and argv are the process's, from which Qt takes its own options.
int runOnQt(int& argc, char** argv, const QtProgram& about, const std::optional<std::string>& platform,
            std::vector<const FormData*> warmup, const std::function<int(Backend&)>& program);

}  // namespace forms::qt
