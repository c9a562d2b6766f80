# SPDX-License-Identifier: MIT
"""The installed program, before the display starts: the build tree
installed into a scratch prefix (cmake --install), or the Debian package
built with CPack and installed with dpkg into a scratch root; then what its
desktop entry says, read as a menu reads it."""

import filecmp
import glob
import os
from dataclasses import dataclass, field

from .core import Failure, tool
from .session import RULES_NAME

ENTRY = "applications/org.vorbix.Vorbix.desktop"


@dataclass
class Installed:
    entry: str          # the desktop entry, as seen from here (the root in front)
    path: str           # its Path=
    program: str        # the program its Exec= names
    args: list = field(default_factory=list)   # the rest of Exec=, without field codes
    root: str = ""      # the scratch dpkg root ("" for an install into a prefix)
    dpkg: list = field(default_factory=list)   # the dpkg command for that root


def required(env, *names):
    for name in names:
        if not env.get(name):
            raise Failure(f"{name} is not set (tests/e2e/CMakeLists.txt sets it)")
    return [env[n] for n in names]


def desktop_key(entry, key):
    """The value of KEY in the [Desktop Entry] group of the entry."""
    group = False
    with open(entry, encoding="utf-8") as f:
        for line in f.read().splitlines():
            if line.startswith("["):
                group = line == "[Desktop Entry]"
            elif group and line.startswith(key + "="):
                return line[len(key) + 1:]
    return ""


def install_tree(env, work, rules_dir, artifacts, say):
    """Installs the build tree into WORK/usr and reads its desktop entry."""
    cmake, build, bindir, datadir = required(env, "VORBIX_CMAKE", "VORBIX_BUILD", "VORBIX_BINDIR", "VORBIX_DATADIR")
    prefix = os.path.join(work, "usr")
    # No DESTDIR: the entry's Path= must name the folder the files are in.
    clean = {k: v for k, v in env.items() if k != "DESTDIR"}
    done = tool(cmake, "--install", build, "--prefix", prefix, env=clean, timeout=None)
    _keep_log(work, "install.log", done)
    if done.returncode != 0:
        raise Failure(f"cmake --install failed: {done.stdout}{done.stderr}")
    bindir = bindir if os.path.isabs(bindir) else os.path.join(prefix, bindir)
    datadir = datadir if os.path.isabs(datadir) else os.path.join(prefix, datadir)
    return read_entry("", prefix, bindir, datadir, rules_dir, artifacts, say)


def install_deb(env, work, rules_dir, artifacts, say):
    """Builds the Debian package and installs it with dpkg into the scratch
    root WORK/debroot, which has a package database of its own (the
    dependencies are on the real system); reads its desktop entry."""
    cpack, build = required(env, "VORBIX_CPACK", "VORBIX_BUILD")
    pkg = os.path.join(work, "pkg")
    done = tool(cpack, "--config", os.path.join(build, "CPackConfig.cmake"), "-G", "DEB", "-B", pkg, env=env, timeout=None)
    _keep_log(work, "cpack.log", done)
    if done.returncode != 0:
        raise Failure(f"cpack failed: {done.stdout}{done.stderr}")
    debs = glob.glob(os.path.join(pkg, "*.deb"))
    if len(debs) != 1:
        raise Failure(f"expected one .deb, got: {debs}")
    root = os.path.join(work, "debroot")
    for d in ("var/lib/dpkg/info", "var/lib/dpkg/updates"):
        os.makedirs(os.path.join(root, d))
    for f in ("status", "available"):
        open(os.path.join(root, "var/lib/dpkg", f), "w").close()
    dpkg = ["dpkg", f"--root={root}", "--log=/dev/null", "--force-not-root", "--force-depends", "--force-unsafe-io"]
    done = tool(*dpkg, "-i", debs[0], env=env, timeout=None)
    _keep_log(work, "dpkg.log", done)
    if done.returncode != 0:
        raise Failure(f"dpkg -i failed: {done.stdout}{done.stderr}")
    status = [line[len("Status: "):] for line in tool(*dpkg, "-s", "vorbix", env=env).stdout.splitlines()
              if line.startswith("Status: ")]
    if status != ["install ok installed"]:
        raise Failure("dpkg does not report the package as installed")
    for f in tool(*dpkg, "-L", "vorbix", env=env).stdout.splitlines():
        if f and not os.path.exists(root + f):
            raise Failure(f"listed by dpkg but not installed: {f}")
    say(f"{os.path.basename(debs[0])} installed by dpkg into {root}")
    installed = read_entry(root, "/usr", "/usr/games", "/usr/share", rules_dir, artifacts, say)
    installed.root, installed.dpkg = root, dpkg
    return installed


def read_entry(root, prefix, bindir, datadir, rules_dir, artifacts, say):
    """Reads the desktop entry installed under ROOT ("" for the real file
    system) for PREFIX, checks that its Path= holds the rules file and that
    Exec= names an installed program."""
    entry = root + os.path.join(datadir, ENTRY)
    if not os.path.isfile(entry):
        raise Failure(f"no desktop entry installed at {entry}")
    with open(entry, "rb") as src, open(os.path.join(artifacts, os.path.basename(entry)), "wb") as dst:
        dst.write(src.read())
    path, exec_ = desktop_key(entry, "Path"), desktop_key(entry, "Exec")
    say(f"installed to {root}{prefix}; Path={path} Exec={exec_}")
    if not path.startswith("/"):
        raise Failure(f"Path= '{path}' of the installed desktop entry is not an absolute folder")
    path = root + path
    if not os.path.isdir(path):
        raise Failure(f"Path= '{path}' is no folder")
    if not (os.path.realpath(path) + "/").startswith(os.path.realpath(root + prefix) + "/"):
        raise Failure(f"Path= '{path}' lies outside the installed prefix {root}{prefix}")
    rules, reference = os.path.join(path, RULES_NAME), os.path.join(rules_dir, RULES_NAME)
    if not os.path.isfile(rules):
        raise Failure(f"Path= '{path}' does not hold {RULES_NAME}")
    if not os.path.isfile(reference):
        raise Failure(f"the build tree holds no {reference}")
    if not filecmp.cmp(rules, reference, shallow=False):
        raise Failure(f"{RULES_NAME} in Path= differs from the build tree's {reference}")

    # Exec=: a program and arguments; field codes (%f, %u, ...) expand to
    # nothing when a menu starts the program without files.
    if not exec_:
        raise Failure("the installed desktop entry has no Exec=")
    if any(c in exec_ for c in "\"'\\`$"):
        raise Failure(f"Exec= '{exec_}' uses quoting, which this test does not read")
    words = exec_.split()
    args = ["%" if w == "%%" else w for w in words[1:] if w == "%%" or not (len(w) == 2 and w[0] == "%")]
    program = root + words[0] if words[0].startswith("/") else root + os.path.join(bindir, words[0])
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        raise Failure(f"Exec= '{exec_}': no installed program at {program}")
    return Installed(entry=entry, path=path, program=program, args=args)


def _keep_log(work, name, done):
    with open(os.path.join(work, name), "w", encoding="utf-8") as f:
        f.write(done.stdout + done.stderr)
