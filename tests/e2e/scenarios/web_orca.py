# SPDX-License-Identifier: MIT
"""A blind player's game in the browser with the real Orca: Chromium,
headful on an X display of the run's own (Xvfb, openbox, a session bus)
with its accessibility bridge on (--force-renderer-accessibility), read by
Orca through the accessibility bus, speech and log that e2elib/orca.py sets
up for the desktop's runs. One game of e2elib/orca.py's GAMES by keys, with
the rows of the desktop's table (e2elib/orca.py) that the browser has:

| step                        | heard                                                   |
|-----------------------------|---------------------------------------------------------|
| Orca+KP_Enter on the title  | タイトル画面 (the page's title: the front panel's caption) |
| Alt+S, Alt+N (a question)   | 質問N, the box's name (once or twice)                    |
| Orca+KP_Enter               | 質問N                                                    |
| Tab, then Down per option   | each option's text in turn, wrapping to the first;      |
|                             | Orca stays in its focus mode (where it stayed in its    |
|                             | browse mode at the Tab, its toggle Orca+A first)        |
| KP_Enter (where am I)       | the option, its role and state                          |
| Alt+N on question 5         | もう一度する(A);                                         |
|                             | 答えは、<item>でした！　あなたの回答　<the 5 answers> (once) |
| Orca+KP_Enter               | Vorbix                                                  |
| Alt+Q                       | the page says the game has ended                        |

Rows of the desktop's table that the browser does not have, and that this
run does not check: the window's caption as a panel opens (Orca presents
the focused control of the page, not the panel around it; its title key
reads the page's title, which is the front panel's caption); the
question's whole text (Orca reads the line of the question box that holds
the caret, as it does in any multi-line box of a page); the option's
place ("N of M") at Where Am I, which Orca leaves out in a page; the title
window's first words as the page loads (Orca presents the focused button
only where the focus came after it has taken the load). Orca does not read
a page whole as it loads (sayAllOnLoad off): Orca 48 went on reading the
title panel after the game had taken it away, and lost its focus."""

import os
import re

from e2elib import core, web, x11
from e2elib.core import Failure
from e2elib.orca import CLOCK, GAMES, SP, ScreenReader, read_questions
from e2elib.session import Session

# Orca's event manager taking the load of a page other than the browser's
# empty tab, as Orca 43 and 48 log it (objects as OrcaLog writes them).
_PAGE_LOADED = re.compile(r"Dequeued document:load-complete (for )?\[document web \| (?!New Tab\])")
# Orca staying in its browse mode as Tab brings the focus to an option: it
# handled the focus event before the key that caused it (seen on a loaded
# machine of two cores), and then takes the arrows for itself.
_NO_CAUSE = re.compile(r"WEB: Not using focus mode for \[radio button \| ([^\]]*)\] due to lack of cause")


def walk_options(w, reader, b, n, options):
    """Tab into the option group at its first option, then Down through the
    others, each heard as the focus comes to it, with Orca in its focus mode:
    where Orca's log shows that it stayed in its browse mode at the Tab, its
    toggle puts it in focus mode first, as a player who hears no "Focus
    mode" there does."""
    reader.press("Tab")
    at_tab = reader.at
    reader.hear(b, options[0])
    if any((m := _NO_CAUSE.search(line)) and m.group(1).strip() == options[0].strip()
           for line in reader.log.between(at_tab)):
        w.log(f"question {n}: Orca took the focus on 「{options[0]}」 before the Tab that moved it, "
              f"and stayed in its browse mode; its toggle puts it in focus mode")
        reader.toggle_focus_mode()
        reader.hear(b, "Focus mode")
    for o in options[1:]:
        reader.press("Down")
        reader.hear(b, o)


class _Session(Session):
    """The run's session, which starts Orca without reading a page whole as
    it loads: Orca 48 goes on reading the title panel's controls after the
    game has taken them away, and loses its focus for the rest of the run."""

    def start_helper(self, name, command, env=None, stdout=None):
        if name == "orca-script":
            with open(self.path(os.path.join("orca-prefs", "orca-customizations.py")), "a") as f:
                f.write("import orca.settings\norca.settings.sayAllOnLoad = False\n")
        return super().start_helper(name, command, env, stdout)


def start_desktop(w, processes):
    """Xvfb, a session bus and openbox of the run's own, in a session that
    the screen reader's services start in."""
    env = dict(os.environ)
    for k in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(k, None)
    env["LC_ALL"] = "C.UTF-8"
    for var, sub in (("XDG_RUNTIME_DIR", "runtime"), ("XDG_CONFIG_HOME", "config"),
                     ("XDG_CACHE_HOME", "cache"), ("XDG_DATA_HOME", "data")):
        env[var] = os.path.join(w.work, sub)
        os.makedirs(env[var], mode=0o700)
    env["DISPLAY"] = x11.start_xvfb(processes, w.work, env, w.log)
    env["DBUS_SESSION_BUS_ADDRESS"] = core.start_session_bus(processes, w.work, env)
    x11.start_openbox(processes, w.work, env)
    return _Session(scenario=w.name, program=None, rules_dir=None, artifacts=w.artifacts, work=w.work,
                   processes=processes, env=env, rects=None)


def headful_browser(w, session, env):
    """Chromium on the run's display with its accessibility on from the
    start, driven through chromedriver: a web.Browser over that driver."""
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service

    profile = os.path.join(w.work, "chromium-profile-orca")
    os.makedirs(profile)
    options = webdriver.ChromeOptions()
    options.binary_location = web.CHROMIUM
    for arg in ("--force-renderer-accessibility", "--disable-gpu", "--no-first-run",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-extensions", "--disable-default-apps", "--lang=ja", f"--user-data-dir={profile}",
                "--window-position=0,0", "--window-size=1024,768"):
        options.add_argument(arg)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
    # No bar saying that the browser is driven: Orca would announce it.
    options.add_experimental_option("excludeSwitches", ["enable-automation"])
    # The run's mark too: the run's end ends chromedriver and the browser.
    full = session.processes.environment({**session.env, **env})
    log = os.path.join(w.work, "chromedriver-orca.log")
    service = Service(web.CHROMEDRIVER, log_output=log, env=full) \
        if "log_output" in Service.__init__.__code__.co_varnames else Service(web.CHROMEDRIVER, log_path=log, env=full)
    b = web.Browser.__new__(web.Browser)
    b.artifacts, b.say = w.artifacts, w.log
    b.driver = webdriver.Chrome(service=service, options=options)
    b.driver.set_script_timeout(60)
    w.browsers.append(b)
    return b


def run(w):
    for t in ("Xvfb", "openbox", "xdotool", "orca"):
        if not core.have(t):
            raise Failure(f"{t} is missing (scripts/install-deps.sh installs it)")
    processes = core.Processes(w.work + "/orca")
    try:
        play(w, processes)
    finally:
        left = processes.end_all()
        if left:
            w.log(f"ended at the run's end: {', '.join(left)}")


def play(w, processes):
    questions = read_questions()
    session = start_desktop(w, processes)
    reader = ScreenReader.start(session, "ja_JP.UTF-8")
    w.log(f"the clock held at {CLOCK} UTC")
    b = headful_browser(w, session, reader.env)
    b.fix_clock(CLOCK)
    b.open(w.site.url)
    b.panel("タイトル画面", "Form1")
    # The game starts once Orca has taken the page's load (its event
    # manager's log says so; Orca does not always speak of it): where that
    # comes later, Orca puts itself in its browse mode on the panel then in
    # front, and takes the arrows there.
    b.wait("the page's load", lambda: b.js("return document.readyState") == "complete")
    b.wait("Orca to take the page's load", lambda: any(
        _PAGE_LOADED.search(line) for line in reader.log.between(0)))
    # What Orca does before that is the browser's: the empty tab's document
    # giving way to the page's (Orca 43 once raised an exception of its own
    # there, looking for the caret of the document that had gone).
    page_loaded = next(i for i, line in enumerate(reader.log.between(0)) if _PAGE_LOADED.search(line))
    # The title key, until Orca has taken in the new page and reads its
    # title, the title panel's caption: at first Orca may still know only
    # the browser's empty tab, and reads that window's title ("New Tab -
    # Chromium"); the key is pressed again each time it has.
    def title_read():
        if reader.spoken("タイトル画面"):
            return True
        if any(h.startswith("O ") and "Chromium" in h for h in reader.log.heard(reader.at)):
            reader.read_title()
        return False

    reader.read_title()
    core.wait_until("Orca's title key to read 「タイトル画面」", title_read, interval=1)
    b.shoot("orca-title")

    item, q3, v4, v5 = GAMES[0][:4]
    reader.press("alt+s")
    answers = []
    for n, variant in enumerate(["Q1", "Q2", "Q3", v4, v5], start=1):
        q = questions[variant]
        start = reader.at
        b.panel(f"質問{n}", "Form2")
        reader.hear(b, f"質問{n}")
        reader.read_title()
        reader.hear(b, f"質問{n}")
        times = reader.times(start, reader.at, f"質問{n}")
        if not 1 <= times <= 2:
            raise Failure(f'"質問{n}" was heard {times} times as question {n} came up, expected once or twice')
        opts, count = q.options, len(q.options)
        session.log(f"question {n}: {variant}, {count} options")
        walk_options(w, reader, b, n, opts)
        # Where am I names the option and its state.
        reader.where_am_i()
        reader.hear(b, f"{opts[-1]} ")
        chosen = opts[-1]
        if n == 3 and q3 == "first":
            reader.press("Down")     # wraps to the first option
            reader.hear(b, opts[0])
            chosen = opts[0]
        if any(h == "O Browse mode" for h in reader.log.heard(start)):
            raise Failure(f"Orca went into its browse mode at question {n}, where it takes the arrow keys")
        answers.append(chosen)
        if n == 1:
            b.shoot("orca-question")
        reader.press("alt+n")

    start = reader.at
    b.panel("Vorbix", "Form3")
    sentence = SP.join([f"答えは、{item}でした！", "あなたの回答", *answers])
    reader.hear(b, "もう一度する(A)", sentence)
    w.log(f'heard "{sentence}"')
    reader.read_title()
    reader.hear(b, "Vorbix")
    reader.heard_once(start, reader.at, "答えは、")
    b.shoot("orca-result")
    reader.press("alt+q")
    b.expect_end()
    reader.no_exceptions(since=page_loaded)
