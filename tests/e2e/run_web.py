#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""End-to-end run of the browser build in headless Chromium.

    run_web.py WEB_DIR ARTIFACTS_DIR SCENARIO

WEB_DIR is the built site (the web/ folder of the web preset's build tree),
ARTIFACTS_DIR the folder whose subfolder SCENARIO gets the screenshots and
logs, SCENARIO the name of a file scenarios/SCENARIO.py whose run(w) gets a
WebRun: w.site (a served copy of WEB_DIR), w.browser(**options) (a new
headless Chromium, e2elib/web.py), w.log(message), w.artifacts. Exit status:
0 pass, 1 fail, 77 skip (no chromium, chromium-driver or python3-selenium).
"""

import sys

sys.dont_write_bytecode = True     # nothing is written into the source tree

import glob                        # noqa: E402
import importlib                   # noqa: E402
import os                          # noqa: E402
import shutil                      # noqa: E402
import signal                      # noqa: E402
import tempfile                    # noqa: E402
import traceback                   # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from e2elib import core, web       # noqa: E402


class WebRun:
    def __init__(self, name, web_dir, work, artifacts):
        self.name = name
        self.web_dir = web_dir
        self.work = work
        self.artifacts = artifacts
        self.site = web.Site(web_dir, work)
        self.browsers = []

    def log(self, message):
        core.log(self.name, message)

    def browser(self, **options):
        b = web.Browser(self.work, self.artifacts, say=self.log, **options)
        self.browsers.append(b)
        return b

    def another_site(self, name):
        return web.Site(self.web_dir, self.work, name)

    def report(self):
        lines = []
        for i, b in enumerate(self.browsers):
            try:
                lines.append(f"browser {i + 1}: panels {b.panels()}; focus {b.focused()!r}")
                b.shoot(f"failure-{i + 1}")
            except Exception as e:  # noqa: BLE001 - the report must not fail
                lines.append(f"browser {i + 1}: gone ({e})")
            for m in b.console():
                lines.append(f"  console: {m}")
        return "\n".join(lines)

    def close(self):
        for b in self.browsers:
            b.quit()
        self.site.close()


def main():
    if len(sys.argv) != 4:
        print(f"usage: {sys.argv[0]} WEB_DIR ARTIFACTS_DIR SCENARIO", file=sys.stderr)
        return 2
    web_dir, artifacts_root, name = sys.argv[1:]

    def stop(signum, frame):
        raise SystemExit(1)

    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, stop)
    gone = web.missing_tools()
    if gone:
        print(f"SKIP: {', '.join(gone)} missing (scripts/install-deps.sh installs them)", file=sys.stderr)
        return core.SKIP
    # The program's site; the conformance suite's page is a site of its own.
    page = ("conformance.html", "conformance.js", "conformance.wasm") if name == "web_conformance" else (
        "index.html", "vorbix.js", "vorbix.wasm")
    built = [f for f in ("forms.js",) + page if not os.path.isfile(os.path.join(web_dir, f))]
    if built:
        print(f"FAIL: the built site in {web_dir} lacks {', '.join(built)}", file=sys.stderr)
        return 1
    artifacts = os.path.join(artifacts_root, name)
    os.makedirs(artifacts, exist_ok=True)
    for old in glob.glob(os.path.join(artifacts, "*")):
        if old.endswith((".png", ".log", ".json")):
            os.remove(old)
    work = tempfile.mkdtemp(prefix="vorbix-web.", dir=os.environ.get("TMPDIR") or "/tmp")
    run = None
    rc = 1
    try:
        scenario = importlib.import_module(f"scenarios.{name}")
        run = WebRun(name, web_dir, work, artifacts)
        scenario.run(run)
        run.log("passed")
        rc = 0
    except core.Failure as f:
        print(f"FAIL [{name}]: {f}", file=sys.stderr)
        if run:
            print(run.report(), file=sys.stderr)
    except SystemExit as e:
        rc = e.code if isinstance(e.code, int) else 1
    except Exception:
        traceback.print_exc()
        if run:
            print(run.report(), file=sys.stderr)
    finally:
        if run:
            run.close()
        for f in glob.glob(os.path.join(work, "*.log")):
            shutil.copy(f, artifacts)
        shutil.rmtree(work, ignore_errors=True)
    return rc


if __name__ == "__main__":
    sys.exit(main())
