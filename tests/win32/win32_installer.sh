#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# win32_installer.sh BIN ARTIFACTS CPACK CONFIG: makes the installer with CPack,
# installs it silently (/S) in a Wine prefix of the run's own, without
# administrator rights, starts the installed program from its Start-menu
# entry and quits it, uninstalls silently, and checks that nothing is left:
# no file, no Start-menu entry, no registry key.
set -uo pipefail
BIN=$1 ARTIFACTS=$2 CPACK=$3 CONFIG=$4
DPI=96
SCENARIO=install
source "$(dirname "$0")/lib-wine.sh"

wine_setup
out=$WORK/package
"$CPACK" --config "$CONFIG" -G NSIS -B "$out" >"$WORK/cpack.log" 2>&1 || die "cpack failed: $(cat "$WORK/cpack.log")"
installer=$(ls "$out"/vorbix-*-windows-x64.exe 2>/dev/null | head -1)
[ -n "$installer" ] || die "no installer in $out"

c=$WINEPREFIX/drive_c
home=$(ls -d "$c"/users/*/AppData 2>/dev/null | grep -v /Public/ | head -1)
[ -n "$home" ] || die "no user folder in the prefix"
dir=$home/Local/Programs/Vorbix
menu=$home/Roaming/Microsoft/Windows/Start\ Menu/Programs/Vorbix
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Vorbix'

"$WINE" "$installer" /S </dev/null >/dev/null 2>&1 || fail "the installer failed"
"$WINESERVER" -w
for f in vorbix.exe Vorbix12-HLP.TXT README.txt Uninstall.exe; do
    [ -f "$dir/$f" ] || fail "not installed: $dir/$f"
done
[ -f "$menu/Vorbix.lnk" ] || fail "no Start-menu entry in $menu"
"$WINE" reg query "$key" /v UninstallString </dev/null >/dev/null 2>&1 || fail "no uninstall entry $key"
cmp -s "$dir/Vorbix12-HLP.TXT" "$(dirname "$0")/../../data/Vorbix12-HLP.TXT" || fail "the installed rules file differs"
log "installed in $dir, with a Start-menu entry"

# Started from the Start-menu entry, as a player does; the title window
# comes up and the program ends with status 0 on Alt+F4.
start_app start /wait /unix "$menu/Vorbix.lnk"
wait_window "タイトル画面"
shoot installed-title
driver keys "タイトル画面" alt+f4
expect_app_exit

"$WINE" "$dir/Uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstaller failed"
"$WINESERVER" -w
[ ! -e "$dir" ] || fail "left behind: $(find "$dir")"
[ ! -e "$menu" ] || fail "left behind: $(find "$menu")"
if "$WINE" reg query "$key" </dev/null >/dev/null 2>&1; then
    fail "the uninstall entry is still there"
fi
log "uninstalled, nothing left"
