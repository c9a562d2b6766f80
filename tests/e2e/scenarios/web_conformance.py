# SPDX-License-Identifier: MIT
"""The conformance suite (tests/forms/Conformance.cpp) on the browser
backend: its page, built beside the site, runs every table in headless
Chromium and writes its lines to the page; the run fails on any failed
row."""

from e2elib.core import Failure


def run(w):
    b = w.browser()
    b.driver.get(w.site.url + "conformance.html")
    result = b.wait("the suite's result", lambda: b.js("return document.getElementById('result').textContent"))
    log = b.js("return document.getElementById('log').textContent")
    for line in log.splitlines():
        w.log(line)
    if result != "passed":
        raise Failure("conformance rows failed on the browser backend:\n" + log)
