# SPDX-License-Identifier: MIT
# End-to-end scenario "deb", sourced by tests/e2e/run-e2e.sh after lib.sh.

# Builds the Debian package and installs it with dpkg into a scratch root
# before the X server starts.
SCENARIO_INSTALLS=deb

# The packaged program started as a desktop menu starts it: Exec= of its
# installed desktop entry, in the working directory Path=. Its window has the
# class that the entry's StartupWMClass names (task bars group it under the
# entry) and offers its icon from 16 up to 256 px; Close ends it with status
# 0. Then dpkg removes the package, and nothing of it is left.
# icon_sizes ID: the sizes of the window's _NET_WM_ICON, "Icon (W x H) " each.
icon_sizes() {
    xprop -len 100000000 -id "$1" _NET_WM_ICON | grep -o 'Icon ([0-9]* x [0-9]*)' | tr '\n' ' '
}
offers_icons() { [ "$(icon_sizes "$1")" = "$2" ]; }

scenario_deb() {
    local args=() t class wmclass icons
    read -ra args <<<"$INST_ARGS"
    "$INST_PROGRAM" --version | grep -qx 'vorbix 1\.2\.1' || fail "the installed program's --version is wrong"
    start_program "$INST_PATH" "$INST_PROGRAM" "${args[@]}"
    t=$(wait_window "$CAP_TITLE") || exit 1
    expect_screen "$CAP_TITLE"
    check_title "$t" title >/dev/null

    # WM_CLASS(STRING) = "instance", "class"
    wmclass=$(xprop -id "$t" WM_CLASS | sed -n 's/^WM_CLASS([^)]*) = "\([^"]*\)", "\([^"]*\)"$/\2/p')
    class=$(desktop_key "$INST_ENTRY" StartupWMClass)
    [ -n "$class" ] && [ "$wmclass" = "$class" ] ||
        fail "the window's WM_CLASS class is '$wmclass', the entry's StartupWMClass '$class'"
    # The sizes over 64 px follow the window's first paint.
    eventually offers_icons "$t" "Icon (16 x 16) Icon (24 x 24) Icon (32 x 32) Icon (48 x 48) Icon (64 x 64) Icon (128 x 128) Icon (256 x 256) " ||
        fail "the window offers the icon sizes [$(icon_sizes "$t")], not 16 to 256 px"
    icons=$(icon_sizes "$t")
    log "WM_CLASS class $wmclass = StartupWMClass; icon sizes $icons"

    activate "$t"
    keys "$t" alt+c
    expect_exit

    $DPKG_ROOT --purge vorbix >"$WORK/dpkg-purge.log" 2>&1 || fail "dpkg --purge failed: $(cat "$WORK/dpkg-purge.log")"
    local left
    left=$(cd "$DEB_ROOT" && find . -mindepth 1 ! -path ./var ! -path ./var/lib ! -path './var/lib/dpkg' ! -path './var/lib/dpkg/*')
    [ -z "$left" ] || fail "left after removing the package: $left"
    log "dpkg removed the package; nothing is left"
}
