# SPDX-License-Identifier: MIT
"""The package: vorbix-<version>-web.zip, made by CPack, unpacked into a
folder with a Japanese name below the web server's root and played from
there; after that one visit the server goes away and the browser is cut
off from the network (DevTools' offline mode), and the page, reloaded,
plays a whole game and shows the rules from what its service worker kept."""

import os
import subprocess
import urllib.parse
import zipfile

from e2elib.core import Failure
from e2elib.keyboard import read_script
from e2elib.web import CAP_TITLE, Site, check_result, play_game

WHEN = "2026-01-01 00:00:06"   # draws 牛丼 first (the keyboard scenario's first run)


def run(w):
    cpack, build, version = (os.environ[k] for k in ("VORBIX_CPACK", "VORBIX_BUILD", "VORBIX_VERSION"))
    out = os.path.join(w.work, "package")
    os.makedirs(out)
    subprocess.run([cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-B", out],
                   check=True, stdout=subprocess.DEVNULL, timeout=300)
    name = f"vorbix-{version}-web"
    zip_path = os.path.join(out, f"{name}.zip")
    if not os.path.isfile(zip_path):
        raise Failure(f"CPack made no {name}.zip (made {os.listdir(out)})")
    root = os.path.join(w.work, "root")
    with zipfile.ZipFile(zip_path) as z:
        names = sorted(z.namelist())
        z.extractall(os.path.join(root, "遊び"))
    expected = sorted(f"{name}/{f}" for f in (
        "index.html", "forms.css", "forms.js", "vorbix.js", "vorbix.wasm", "Vorbix12-HLP.TXT", "sw.js",
        "manifest.webmanifest", "vorbix.svg", "icon-128.png", "icon-256.png"))
    if names != expected:
        raise Failure(f"the zip holds {names}, expected {expected}")
    site = Site(root, w.work, "served")
    url = site.url + urllib.parse.quote(f"遊び/{name}/")

    script = read_script()
    b = w.browser()
    b.fix_clock(WHEN)
    b.open(url)
    b.panel(CAP_TITLE, "Form1")
    manifest = b.js("return document.querySelector('link[rel=manifest]').href")
    if not manifest.startswith(url):
        raise Failure(f"the manifest is {manifest}, not in the page's folder")
    b.driver.set_script_timeout(60)
    kept = b.driver.execute_async_script("""const done = arguments[arguments.length - 1];
        navigator.serviceWorker.ready.then(() => caches.keys()).then(keys => caches.open(keys[0]))
          .then(c => c.keys()).then(r => done(r.length));""")
    if kept != len(expected):
        raise Failure(f"the service worker kept {kept} files, expected {len(expected)}")

    site.close()
    b.cdp("Network.enable")
    b.cdp("Network.emulateNetworkConditions",
          {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    b.driver.refresh()
    b.panel(CAP_TITLE, "Form1")
    b.shoot("offline-title")
    b.press("alt+s")
    counts, chosen = play_game(b, script, "first", 1, "keys")
    check_result(b, "牛丼", chosen)
    w.log(f"offline: a game on the path {counts}")
    b.press("alt+q")
    b.expect_end()
    b.driver.refresh()
    b.panel(CAP_TITLE, "Form1")
    b.press("alt+h")
    p = b.panel("ルールの説明", "THELP")
    b.wait("the kept rules file's sections offline",
           lambda: p.js("return panel.querySelector('select').options.length") > 1)
    b.shoot("offline-rules")
