# SPDX-License-Identifier: MIT
# End-to-end scenario "installed", sourced by tests/e2e/run-e2e.sh after lib.sh.

# Installs the build tree into a scratch prefix before the X server starts.
SCENARIO_INSTALLS=1

# The installed program started as a desktop menu starts it: Exec= of its
# installed desktop entry, in the working directory Path=. Its rules window
# must show the shipped rules file: pixel for pixel the window that the same
# program shows when started in the build tree's data folder (which holds the
# same file). Started from a terminal in an empty folder, the installed
# program and the build tree's program find their own copy, ../share/vorbix
# from their executable's folder, and show the same. A copy of the program
# in a folder without ../share/vorbix, started in an empty folder, has the
# rules file in neither place and explains that instead.
scenario_installed() {
    local empty=$WORK/empty lonely=$WORK/lonely/bin installed
    mkdir -p "$empty" "$lonely"
    cp "$INST_PROGRAM" "$lonely/vorbix"
    installed_rules_run installed "$INST_PATH"
    installed=$SHOT
    installed_rules_run elsewhere "$empty"
    same_rules_window "$installed" "$SHOT" "the installed program started in an empty folder"
    installed_rules_run build "$RULES_DIR"
    same_rules_window "$installed" "$SHOT" "the program in the build tree's data folder"
    installed_rules_run build-elsewhere "$empty" "$PROGRAM"
    same_rules_window "$installed" "$SHOT" "the build tree's program started in an empty folder"
    installed_rules_run missing "$empty" "$lonely/vorbix"

    local ae
    ae=$(compare -metric AE "$installed" "$SHOT" "$ARTIFACTS/diff-installed-missing.png" 2>&1)
    [[ $ae =~ ^[0-9]+$ ]] || fail "compare failed: $ae"
    [ "$ae" -gt 0 ] ||
        fail "a program without a rules file in either place shows the shipped rules"
    log "every rules window equals the installed program's in Path=; without a rules file it differs in $ae pixels"
}

# same_rules_window REFERENCE SHOT WHAT: the two screenshots are the same,
# pixel for pixel.
same_rules_window() {
    local ae
    [ "$(identify -format '%wx%h' "$1")" = "$(identify -format '%wx%h' "$2")" ] ||
        fail "$3: the rules window differs in size from the installed program's in Path="
    ae=$(compare -metric AE "$1" "$2" "$ARTIFACTS/diff-$(basename "$2")" 2>&1)
    [ "$ae" = 0 ] ||
        fail "$3: the rules window differs from the installed program's in Path= in $ae pixels"
}

# installed_rules_run NAME DIR [PROGRAM]: starts PROGRAM (the installed
# program unless given) in DIR, opens the rules window by keys, saves it as
# rules-NAME.png (path in SHOT), closes the rules window and then the program,
# which must end with status 0.
SHOT=
installed_rules_run() {
    local name=$1 dir=$2 program=${3:-$INST_PROGRAM} t h args=()
    read -ra args <<<"$INST_ARGS"
    start_program "$dir" "$program" "${args[@]}"
    t=$(wait_window "$CAP_TITLE") || exit 1
    expect_screen "$CAP_TITLE"
    # The window's process is the installed program, in DIR.
    local exe cwd
    exe=$(readlink "/proc/$VX_PID/exe")
    cwd=$(readlink "/proc/$VX_PID/cwd")
    [ "$exe" = "$(realpath "$program")" ] ||
        fail "the running program is $exe, not $program"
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
