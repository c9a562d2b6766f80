# SPDX-License-Identifier: MIT
# End-to-end scenario "installed", sourced by tests/e2e/run-e2e.sh after lib.sh.

# Installs the build tree into a scratch prefix before the X server starts.
SCENARIO_INSTALLS=1

# The installed program started as a desktop menu starts it: Exec= of its
# installed desktop entry, in the working directory Path=. Its rules window
# must show the shipped rules file: pixel for pixel the window that the same
# program shows when started in the build tree's data folder (which holds the
# same file), and not the window it shows when started in an empty folder,
# where it explains that the rules file could not be read.
scenario_installed() {
    local empty=$WORK/empty installed missing build
    mkdir -p "$empty"
    installed_rules_run installed "$INST_PATH"
    installed=$SHOT
    installed_rules_run missing "$empty"
    missing=$SHOT
    installed_rules_run build "$RULES_DIR"
    build=$SHOT

    local size_i size_m size_b ae
    size_i=$(identify -format '%wx%h' "$installed")
    size_m=$(identify -format '%wx%h' "$missing")
    size_b=$(identify -format '%wx%h' "$build")
    [ "$size_i" = "$size_b" ] && [ "$size_i" = "$size_m" ] ||
        fail "the rules windows differ in size: installed $size_i, build tree $size_b, missing file $size_m"
    ae=$(compare -metric AE "$installed" "$build" "$ARTIFACTS/diff-installed-build.png" 2>&1)
    [ "$ae" = 0 ] ||
        fail "the installed program's rules window in Path= differs from the one in the build tree's data folder in $ae pixels (diff-installed-build.png)"
    ae=$(compare -metric AE "$installed" "$missing" "$ARTIFACTS/diff-installed-missing.png" 2>&1)
    [[ $ae =~ ^[0-9]+$ ]] || fail "compare failed: $ae"
    [ "$ae" -gt 0 ] ||
        fail "the rules window in Path= is the same as the one without a rules file"
    log "the rules window in Path= equals the build tree's and differs from the missing file's in $ae pixels"
}

# installed_rules_run NAME DIR: starts the installed program in DIR, opens the
# rules window by keys, saves it as rules-NAME.png (path in SHOT), closes the
# rules window and then the program, which must end with status 0.
SHOT=
installed_rules_run() {
    local name=$1 dir=$2 t h args=()
    read -ra args <<<"$INST_ARGS"
    start_program "$dir" "$INST_PROGRAM" "${args[@]}"
    t=$(wait_window "$CAP_TITLE") || exit 1
    expect_screen "$CAP_TITLE"
    # The window's process is the installed program, in DIR.
    local exe cwd
    exe=$(readlink "/proc/$VX_PID/exe")
    cwd=$(readlink "/proc/$VX_PID/cwd")
    [ "$exe" = "$(realpath "$INST_PROGRAM")" ] ||
        fail "the running program is $exe, not the installed $INST_PROGRAM"
    [ "$cwd" = "$(realpath "$dir")" ] ||
        fail "the program runs in $cwd, not in $dir"
    activate "$t"
    keys "$t" alt+h
    h=$(wait_window "$CAP_RULES") || exit 1
    expect_screen "$CAP_TITLE" "$CAP_RULES"
    activate "$h"
    SHOT=$(check_rules "$h" "rules-$name") || exit 1
    shoot_desktop "desktop-$name"
    keys "$h" alt+c
    expect_screen "$CAP_TITLE"
    expect_running
    activate "$t"
    keys "$t" alt+c
    expect_exit
}
