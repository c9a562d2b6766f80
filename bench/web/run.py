#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The browser build against a hand-written static page (reference.html,
the same panels and texts with a few handlers), side by side in one run of
headless Chromium (e2elib/web.py):

    bench/web/run.py build/web/web [ROUNDS] [GAMES]

- transfer size of the files the page loads, raw and gzip -9;
- navigation to the title panel's first paint: the page's own timeline
  (the last largest-contentful-paint entry), median of ROUNDS (10) fresh
  loads, no cache, no service worker;
- key to frame per step (Alt+H, Alt+S, Alt+N, result, Alt+A): from the key
  event's time stamp to the end of the frame that shows the last change the
  key made to the page (a message posted from the animation frame after the
  last mutation; Alt+H includes fetching the rules file), median of ROUNDS
  games;
- memory after GAMES (1000) games played by keys in the page: the JS heap
  after a garbage collection, and the wasm memory.
Prints a table; exits 0 (the figures go in bench/README.md)."""

import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
sys.dont_write_bytecode = True

from e2elib import web  # noqa: E402

FILES = ["index.html", "forms.css", "forms.js", "vorbix.js", "vorbix.wasm"]

KEY_TIMES = """
window.__lat = [];
const frameAfter = (entry) => requestAnimationFrame(() => {
  const ch = new MessageChannel();
  ch.port1.onmessage = () => { entry.ms = performance.now() - entry.t0; };
  ch.port2.postMessage(0);
});
addEventListener('keydown', (e) => {
  if (!window.__lat) return;   // not while the memory is measured
  const entry = {t0: e.timeStamp, ms: null};
  window.__lat.push(entry);
  frameAfter(entry);
}, true);
new MutationObserver(() => {
  const entry = window.__lat && window.__lat[window.__lat.length - 1];
  if (entry && performance.now() - entry.t0 < 1000) frameAfter(entry);
}).observe(document, {subtree: true, childList: true, attributes: true, characterData: true});"""

LCP = """const done = arguments[arguments.length - 1];
let last = 0;
new PerformanceObserver((l) => { for (const e of l.getEntries()) last = e.renderTime || e.startTime; })
  .observe({type: 'largest-contentful-paint', buffered: true});
setTimeout(() => done(last), 700);"""

GAMES = """const done = arguments[arguments.length - 1];
const games = arguments[0];
const key = (code) => (document.activeElement || document.body).dispatchEvent(
  new KeyboardEvent('keydown', {code, key: code.slice(-1).toLowerCase(), altKey: true, bubbles: true, cancelable: true}));
const pause = () => new Promise((r) => setTimeout(r, 0));
(async () => {
  key('KeyS'); await pause();
  for (let g = 0; g < games; ++g) {
    for (let q = 0; q < 5; ++q) { key('KeyN'); await pause(); }
    key('KeyA'); await pause();
  }
  done(document.querySelector('#ended:not([hidden])') === null);
})();"""


def sizes(paths):
    raw = sum(os.path.getsize(p) for p in paths)
    packed = sum(len(gzip.compress(open(p, "rb").read(), 9)) for p in paths)
    return raw, packed


def median(xs):
    return statistics.median(xs) if xs else float("nan")


def browser(work, mobile=False):
    b = web.Browser(work, work)
    b.cdp("Network.enable")
    b.cdp("Network.setCacheDisabled", {"cacheDisabled": True})
    b.cdp("Network.setBypassServiceWorker", {"bypass": True})
    b.cdp("Page.addScriptToEvaluateOnNewDocument", {"source": KEY_TIMES})
    return b


def load(b, url):
    b.driver.get("about:blank")
    b.driver.get(url)
    b.wait("the title panel", lambda: b.js(
        "const p = document.querySelector('.panel'); return p && p.style.display !== 'none'"
        " && p.contains(document.activeElement)"))


def steps(b, vorbix):
    """One game's steps; returns {step: ms}."""
    out = {}

    def key(name, k):
        # The last key event is the letter's (Alt has its own before it).
        n = len(b.js("return window.__lat"))
        b.press(k)
        b.wait(f"the frame after {name}", lambda: len(b.js("return window.__lat")) > n
               and b.js("return window.__lat[window.__lat.length - 1].ms") is not None)
        time.sleep(0.3)   # later changes of the same key
        out.setdefault(name, []).append(b.js("return window.__lat[window.__lat.length - 1].ms"))

    key("Alt+H", "alt+h")
    if vorbix:
        b.js("[...document.querySelectorAll('.panel')].find(p => p.dataset.form === 'THELP')"
             ".querySelector('.closebox').click()")
    else:
        b.js("document.getElementById('rules').hidden = true; document.getElementById('start').focus()")
    time.sleep(0.1)
    key("Alt+S", "alt+s")
    for _ in range(4):
        key("Alt+N", "alt+n")
    key("result", "alt+n")
    key("Alt+A", "alt+a")
    return out


def main():
    web_dir = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    games = int(sys.argv[3]) if len(sys.argv) > 3 else 1000
    work = tempfile.mkdtemp(prefix="vorbix-bench-web.")
    try:
        site_dir = os.path.join(work, "www")
        shutil.copytree(web_dir, site_dir)
        shutil.copy(os.path.join(HERE, "reference.html"), os.path.join(site_dir, "reference.html"))
        site = web.Site(site_dir, work, "served")
        pages = {"vorbix": site.url, "reference": site.url + "reference.html"}

        v_raw, v_gz = sizes([os.path.join(web_dir, f) for f in FILES])
        r_raw, r_gz = sizes([os.path.join(HERE, "reference.html")])
        print(f"transfer size  vorbix {v_raw} B raw, {v_gz} B gzip; reference {r_raw} B raw, {r_gz} B gzip; "
              f"ratio {v_raw / r_raw:.1f} raw, {v_gz / r_gz:.1f} gzip")

        b = browser(work)
        paint = {k: [] for k in pages}
        lat = {k: {} for k in pages}
        for _ in range(rounds):
            for name, url in pages.items():
                load(b, url)
                paint[name].append(b.driver.execute_async_script(LCP))
                for step, ms in steps(b, name == "vorbix").items():
                    lat[name].setdefault(step, []).extend(ms)
        pv, pr = median(paint["vorbix"]), median(paint["reference"])
        print(f"first paint    vorbix {pv:.1f} ms, reference {pr:.1f} ms, ratio {pv / pr:.2f} (median of {rounds})")
        for step in ("Alt+H", "Alt+S", "Alt+N", "result", "Alt+A"):
            v, r = lat["vorbix"][step], lat["reference"][step]
            print(f"key to frame   {step:6} vorbix median {median(v):5.1f} ms, worst {max(v):5.1f}; "
                  f"reference median {median(r):5.1f} ms; ratio {median(v) / median(r):.2f}")

        for name, url in pages.items():
            load(b, url)
            b.js("window.__lat = null")
            b.driver.set_script_timeout(600)
            if not b.driver.execute_async_script(GAMES, 10 if name == "vorbix" else 0):
                raise SystemExit(f"{name}: the games ended the program")
            b.cdp("HeapProfiler.collectGarbage")
            heap10 = b.cdp("Runtime.getHeapUsage")["usedSize"]
            if not b.driver.execute_async_script(GAMES, games):
                raise SystemExit(f"{name}: the games ended the program")
            b.cdp("HeapProfiler.collectGarbage")
            heap = b.cdp("Runtime.getHeapUsage")["usedSize"]
            wasm = b.js("return typeof wasmMemory === 'undefined' ? 0 : wasmMemory.buffer.byteLength")
            print(f"memory         {name}: JS heap {heap / 1024:.0f} KiB after {games} more games "
                  f"({(heap - heap10) / 1024:+.0f} KiB), wasm memory {wasm / 1048576:.1f} MiB")
        b.quit()
        site.close()
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
