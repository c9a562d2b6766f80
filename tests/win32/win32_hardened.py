#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""win32_hardened.py OBJDUMP NM PROGRAM...: each Windows program as it is
built imports only Windows' own DLLs (the runtime is linked in), has the
stack protector and fortified calls linked in (GCC's libssp, statically:
__stack_chk_fail, and a checking function such as __memcpy_chk, which a
fortified call goes through), and is marked for
ASLR with 64-bit entropy and a non-executable stack and heap."""

import re
import subprocess
import sys

# Windows' own DLLs that the programs may import (usp10.dll: Uniscribe, which
# measures the rows of long texts).
WINDOWS_DLLS = {"advapi32.dll", "comctl32.dll", "gdi32.dll", "kernel32.dll", "msvcrt.dll", "ole32.dll",
                "oleacc.dll", "oleaut32.dll", "shell32.dll", "user32.dll", "uxtheme.dll", "shlwapi.dll",
                "imm32.dll", "comdlg32.dll", "version.dll", "dwmapi.dll", "usp10.dll"}
FLAGS = ("HIGH_ENTROPY_VA", "DYNAMIC_BASE", "NX_COMPAT")


def check(objdump, nm, program):
    headers = subprocess.run([objdump, "-p", program], capture_output=True, text=True, check=True).stdout
    problems = []
    dlls = re.findall(r"DLL Name: (\S+)", headers)
    if not dlls:
        problems.append("imports nothing: not a program of Windows?")
    foreign = sorted(d for d in dlls if d.lower() not in WINDOWS_DLLS)
    if foreign:
        problems.append(f"imports DLLs that are not Windows' own: {' '.join(foreign)}")
    characteristics = headers.split("DllCharacteristics", 1)[-1].split("SizeOfStackReserve", 1)[0]
    for flag in FLAGS:
        if flag not in characteristics:
            problems.append(f"not marked {flag}")
    symbols = subprocess.run([nm, program], capture_output=True, text=True, check=True).stdout
    defined = {line.split()[-1] for line in symbols.splitlines() if re.match(r"^\S+ [TtBbDd] ", line)}
    for symbol in ("__stack_chk_fail", "__stack_chk_guard"):
        if symbol not in defined:
            problems.append(f"no {symbol}: built without the stack protector")
    if not any(re.fullmatch(r"__(?!stack_)\w+_chk", s) for s in defined):
        problems.append("no __*_chk function: no call is fortified (_FORTIFY_SOURCE)")
    return problems


def main():
    if len(sys.argv) < 4:
        sys.exit(f"usage: {sys.argv[0]} OBJDUMP NM PROGRAM...")
    objdump, nm, programs = sys.argv[1], sys.argv[2], sys.argv[3:]
    failed = False
    for program in programs:
        problems = check(objdump, nm, program)
        for p in problems:
            print(f"FAIL {program}: {p}")
        if not problems:
            print(f"{program}: Windows' DLLs only, stack protector, fortified calls, {', '.join(FLAGS)}")
        failed = failed or bool(problems)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
