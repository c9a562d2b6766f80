# SPDX-License-Identifier: MIT
"""The browser build in a real browser: Debian's chromium, headless, driven
through chromium-driver with python3-selenium, and the DevTools protocol
(CDP) for what WebDriver does not do (a fixed clock before the page loads,
touch, the network cut, the accessibility tree). The site is a scratch copy
of the build's web/ folder, served by Python's http.server on 127.0.0.1 at
a free port, so that a scenario may take the rules file away or change it.

    site = Site(web_dir, work)              # the copy, served
    b = Browser(work, artifacts, processes)
    b.fix_clock("2026-01-01 00:00:06")      # before open()
    b.open(site.url)
    b.panel("タイトル画面").keys("alt+s")

Every wait goes through core.wait_until (the hang guard of a minute). The
outside tools: chromium, chromedriver (chromium-driver), selenium
(python3-selenium)."""

import calendar
import functools
import http.server
import os
import shutil
import socketserver
import threading
import time

from .core import Failure, wait_until

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
TOOLS = (CHROMIUM, CHROMEDRIVER)


def missing_tools():
    """What the browser runs need and the machine lacks."""
    gone = [t for t in TOOLS if not os.access(t, os.X_OK)]
    try:
        import selenium  # noqa: F401
    except ImportError:
        gone.append("python3-selenium")
    return gone


# --- The site -------------------------------------------------------------------

class _Quiet(http.server.SimpleHTTPRequestHandler):
    log_path = None
    delays = None   # path -> seconds to wait before answering

    def do_GET(self):
        wait = (self.delays or {}).get(self.path.split("?")[0])
        if wait:
            time.sleep(wait)
        super().do_GET()

    def log_message(self, fmt, *args):
        with open(self.log_path, "a", encoding="utf-8") as f:
            f.write("%s %s\n" % (self.address_string(), fmt % args))

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()


class _Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


class Site:
    """A copy of the built site in WORK/site (or WORK/NAME), served on
    127.0.0.1 at a free port; site.url is its address, site.folder the
    copy. requests() lists the paths asked for so far; site.delays maps a
    path ("/Vorbix12-HLP.TXT") to the seconds its answer is held back."""

    def __init__(self, web_dir, work, name="site"):
        self.folder = os.path.join(work, name)
        shutil.copytree(web_dir, self.folder)
        self.log = os.path.join(work, f"{name}-http.log")
        self.delays = {}
        handler = functools.partial(type("Handler", (_Quiet,), {"log_path": self.log, "delays": self.delays}),
                                    directory=self.folder)
        self.server = _Server(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def path(self, name):
        return os.path.join(self.folder, name)

    def requests(self):
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="utf-8") as f:
            return [line.split('"')[1] for line in f if '"' in line]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


# --- The browser ----------------------------------------------------------------

# A Date whose clock stands still at a moment: the program seeds its draw
# from it once, as the desktop build does from the system clock.
FIXED_DATE = """(() => {
  const T = %d;
  const D = Date;
  class FixedDate extends D {
    constructor(...a) { if (a.length === 0) super(T); else super(...a); }
    static now() { return T; }
  }
  globalThis.Date = FixedDate;
})();"""

KEYS = None  # selenium's Keys, once imported


def _keys():
    global KEYS
    if KEYS is None:
        from selenium.webdriver.common.keys import Keys
        KEYS = Keys
    return KEYS


class Browser:
    """Headless chromium with a fresh profile of the run's own."""

    def __init__(self, work, artifacts, *, width=1024, height=768, mobile=False, say=print):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self.artifacts = artifacts
        self.say = say
        profile = os.path.join(work, f"chromium-profile-{time.monotonic_ns()}")
        os.makedirs(profile)
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ("--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                    "--disable-component-update", "--disable-sync", "--disable-extensions",
                    "--disable-default-apps", "--lang=ja", f"--user-data-dir={profile}",
                    f"--window-size={width},{height}"):
            options.add_argument(arg)
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")  # chromium's sandbox refuses to run as root
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        service = Service(CHROMEDRIVER, log_output=os.path.join(work, "chromedriver.log")) \
            if "log_output" in Service.__init__.__code__.co_varnames \
            else Service(CHROMEDRIVER, log_path=os.path.join(work, "chromedriver.log"))
        self.driver = webdriver.Chrome(service=service, options=options)
        self.driver.set_script_timeout(60)
        if mobile:
            self.cdp("Emulation.setDeviceMetricsOverride",
                     {"width": width, "height": height, "deviceScaleFactor": 3, "mobile": True})
            self.cdp("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
            self.cdp("Emulation.setEmitTouchEventsForMouse", {"enabled": True, "configuration": "mobile"})

    def cdp(self, command, params=None):
        return self.driver.execute_cdp_cmd(command, params or {})

    def fix_clock(self, when):
        """Every page from now on sees the clock stand at WHEN
        ("YYYY-MM-DD HH:MM:SS", UTC)."""
        ms = calendar.timegm(time.strptime(when, "%Y-%m-%d %H:%M:%S")) * 1000
        self.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": FIXED_DATE % ms})

    def open(self, url):
        self.driver.get(url)
        self.wait("the first panel, shown with the focus in it", lambda: self.js(
            "const p = document.querySelector('.panel');"
            "return p !== null && p.style.display !== 'none' && p.contains(document.activeElement)"))

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def wait(self, what, probe):
        return wait_until(what, probe)

    def quit(self):
        try:
            self.driver.quit()
        except Exception:  # noqa: BLE001 - the browser may be gone already
            pass

    def console(self):
        try:
            return [e["message"] for e in self.driver.get_log("browser")]
        except Exception:  # noqa: BLE001
            return []

    def shoot(self, name):
        path = os.path.join(self.artifacts, f"{name}.png")
        self.driver.save_screenshot(path)
        return path

    # --- What the page shows ---

    def panels(self):
        """The captions of the panels shown, back to front."""
        return self.js("""
            return [...document.querySelectorAll('.panel')]
              .filter(p => p.style.display !== 'none')
              .sort((a, b) => (+a.style.zIndex) - (+b.style.zIndex))
              .map(p => p.querySelector('.caption').textContent);""")

    def panel(self, caption, form=None):
        """Waits for the front panel to bear CAPTION (and be the form FORM)."""
        def probe():
            shown = self.panels()
            return shown and shown[-1] == caption and (form is None or self.js(
                "const p=[...document.querySelectorAll('.panel')].filter(p=>p.style.display!=='none')"
                ".sort((a,b)=>(+a.style.zIndex)-(+b.style.zIndex)).pop(); return p.dataset.form") == form)
        self.wait(f"the panel 「{caption}」 in front (panels: {self.panels()})", probe)
        return Panel(self, caption)

    def ended(self):
        return self.js("const e=document.getElementById('ended'); return !!e && !e.hidden"
                       " && document.querySelectorAll('.panel').length === 0")

    def expect_end(self):
        self.wait("the page to say the game has ended", self.ended)

    def focused(self):
        """The name and index of the focused control ("Op(3)"), or ""."""
        return self.js("""
            const a = document.activeElement;
            if (!a || !a.dataset || a.dataset.key === undefined) return '';
            const c = a.closest('.control');
            const i = +a.dataset.key.split(':')[1];
            return c.dataset.name + (i ? '(' + i + ')' : '');""")

    def press(self, *keys):
        """Presses keys into the focused element: "alt+s", "tab",
        "shift+tab", "down", "space", "enter", "escape"."""
        from selenium.webdriver.common.action_chains import ActionChains
        k = _keys()
        names = {"tab": k.TAB, "enter": k.ENTER, "space": k.SPACE, "escape": k.ESCAPE, "up": k.ARROW_UP,
                 "down": k.ARROW_DOWN, "left": k.ARROW_LEFT, "right": k.ARROW_RIGHT}
        for chord in keys:
            parts = chord.split("+")
            mods = [{"alt": k.ALT, "shift": k.SHIFT, "ctrl": k.CONTROL}[m] for m in parts[:-1]]
            key = names.get(parts[-1], parts[-1])
            chain = ActionChains(self.driver)
            for m in mods:
                chain.key_down(m)
            chain.send_keys(key)
            for m in reversed(mods):
                chain.key_up(m)
            chain.perform()


    def option_key(self, letter, typed):
        """Option (Alt) with the key of LETTER as a Mac sends it: the key's
        place is Key<LETTER>, the character it types is TYPED ("ß" for S)."""
        for kind in ("keyDown", "keyUp"):
            self.cdp("Input.dispatchKeyEvent", {
                "type": kind, "modifiers": 1, "code": f"Key{letter}", "key": typed,
                "windowsVirtualKeyCode": ord(letter), "nativeVirtualKeyCode": ord(letter)})


class Panel:
    """One shown panel, found by its caption."""

    def __init__(self, browser, caption):
        self.b = browser
        self.caption = caption

    def _find(self):
        return f"""const panel = [...document.querySelectorAll('.panel')]
            .filter(p => p.style.display !== 'none' && p.querySelector('.caption').textContent === {self.caption!r})
            .pop();"""

    def js(self, body, *args):
        return self.b.js(self._find() + body, *args)

    def _control(self, name, index):
        return (f"const box = [...panel.querySelectorAll('.control')]"
                f".find(e => e.dataset.name === {name!r} && e.dataset.index === '{index}');")

    def element(self, name, index=0):
        """The WebDriver element of a control: its focusable element where
        it has one, else its box."""
        return self.js(self._control(name, index) + """if (!box) return null;
            return box.matches('[data-key]') ? box : (box.querySelector('[data-key]') || box);""")

    def text(self, name, index=0):
        return self.js(self._control(name, index) + """if (!box) return null;
            if (box.matches('textarea, input')) return box.value;
            if (box.matches('select')) return box.selectedIndex >= 0 ? box.options[box.selectedIndex].textContent : '';
            return (box.querySelector(':scope > span, :scope > legend') || box).textContent;""")

    def options(self):
        """The shown options: [(index, caption, selected)] in shown order."""
        return self.js("""return [...panel.querySelectorAll('label.option')]
            .filter(l => !l.hidden)
            .sort((a, b) => a.offsetTop - b.offsetTop)
            .map(l => { const i = l.querySelector('input');
                        return [+i.dataset.key.split(':')[1], l.querySelector('span').textContent, i.checked]; });""")

    def click(self, name, index=0):
        """Clicks a control where a player would: an option anywhere on its
        line, any other control on its element."""
        target = self.js(self._control(name, index) + """if (!box) return null;
            return box.matches('label.option') ? box : (box.matches('[data-key]') ? box : box.querySelector('[data-key]') || box);""")
        if target is None:
            raise Failure(f"no control {name}({index}) on the panel 「{self.caption}」")
        target.click()

    def close_box(self):
        self.js("panel.querySelector('.closebox').click();")

    def menu(self, caption):
        """Clicks the menu-bar item with this caption."""
        self.js("[...panel.querySelectorAll('.menubar > button')]"
                f".find(b => b.textContent === {caption!r}).click();")

    def menu_items(self):
        """The items of the open menu: [(caption, checked)]."""
        return self.js("""const m = panel.querySelector('.menu:not([hidden])');
            return m ? [...m.children].map(b => [b.textContent, b.getAttribute('aria-checked') === 'true']) : null;""")

    def rect(self):
        """The panel's place and size on the page in CSS pixels, as shown."""
        return self.js("const r = panel.getBoundingClientRect(); return [r.left, r.top, r.width, r.height];")


# --- Games ----------------------------------------------------------------------

CAP_TITLE = "タイトル画面"
CAP_RESULT = "Vorbix"


def play_question(b, script, q, way, answer3, by):
    """Plays question Q in the front panel by keys or by clicks (BY);
    returns (option count, text chosen). At each question: the caption,
    the page's title and the question box's name are 「質問Q」, the question and exactly its
    options are shown, option 1 selected, the focus in the question box,
    each option tells its place among the shown ones, and the
    accessibility tree has the same (its focus on the question box, which
    reads the question, and exactly the shown options)."""
    texts, asked = script
    caption = f"質問{q}"
    p = b.panel(caption, "Form2")
    text = b.wait(f"question {q}'s text", lambda: (lambda t: t if t in texts else None)(p.text("Text1")))
    if text not in asked[q]:
        raise Failure(f"question {q} asks 「{text}」")
    options = texts[text]
    count = len(options)
    shown = p.options()
    if [o[1] for o in shown] != options:
        raise Failure(f"question {q} shows {shown}, expected {options}")
    if [o[0] for o in shown if o[2]] != [1]:
        raise Failure(f"question {q}: selected {[o[0] for o in shown if o[2]]} when it comes up, expected [1]")
    if b.focused() != "Text1":
        raise Failure(f"question {q}: the focus is on {b.focused()!r} when it comes up")
    name = p.js("return panel.querySelector('textarea').getAttribute('aria-label')")
    if name != caption:
        raise Failure(f"question {q}: the question box is named {name!r}")
    # The page's title is the front panel's caption, as a window's is.
    if b.driver.title != caption:
        raise Failure(f"question {q}: the page's title is {b.driver.title!r}")
    places = p.js("""return [...panel.querySelectorAll('label.option')].filter(l => !l.hidden)
        .sort((a, b) => a.offsetTop - b.offsetTop)
        .map(l => l.querySelector('input').getAttribute('aria-posinset') + ' of ' +
                  l.querySelector('input').getAttribute('aria-setsize'))""")
    if places != [f"{i} of {count}" for i in range(1, count + 1)]:
        raise Failure(f"question {q}: the options tell their places as {places}")
    # What a screen reader has: the focus on the question box, named by
    # the question's number, reading the question; the shown options only.
    tree = ax_tree(b)
    focused = [t for t in tree if t[4].get("focused") and t[0] != "RootWebArea"]
    if not focused or focused[0][:2] != ("textbox", caption) or focused[0][3] != text:
        raise Failure(f"question {q}: the accessibility tree's focus is on {focused[:1]}, expected the "
                      f"text box 「{caption}」 reading the question")
    radios = [(t[1], t[4].get("checked")) for t in tree if t[0] == "radio"]
    if radios != [(o, "true" if i == 0 else "false") for i, o in enumerate(options)]:
        raise Failure(f"question {q}: the accessibility tree's options are {radios}, expected {options}")
    # The command buttons lie above the options' lines that they overlap.
    on_top = p.js("""return ['Command1', 'Command2'].every(n => {
        const el = [...panel.querySelectorAll('button.control')].find(e => e.dataset.name === n);
        const r = el.getBoundingClientRect();
        return document.elementFromPoint(r.left + 4, r.top + r.height / 2)?.closest('button') === el; });""")
    if not on_top:
        raise Failure(f"question {q}: an option's line lies over a command button")
    target = count if way == "last" and not (q == 3 and answer3 == 1) else 1

    def state(focus, selected, what):
        def probe():
            now = (b.focused(), [o[0] for o in p.options() if o[2]])
            return now == (focus, [selected])
        b.wait(f"question {q} ({count} options): {what} (focus {b.focused()!r}, "
               f"selected {[o[0] for o in p.options() if o[2]]}; expected {focus!r}, [{selected}])", probe)

    if by == "keys":
        b.press("tab")
        state("Op(1)", 1, "Tab enters the group at the selected option")
        b.press("enter")
        state("Op(1)", 1, "Enter on an option presses nothing")
        b.press("escape")
        state("Op(1)", 1, "Escape does nothing")
        if target == count and count > 1:
            b.press("up")
            state(f"Op({count})", count, "Up from the first option wraps to the last")
            b.press("down")
            state("Op(1)", 1, "Down from the last option wraps to the first")
            b.press("up")
            state(f"Op({count})", count, "Up wraps to the last again")
        else:
            for i in range(2, count + 1):
                b.press("down")
                state(f"Op({i})", i, "Down selects the next shown option")
            b.press("down")
            state("Op(1)", 1, "Down from the last option wraps to the first")
        b.press("space")
        state(f"Op({target})", target, "Space keeps the focused option selected")
        b.press("tab")
        state("Command1", target, "Tab leaves the group for Next")
        b.press("shift+tab")
        state(f"Op({target})", target, "Shift+Tab enters the group at the selected option")
        b.press("shift+tab")
        state("Text1", target, "Shift+Tab leaves the group for the question box")
        if q % 2 == 1:
            b.press("alt+n")
        else:
            b.press("tab", "tab")
            state("Command1", target, "Tab, Tab reaches Next")
            b.press("enter")
    else:
        index = shown[target - 1][0]
        p.click("Op", index)
        state(f"Op({index})", index, "a click selects the option")
        p.click("Command1")
    return count, options[target - 1]


def play_game(b, script, way, answer3, by):
    """One game from the question panel to the result panel; returns the
    option counts and the texts chosen."""
    counts, chosen = [], []
    for q in range(1, 6):
        count, text = play_question(b, script, q, way, answer3, by)
        counts.append(count)
        chosen.append(text)
    return tuple(counts), chosen


def check_result(b, item, chosen):
    """The result panel reveals ITEM and lists CHOSEN, in question order."""
    r = b.panel(CAP_RESULT, "Form3")
    b.wait(f"the result panel revealing 「{item}」 (shows {r.text('Label2')!r})", lambda: r.text("Label2") == item)
    answers = [r.text("Label4", j) for j in range(1, 6)]
    if answers != chosen:
        raise Failure(f"the result panel lists {answers}, the options chosen were {chosen}")
    # "でした！" starts where the item's name ends.
    gap = r.js("""const l2 = [...panel.querySelectorAll('.control')].find(e => e.dataset.name === 'Label2');
        const l3 = [...panel.querySelectorAll('.control')].find(e => e.dataset.name === 'Label3');
        const ink = document.createRange();
        ink.selectNodeContents(l2);
        const inner = document.createRange();
        inner.selectNodeContents(l3);
        return inner.getBoundingClientRect().left - ink.getBoundingClientRect().right;""")
    if not -1 <= gap <= 4:
        raise Failure(f"「でした！」 stands {gap:.1f} px from the end of the item's name")
    return r


# --- Touch, glyphs and the accessibility tree ------------------------------------

def tap(b, element):
    """Taps the middle of ELEMENT with a finger (CDP touch events)."""
    x, y = b.js("const r = arguments[0].getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2];",
                element)
    point = [{"x": x, "y": y, "radiusX": 8, "radiusY": 8, "force": 1, "id": 1}]
    b.cdp("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": point})
    b.cdp("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})


# The characters of a text that no installed font draws: each drawn on a
# canvas in the element's font, and compared with what the same font draws
# for a character that no font has (a box, or nothing).
_MISSING_GLYPHS = """
const el = arguments[0];
const font = getComputedStyle(el).fontFamily;
const c = document.createElement('canvas'); c.width = 64; c.height = 64;
const g = c.getContext('2d', {willReadFrequently: true});
const draw = (ch) => { g.clearRect(0, 0, 64, 64); g.font = '40px ' + font; g.fillText(ch, 8, 48);
  return g.getImageData(0, 0, 64, 64).data.join(','); };
const none = draw('\\u{10FFFD}');
const text = (el.value !== undefined && el.tagName !== 'BUTTON' ? el.value : el.textContent) || '';
const out = new Set();
for (const ch of text) if (ch.trim() !== '' && !/[\\u2028\\u2029\\u2066-\\u2069]/.test(ch) && draw(ch) === none) out.add(ch);
return [...out].join('');"""


def missing_glyphs(b, element):
    return b.js(_MISSING_GLYPHS, element)


def check_glyphs(b, panel):
    """No character of the panel's controls is drawn as a box."""
    for el in panel.js("return [...panel.querySelectorAll('.control, .caption, .menubar button')]"):
        gone = missing_glyphs(b, el)
        if gone:
            raise Failure(f"the panel 「{panel.caption}」 draws {gone!r} with no font "
                          f"({b.js('return arguments[0].dataset.name || arguments[0].className', el)})")


def ax_tree(b):
    """The page's accessibility tree (CDP), as [(role, name, description,
    value, properties)] of its unignored nodes in reading order: depth
    first from the root, children in their order."""
    nodes = b.cdp("Accessibility.getFullAXTree")["nodes"]
    by_id = {n["nodeId"]: n for n in nodes}
    children = {n["nodeId"]: n.get("childIds", []) for n in nodes}
    has_parent = {c for ids in children.values() for c in ids}
    roots = [n["nodeId"] for n in nodes if n["nodeId"] not in has_parent]
    out = []

    def visit(node_id):
        n = by_id.get(node_id)
        if n is None:
            return
        if not n.get("ignored"):
            get = lambda k: (n.get(k) or {}).get("value", "")    # noqa: E731
            props = {p["name"]: p["value"].get("value") for p in n.get("properties", [])}
            out.append((get("role"), get("name"), get("description"), get("value"), props))
        for c in children[node_id]:
            visit(c)

    for r in roots:
        visit(r)
    return out
