# SPDX-License-Identifier: MIT
"""The rules window in the browser: opened by Alt+H beside the title panel
(modeless: the game goes on), every section chosen from its list, the size
menu by keys and by clicks with its check marks, the layout rule when the
panel is resized, the whole set scaled down to a narrower browser window
and back, the file read afresh at every opening (changed on the
server in between), a missing file (HTTP 404) and one over the size limit
with the desktop's explanations, a file dropped on the window, dragging by
the title bar and a click bringing a panel forward, the close box; keys
pressed while the rules file is slow to come are held back till it has."""

import os

from e2elib.core import Failure
from e2elib.web import CAP_TITLE, Panel, ax_tree

RULES = "Vorbix12-HLP.TXT"
CAP_RULES = "ルールの説明"


def titles_of(path):
    with open(path, "rb") as f:
        text = f.read().decode("cp932").replace("\r", "")
    return [" " + line[1:] for line in text.split("\n") if line.startswith("#")]


def sections(p):
    return p.js("return [...panel.querySelector('select').options].map(o => o.textContent)")


def open_rules(b, title):
    b.press("alt+h")
    return b.panel(CAP_RULES, "THELP")


def reopen(b, p, title, how="close box"):
    """Closes the rules panel (by its close box, by Alt+C, which the button
    閉じる(C) takes before the menu bar's item, or by that item) and opens
    it again."""
    if how == "close box":
        p.close_box()
    elif how == "alt+c":
        b.press("alt+c")
    else:
        p.menu("閉じる(C)")
    b.panel(CAP_TITLE, "Form1")
    return open_rules(b, title)


def run(w):
    b = w.browser()
    b.open(w.site.url)
    title = b.panel(CAP_TITLE, "Form1")
    p = open_rules(b, title)
    expected = titles_of(w.site.path(RULES))
    if sections(p) != expected:
        raise Failure(f"the section list is {sections(p)}, expected {expected}")
    if b.focused() != "Combo1":
        raise Failure(f"the rules window opens with the focus on {b.focused()!r}")
    # Modeless, beside the title panel when the viewport has room.
    t, r = title.rect(), p.rect()
    if r[0] < t[0] + t[2]:
        raise Failure(f"the rules panel {r} lies over the title panel {t}")
    b.shoot("rules")

    # Every section by the list: its text begins with its title.
    select = p.element("Combo1")
    for i, heading in enumerate(expected):
        b.js("arguments[0].selectedIndex = arguments[1];"
             "arguments[0].dispatchEvent(new Event('change'));", select, i)
        b.wait(f"section {i + 1} in the text box",
               lambda: (p.text("Text1") or "").startswith(heading.strip()) or
               (p.text("Text1") or "").startswith(heading))

    # The size menu: Alt+S opens it on 普通 checked; L picks 大きい, whose
    # mark the program sets; a click on 小さい moves it again.
    def marks():
        return p.js("return [...panel.querySelectorAll('[role=menuitemcheckbox]')]"
                    ".map(b => b.getAttribute('aria-checked') === 'true')")

    def font_pt():
        return p.js("return getComputedStyle(panel.querySelector('textarea')).fontSize")

    if marks() != [False, True, False]:
        raise Failure(f"the size menu opens with marks {marks()}")
    b.press("alt+s")
    b.wait("the size menu open", lambda: p.menu_items() is not None)
    b.shoot("size-menu")
    items = [(n, props.get("checked")) for role, n, _, _, props in ax_tree(b) if role == "menuitemcheckbox"]
    want = [("小さい(9ピクセル)S", "false"), ("普通(12ピクセル)N", "true"), ("大きい(16ピクセル)L", "false")]
    if items != want:
        raise Failure(f"the size menu's items are {items} to a screen reader, expected {want}")
    b.press("l")
    b.wait("大きい checked", lambda: marks() == [False, False, True])
    b.wait("the text at 16 pt", lambda: font_pt() == f"{16 * 96 / 72:g}px")
    p.menu("表示サイズ(S)")
    b.wait("the size menu open by a click", lambda: p.menu_items() is not None)
    p.js("[...panel.querySelectorAll('[role=menuitemcheckbox]')][0].click()")
    b.wait("小さい checked", lambda: marks() == [True, False, False])
    b.wait("the text at 9 pt", lambda: font_pt() == "12px")

    # The layout rule: Text1 is 500 twips narrower than the window.
    p.js("panel.style.width = '520px'; panel.style.height = '420px';")

    def layout():
        outer = p.js("return panel.offsetWidth")
        text = p.js("return panel.querySelector('textarea').offsetWidth")
        return text == round((outer * 15 - 500) / 15)
    b.wait("Text1 laid out by the window's width", layout)

    # A narrower browser window scales the whole set down to fit its width;
    # a wider one brings it back to its size.
    b.driver.set_window_size(560, 700)

    def fits():
        view = b.js("return document.documentElement.clientWidth")
        right = max(title.rect()[0] + title.rect()[2], p.rect()[0] + p.rect()[2])
        return right <= view and p.rect()[2] < p.js("return panel.offsetWidth") - 1
    b.wait("both panels scaled down to a 560 px window", fits)
    b.driver.set_window_size(1024, 768)
    b.wait("the panels at their size again", lambda: abs(p.rect()[2] - p.js("return panel.offsetWidth")) < 0.5)

    # Dragged by its title bar; a click brings the title panel forward.
    from selenium.webdriver.common.action_chains import ActionChains
    bar = p.js("return panel.querySelector('.titlebar .caption')")
    before = p.rect()
    ActionChains(b.driver).click_and_hold(bar).move_by_offset(-40, 60).release().perform()
    after = p.rect()
    if (round(after[0] - before[0]), round(after[1] - before[1])) != (-40, 60):
        raise Failure(f"the rules panel moved from {before} to {after} when dragged by (-40, 60)")
    title.element("Label1").click()
    if b.panels()[-1] != CAP_TITLE:
        raise Failure(f"a click on the title panel leaves {b.panels()} in front")

    # Read afresh at each opening: a new file on the server is shown.
    with open(w.site.path(RULES), "wb") as f:
        f.write("#新しい項目\r\n新しい本文\r\n#二つ目\r\n".encode("cp932"))
    p = reopen(b, p, title)
    b.wait("the changed file's sections", lambda: sections(p) == [" 新しい項目", " 二つ目"])

    # Missing: the desktop's explanation.
    os.remove(w.site.path(RULES))
    p = reopen(b, p, title, "alt+c")
    b.wait("the missing file explained", lambda: "ファイルが見つかりません。" in (p.text("Text1") or ""))
    text = p.text("Text1")
    if not text.startswith(" ルールファイル「Vorbix12-HLP.TXT」を読み込めませんでした") \
            or "\n場所：\u2066/Vorbix12-HLP.TXT\u2069" not in text or "ゲームはこのまま遊べます。" not in text:
        raise Failure(f"the missing file is explained as {text!r}")
    b.shoot("rules-missing")

    # Over the size limit (8 MiB).
    with open(w.site.path(RULES), "wb") as f:
        f.write(b"#" + b"x" * (8 * 1024 * 1024))
    p = reopen(b, p, title, "menu")
    b.wait("the large file explained", lambda: "ファイルが大きすぎます" in (p.text("Text1") or ""))

    # A file dropped on the window is read as the page's own would be:
    # code page 932 without a mark.
    dropped = "#落とした項目\r\n本文です\r\n#<i>斜め</i>&amp;\r\n<b>太字</b>\r\n".encode("cp932")
    p.js("""const bytes = new Uint8Array(arguments[0]);
        const dt = new DataTransfer();
        dt.items.add(new File([bytes], 'mine.txt'));
        for (const type of ['dragenter', 'dragover', 'drop'])
          panel.querySelector('.client').dispatchEvent(new DragEvent(type, {dataTransfer: dt, bubbles: true, cancelable: true}));""",
         list(dropped))
    p = b.panel(CAP_RULES, "THELP")
    b.wait("the dropped file's sections", lambda: sections(p) == [" 落とした項目", " <i>斜め</i>&amp;"])
    b.wait("the dropped file's text", lambda: p.text("Text1") == " 落とした項目\n本文です")
    # Markup in a rules file is text: the page has no element of it.
    if p.js("return panel.querySelector('i, b') !== null"):
        raise Failure("the rules file's markup became elements of the page")
    b.shoot("rules-dropped")

    p.close_box()
    b.wait("the rules panel gone", lambda: CAP_RULES not in b.panels())
    if b.panels() != [CAP_TITLE]:
        raise Failure(f"after the close box the page shows {b.panels()}")

    # Keys while the program waits for the rules file are held back and
    # come after it: Alt+S, pressed on the title panel during a slow
    # answer, starts the game once the rules window is up.
    with open(w.site.path(RULES), "wb") as f:
        f.write("#遅い項目\r\n本文\r\n".encode("cp932"))
    w.site.delays["/" + RULES] = 2.0
    b.press("alt+h", "alt+s")
    b.panel("質問1", "Form2")
    if b.panels() != [CAP_RULES, "質問1"] or sections(Panel(b, CAP_RULES)) != [" 遅い項目"]:
        raise Failure(f"after a slow rules file and Alt+S the page shows {b.panels()}")
