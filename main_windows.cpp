// SPDX-License-Identifier: MIT
// Vorbix on Windows: the same windows, drawn with native Win32 controls.
// The command line is read as on Linux (screens/CommandLine), without Qt's
// -platform; help, the version and mistakes are said in a message box, as a
// program without a console does.
#include "forms/win32/Text.h"
#include "forms/win32/Win32Backend.h"
#include "screens/CommandLine.h"
#include "screens/Program.h"

#include <string>
#include <vector>

#include <windows.h>
#include <shellapi.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    std::vector<std::string> arguments;
    for (int i = 1; argv != nullptr && i < argc; ++i)
        arguments.push_back(forms::win32::narrow(argv[i]));
    ::LocalFree(argv);
    const commandline::Reading line = commandline::read(arguments, "vorbix", {});
    if (line.exitStatus) {
        const bool mistake = *line.exitStatus != 0;
        ::MessageBoxW(nullptr, forms::win32::widen(mistake ? line.err : line.out).c_str(), L"Vorbix",
                      MB_OK | (mistake ? MB_ICONERROR : MB_ICONINFORMATION));
        return *line.exitStatus;
    }
    forms::win32::Win32Backend backend;
    return runProgram(backend);
}
