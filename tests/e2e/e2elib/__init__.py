# SPDX-License-Identifier: MIT
"""The end-to-end library: the real Vorbix on a private display, played by
real key events, read back from its windows, its pixels, the accessibility
bus and a real screen reader.

Writing a scenario
------------------
A scenario is one file, scenarios/<name>.py, with a function run(s) and one
line vorbix_add_e2e(<name>) in tests/e2e/CMakeLists.txt, which makes it the
test e2e_<name>. `s` is the run's Session (session.py): s.start() starts the
program and returns a Program; program.window(caption) waits for a window
and returns it; window.keys("alt+s") presses keys; window.shoot(name) saves
a screenshot in <build>/artifacts/e2e/<name>/; program.expect_exit() waits
for the program's end. A check that does not hold raises Failure(message):
the run fails with the message, the windows on screen, the program's
standard error and a picture of the desktop. Two settings at the top of a
scenario's file change the run: DISPLAY = "wayland" (a headless sway in
place of Xvfb and openbox) and INSTALLS = "tree" or "deb" (the program is
installed before the display starts; s.installed tells where).

The library's parts: core.py (the one wait, wait_until, with the hang
guard; outside tools; the run's processes), session.py (Session, Program),
x11.py (the X server, the window manager, windows and keys), pixels.py
(where the controls lie, from vorbix_form_rects, and what the screenshots
show there), screens.py (each window as a player sees it, and a game by
keys), install.py, clock.py (a held clock for chosen draws), keyboard.py
(games by keys read back over AT-SPI), bus.py (raw calls on the
accessibility bus, of any signature), orca.py (the screen reader),
wayland.py, wine.py (the Windows build under Wine: the scripts of
tests/win32/ and bench/win32/run.py use it), and web.py (the browser build
in headless Chromium: run_web.py runs the scenarios scenarios/web_*.py, each
registered by vorbix_add_web_e2e(<name>) as e2e_web_<name>, and
bench/web/run.py uses it). The question script comes only from
tests/data/questions.txt, and only questions.py reads it.

Rules: every wait goes through wait_until, which gives up after HANG (60 s;
only a hang fails a run on time) and fails at once when the program waited
on has ended; an error of the probe's own (anything but a Failure or the
"not yet" errors it was told to tolerate) fails the run at once with its
traceback. State lives in the objects the steps pass and return, not in
the modules, nor in os.environ: a process gets its environment as a dict
(run_e2e.py starts itself again once with the run's session bus address,
the one place pyatspi looks). Every process the run starts carries the run's mark in its
environment; the run's end ends each of them (core.Processes).

The outside tools and what each is for
--------------------------------------
Xvfb                the private X server (missing: the X11 scenarios skip)
openbox             a window manager: frames, title bars, focus on
                    activation, Alt+F4 (openbox-rc.xml)
dbus-daemon         the run's own session bus
xdotool             key presses (XTEST), finding and activating windows
xprop, xwininfo     window captions, title bars, classes, icons, sizes;
ImageMagick         import (screenshots), convert (decodes them for
                    pixels.py), compare (pictures of a difference),
                    identify
at-spi2-core        the accessibility bus (at-spi-bus-launcher) and its
                    registry (at-spi2-registryd)
python3-pyatspi     reads the program's controls over that bus (keyboard)
python3-gi (Gio)    raw calls on that bus, of any signature (bus)
gdbus               introspects the program's objects on it, as a user's
                    tool does (bus)
pulseaudio          a sound server with a null sink, which the dummy speech
                    module needs
speech-dispatcher   Orca's speech, through its dummy module only
orca                the screen reader, writing its debug log
script (util-linux) a terminal for Orca, so its log is not held in a buffer
libfaketime         the program's clock held still, for chosen draws
sway, swaymsg,      the headless Wayland compositor, its windows, keys
  wtype, grim         through a virtual keyboard, and screenshots
                    (missing: the Wayland scenario skips)
setpriv             sway as the user nobody when the run is root's
wine64, wineserver  the Windows build (wine.py): a Wine prefix of the run's
                    own, the program and the driver (tests/win32/driver.cpp)
                    that reads its windows and types through the Win32 API
chromium,           the browser build (web.py): Debian's Chromium, headless,
  chromedriver,       driven through WebDriver and the DevTools protocol
  python3-selenium    (missing: the web scenarios skip); headful on Xvfb
                      for Orca in scenarios/web_orca.py
cmake, cpack, dpkg  the installed program: an install into a scratch prefix,
                    the Debian package installed into a scratch root
"""
