#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""win32_locale.py LOCALE BIN ARTIFACTS CPACK CONFIG: vorbix.exe and its
installer under Wine outside a Japanese locale (LOCALE: en_US.UTF-8, C), in
a prefix whose UI fonts are linked to the Japanese fonts present, as
Windows links its UI fonts (Segoe UI, Tahoma, Microsoft Sans Serif) to its
Japanese ones in every display language. Wine then draws its menus and
dialogs in Tahoma, which has no Japanese glyphs, and the links give them:
  - the rules window's menu bar and its size menu draw Japanese, no boxes
    (the box a font draws for a character it lacks), from the screenshot;
  - a game is played by keys to its result;
  - the installer's first page: its buttons draw Japanese, no boxes, and
    its bottom line is the program's own branding.
With --no-links the prefix keeps Wine's own links (to Windows' fonts,
which the prefix has not); the run then reports the boxes it finds and
checks nothing more: what Wine alone does."""

import glob
import os
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

from e2elib import wine                                  # noqa: E402
from e2elib.core import Failure, wait_until              # noqa: E402
from e2elib.pixels import Image, Rect, glyph_boxes       # noqa: E402
from e2elib.session import CAP_RESULT, CAP_RULES, CAP_TITLE   # noqa: E402
from win32_game import Game                              # noqa: E402


last_shot = None


def rect_of(line):
    x, y, w, h = (int(v) for v in line.split("|")[1].split(","))
    return Rect(w, h, x, y)


def look(w, name, region, links, shot=True):
    """The screenshot's text in REGION (screen pixels, inside any frame):
    Japanese glyphs, no boxes; with no links, what there is. The screenshot
    NAME is taken, or the last one looked at again."""
    global last_shot
    if shot:
        w.shoot(name)
        last_shot = w.artifact(f"{name}.png")
    glyphs, boxes = glyph_boxes(Image(last_shot), region)
    w.log(f"{name}: {glyphs} glyphs, {boxes} of them boxes, in {region}")
    if links and (glyphs < 3 or boxes > 0):
        raise Failure(f"{name}: {glyphs} glyphs, {boxes} of them boxes, in {region} "
                      f"(see {last_shot})")
    return boxes


def rules_menus(w, tag, links):
    w.keys(CAP_TITLE, "alt+h")
    w.wait_window(CAP_RULES)
    _, out = w.driver("menus", CAP_RULES)
    bars = [rect_of(line) for line in out.splitlines() if line.startswith("bar|")]
    if not bars:
        raise Failure(f"the rules window has no menu bar: {out}")
    boxes = look(w, f"locale-{tag}-menu-bar", bars[0].inset(2), links)
    w.keys(CAP_RULES, "alt+s")

    def popup():
        found = [rect_of(line) for line in w.driver("menus", CAP_RULES)[1].splitlines() if line.startswith("popup|")]
        return found[0] if found else None
    wait_until("the size menu", popup, interval=0.2)
    # Its three items, one by one: each has a background of its own (the
    # highlighted one).
    menu = popup().inset(3)
    for i in range(3):
        item = Rect(menu.w, menu.h // 3, menu.x, menu.y + i * menu.h // 3)
        boxes += look(w, f"locale-{tag}-size-menu-{i + 1}", item, links, shot=i == 0)
    w.keys(CAP_RULES, "escape", "escape")
    w.keys(CAP_RULES, "alt+c")
    wait_until("the rules window to close", lambda: w.dump(CAP_RULES) is None, interval=0.2)
    return boxes


def installer_page(w, tag, links, cpack, config):
    out = w.path("package")
    made = w.tool(cpack, "--config", config, "-G", "NSIS", "-B", out, timeout=None)
    if made.returncode != 0:
        raise Failure(f"cpack failed: {made.stdout}{made.stderr}")
    installer = sorted(glob.glob(os.path.join(out, "vorbix-*-windows-x64.exe")))[0]
    w.start_app(installer)
    title = "Vorbix セットアップ "      # MUI's Japanese title ends with a space
    w.wait_window(title)
    d = w.dump(title) or []
    _, where = w.driver("window", title)
    cx, cy = (int(v) for v in [line for line in where.splitlines() if line.startswith("client|")][0]
              .split("|")[1].split(","))
    buttons = [line.split("|") for line in d if line.startswith("Button|") and "hidden" not in line.split("|")[3]]
    statics = [line.split("|")[1] for line in d if line.startswith("Static|")]
    if links and f"Vorbix {VERSION}" not in statics:
        raise Failure(f"the installer's bottom line is not its own: {statics}")
    boxes = 0
    for klass, text, rect, *_ in buttons:
        if not text:
            continue
        x, y, bw, bh = (int(v) for v in rect.split(","))
        boxes += look(w, f"locale-{tag}-installer-{len(text)}", Rect(bw, bh, cx + x, cy + y).inset(4), links)
    return boxes


def run(w, tag, links, cpack, config):
    w.start_app(os.path.join(w.bin, "vorbix.exe"), cwd=w.bin)
    w.wait_window(CAP_TITLE)
    boxes = rules_menus(w, tag, links)
    if links:
        game = Game(w)
        w.keys(CAP_TITLE, "alt+s")
        game.play("first")
        w.shoot(f"locale-{tag}-result")
        w.keys(CAP_RESULT, "alt+q")
        w.app.expect_exit()
    boxes += installer_page(w, tag, links, cpack, config)
    if not links:
        w.log(f"without font links: {boxes} boxes")


VERSION = None

if __name__ == "__main__":
    args = [a for a in sys.argv[1:] if a != "--no-links"]
    if len(args) != 6:
        sys.exit(f"usage: {sys.argv[0]} [--no-links] LOCALE VERSION BIN ARTIFACTS CPACK CONFIG")
    locale, VERSION, bin_dir, artifacts, cpack, config = args
    links = "--no-links" not in sys.argv[1:]
    tag = locale.split(".")[0] + ("" if links else "-no-links")
    sys.exit(wine.main(f"locale-{tag}", lambda w: run(w, tag, links, cpack, config), bin_dir, artifacts,
                       locale=locale, font_links=links))
