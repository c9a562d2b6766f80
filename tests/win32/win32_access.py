#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""win32_access.py BIN ARTIFACTS: what a screen reader gets from vorbix.exe
under Wine, through MSAA as the driver asks for it (AccessibleObjectFromWindow,
get_accName, get_accDescription), on a whole game by keys:
  - every shown button, option and label: the name of its caption, the
    access key's & left out (the standard proxies' name);
  - the focus: on Start in the title window, in the question text at each
    question, on Next after Tab from the options, on Again in the result
    window;
  - the question box: its name 質問N at question N and the title window's
    opening control its description (the labels in reading order), where
    the system has the accessibility property service (IAccPropServices);
    where it has not (Wine 8), the box has no name and no control a
    description, which the run says."""

import os
import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
sys.path.insert(0, HERE)

from e2elib import wine                                  # noqa: E402
from e2elib.core import Failure, wait_until              # noqa: E402
from e2elib.session import CAP_RESULT, CAP_TITLE         # noqa: E402
from win32_game import Game                              # noqa: E402


def parsed(dump):
    """The dump's controls: dicts of class, text, flags, name, desc."""
    out = []
    for line in dump:
        parts = line.split("|")
        if len(parts) < 7 or parts[0] == "client":
            continue
        extra = dict(p.split("=", 1) for p in parts[4:] if "=" in p)
        out.append({"class": parts[0], "text": parts[1], "flags": parts[3].split(),
                    "name": extra.get("name"), "desc": extra.get("desc")})
    return out


def expect_caption_names(where, controls):
    """Every shown button and label is named by its caption."""
    for c in controls:
        if c["class"] in ("Button", "Static") and "hidden" not in c["flags"] and c["text"]:
            want = c["text"].replace("&", "")
            if c["name"] != want:
                raise Failure(f"{where}: {c['class']} '{c['text']}' is named '{c['name']}', expected '{want}'")


def focused(controls):
    return [c for c in controls if "focus" in c["flags"]]


def run(w):
    services = w.driver("propservices")[1].strip() == "yes"
    w.log(f"the accessibility property service: {'there' if services else 'missing'}")
    w.start_app(os.path.join(w.bin, "vorbix.exe"), cwd=w.bin)
    w.wait_window(CAP_TITLE)
    title = parsed(w.dump(CAP_TITLE) or [])
    expect_caption_names("title window", title)
    if [c["text"] for c in focused(title)] != ["スタート(&S)"]:
        raise Failure(f"title window: the focus is on {[c['text'] for c in focused(title)]}, not Start")
    opening = focused(title)[0]
    if services:
        if opening["desc"] != "Vorbix\u3000Version 1.2\u3000By:Vok":
            raise Failure(f"title window: Start's description is '{opening['desc']}'")
    elif opening["desc"] != "?":
        raise Failure(f"title window: a description '{opening['desc']}' without the property service")
    names = ", ".join(f"{c['name']}" for c in title if c["class"] in ("Button", "Static"))
    w.log(f"title window: names {names}; focus on {opening['name']}; description {opening['desc']}")

    game = Game(w)
    w.keys(CAP_TITLE, "alt+s")
    for q in range(1, 6):
        game.question(q)      # the texts, the options and the focus in the question text
        t = f"質問{q}"
        controls = parsed(w.dump(t) or [])
        expect_caption_names(t, controls)
        box = [c for c in controls if c["class"] == "Edit"][0]
        want = t if services else ""
        if box["name"] != want:
            raise Failure(f"question {q}: the question box is named '{box['name']}', expected '{want}'")
        w.log(f"question {q}: the box named '{box['name']}', options "
              f"{', '.join(c['name'] for c in controls if c['class'] == 'Button' and 'hidden' not in c['flags'])}")
        if q == 5:
            # Tab to the options, Tab to Next: the focus goes with the keys.
            w.keys(t, "tab", "tab")
            wait_until(f"question {q}: the focus on Next",
                       lambda: [c["text"] for c in focused(parsed(w.dump(t) or []))] == ["次へ(&N)"],
                       interval=0.2, explain=lambda: "\n".join(w.dump(t) or []))
            w.keys(t, "enter")
        else:
            game.choose(q, 1)
    w.wait_window(CAP_RESULT)
    w.expect_line(CAP_RESULT, "Static|答えは、|")
    result = parsed(w.dump(CAP_RESULT) or [])
    expect_caption_names("result window", result)
    if not focused(result):
        raise Failure("result window: no control has the focus")
    w.log(f"result window: focus on {focused(result)[0]['name']}")
    w.shoot("access-result")
    w.keys(CAP_RESULT, "alt+q")
    w.app.expect_exit()


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(f"usage: {sys.argv[0]} BIN ARTIFACTS")
    sys.exit(wine.main("access", run, sys.argv[1], sys.argv[2]))
