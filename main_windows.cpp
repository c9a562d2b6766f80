// SPDX-License-Identifier: MIT
// Vorbix on Windows: the same windows, drawn with native Win32 controls.
// The program takes no arguments beyond --help and --version, which it
// answers in a message box, as a program without a console does.
#include "forms/win32/Text.h"
#include "forms/win32/Win32Backend.h"
#include "screens/Program.h"

#include <string>

#include <windows.h>
#include <shellapi.h>

namespace {

constexpr wchar_t kHelp[] =
    L"Usage: vorbix [--help] [--version]\n\n"
    L"A party quiz about a secret item: five questions, then the answer.\n"
    L"All text in the windows is Japanese.";

void say(const std::wstring& text, UINT icon)
{
    ::MessageBoxW(nullptr, text.c_str(), L"Vorbix", MB_OK | icon);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    int argc = 0;
    LPWSTR* argv = ::CommandLineToArgvW(::GetCommandLineW(), &argc);
    if (argv != nullptr && argc > 1) {
        const std::wstring arg = argv[1];
        int status = 0;
        if (argc == 2 && (arg == L"--help" || arg == L"-h"))
            say(kHelp, MB_ICONINFORMATION);
        else if (argc == 2 && (arg == L"--version" || arg == L"-v"))
            say(L"vorbix " + forms::win32::widen(VORBIX_VERSION), MB_ICONINFORMATION);
        else {
            say(L"vorbix: Unexpected argument '" + arg + L"'.\nTry 'vorbix --help' for more information.",
                MB_ICONERROR);
            status = 2;
        }
        ::LocalFree(argv);
        return status;
    }
    ::LocalFree(argv);
    forms::win32::Win32Backend backend;
    return runProgram(backend);
}
