# SPDX-License-Identifier: MIT
"""Raw calls on the accessibility bus, as any program of the user can make
them: each with exactly the signature and the arguments given, which a
library such as pyatspi would not send (its calls always fit the method).

The program was started with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 on the
accessibility bus of keyboard.start_accessibility_bus(). Bus(program,
caption) finds the bus's address through the session bus (org.a11y.Bus),
the program's own name on it by its process id, and the objects of the
window CAPTION through pyatspi (keyboard.Accessible). check() makes one call
of a scenario's table and compares what comes back with the row's
expectation: Answer, Error, Fits, Shows or Introspected (the row's method
INTROSPECT runs `gdbus introspect` on the object). After every row the
program must still answer a call that its
window thread answers (the window's GetRole)."""

from .core import HANG, Failure, tool
from .keyboard import Accessible
from .screens import section_titles

INTROSPECT = "gdbus introspect"
ROOT = "/org/a11y/atspi/accessible/root"
DBUS_ERROR = "org.freedesktop.DBus.Error."
# In an expected answer: the program's own name on the bus.
OWN_NAME = "(the program's name)"
# In a Fits: the value that Properties.Get answers for the same property.
AS_GET = "(as Properties.Get answers)"


def resolved(value, bus):
    if value == OWN_NAME:
        return bus.name
    if isinstance(value, tuple):
        return tuple(resolved(v, bus) for v in value)
    return value


class Answer:
    """The reply's arguments are VALUE (a tuple, as GLib unpacks them); with
    SHOWS (entry, first words), the rules window then shows that section."""

    def __init__(self, value, shows=None):
        self.value = value
        self.shows = shows

    def mismatch(self, bus, reply, error, asked):
        if error is not None:
            return f"error {error}, expected the answer {self.value!r}"
        want = resolved(self.value, bus)
        return None if reply == want else f"answer {reply!r}, expected {want!r}"


class Error:
    """The D-Bus error org.freedesktop.DBus.Error.NAME."""

    def __init__(self, name, shows=None):
        self.name = DBUS_ERROR + name
        self.shows = shows

    def mismatch(self, bus, reply, error, asked):
        if error is None:
            return f"answer {reply!r}, expected the error {self.name}"
        return None if error == self.name else f"error {error}, expected {self.name}"


class Fits:
    """An answer of one argument: a dictionary holding at least these
    entries ("root" for the reference to the application's object, AS_GET
    for the value that Properties.Get answers for that property of the same
    interface), or "entry N": the reference to entry N of the section list."""

    def __init__(self, expected):
        self.expected = expected
        self.shows = None

    def mismatch(self, bus, reply, error, asked):
        if error is not None:
            return f"error {error}, expected an answer holding {self.expected!r}"
        if isinstance(self.expected, str):
            want = (bus.name, bus.path_of_entry(int(self.expected.split()[1])))
            return None if reply == (want,) else f"answer {reply!r}, expected {want!r}"
        got = reply[0] if reply and isinstance(reply[0], dict) else None
        if got is None:
            return f"answer {reply!r}, expected a dictionary"
        for key, value in self.expected.items():
            want = (bus.name, ROOT) if value == "root" else value
            if value == AS_GET:
                path, interface = asked
                got_alone, error = bus.call(bus.name, path, "org.freedesktop.DBus.Properties", "Get", "ss",
                                            [interface, key])
                if error is not None:
                    return f"Properties.Get of {key} answers {error}"
                want = got_alone[0]
            if got.get(key) != want:
                return f"{key} is {got.get(key)!r} in {got!r}, expected {want!r}"
        return None


class Shows(Answer):
    """SelectChild answered true, and the rules window shows section ENTRY
    (0 the first): the list's entry and the text box's first words."""

    def __init__(self, entry, words):
        super().__init__((True,), shows=(entry, words))


class Introspected:
    """`gdbus introspect` on the object succeeds and prints these lines."""

    def __init__(self, *lines):
        self.lines = lines
        self.shows = None


class Bus:
    def __init__(self, program, caption):
        try:
            from gi.repository import Gio, GLib
        except ImportError:
            raise Failure("python3-gi is missing (scripts/install-deps.sh installs it)") from None
        self.Gio, self.GLib = Gio, GLib
        self.program = program
        self.acc = Accessible(program)
        self.titles = section_titles(program.session.rules_dir)
        flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
                 | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
        session = Gio.DBusConnection.new_for_address_sync(
            program.session.env["DBUS_SESSION_BUS_ADDRESS"], flags, None, None)
        self.address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                         None, None, Gio.DBusCallFlags.NONE, int(HANG * 1000), None).unpack()[0]
        self.bus = Gio.DBusConnection.new_for_address_sync(self.address, flags, None, None)
        self.name = program.wait("the program's name on the accessibility bus", self.program_name)
        window = self.acc.wait(f'the window "{caption}" on the accessibility bus', lambda: self.acc.window(caption))
        atspi = self.acc.atspi

        def one(role, name=None, inside=window):
            found = [a for a in self.acc.descendants(inside, role) if name is None or a.name == name]
            if len(found) != 1:
                raise Failure(f'the window "{caption}" has {len(found)} objects of role {role} named {name}')
            return found[0]

        text = one(atspi.ROLE_TEXT)
        self.combo = one(atspi.ROLE_COMBO_BOX)
        self.list = one(atspi.ROLE_LIST, inside=self.combo)
        self.paths = {
            "root": ROOT,
            "window": window.path,
            "text": text.path,
            "list": self.list.path,
            "entry": self.list.getChildAtIndex(0).path,
            "close": one(atspi.ROLE_PUSH_BUTTON, "閉じる(C)").path,
            # The text box's scroll bars: any one of them.
            "scroll bar": self.acc.descendants(text, atspi.ROLE_SCROLL_BAR)[0].path,
        }

    def program_name(self):
        names = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "ListNames", "", [])[0][0]
        for name in names:
            if not name.startswith(":"):
                continue
            pid, error = self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                   "GetConnectionUnixProcessID", "s", [name])
            if error is None and pid[0] == self.program.pid:
                return name
        return None

    def path_of_entry(self, entry):
        return self.list.getChildAtIndex(entry).path

    def call(self, name, path, interface, method, signature, args):
        """(the reply's arguments, None) or (None, the error's D-Bus name)."""
        GLib = self.GLib
        values = []
        for kind, value in zip(signature, args):
            values.append(GLib.Variant(value[0], value[1]) if kind == "v" else value)
        params = GLib.Variant(f"({signature})", tuple(values)) if signature else None
        # A message of its own, which may name no interface.
        message = self.Gio.DBusMessage.new_method_call(name, path, interface, method)
        if params is not None:
            message.set_body(params)
        reply, _ = self.bus.send_message_with_reply_sync(message, self.Gio.DBusSendMessageFlags.NONE,
                                                         int(HANG * 1000), None)
        if reply.get_message_type() == self.Gio.DBusMessageType.ERROR:
            return None, reply.get_error_name()
        body = reply.get_body()
        return (body.unpack() if body is not None else ()), None

    def introspect(self, path):
        done = tool("gdbus", "introspect", "--address", self.address, "--dest", self.name,
                    "--object-path", path, env=self.program.session.env)
        return done.returncode, done.stdout + done.stderr

    def shown(self):
        """(the list's entry, the text box's text) as the window shows them."""
        name, error = self.call(self.name, self.combo.path, "org.freedesktop.DBus.Properties", "Get", "ss",
                                ["org.a11y.atspi.Accessible", "Name"])
        text, error2 = self.call(self.name, self.paths["text"], "org.a11y.atspi.Text", "GetText", "ii", [0, -1])
        if error or error2:
            raise Failure(f"the rules window cannot be read: {error or error2}")
        return name[0], text[0]

    def check(self, obj, interface, method, signature, args, expected):
        row = f"{obj} {interface}.{method}({signature}) {args!r}"
        path = self.paths[obj]
        if interface == INTROSPECT:
            status, printed = self.introspect(path)
            missing = [line for line in expected.lines if line not in printed]
            if status != 0 or missing:
                raise Failure(f"{row}: status {status}, lines missing {missing}; it printed:\n{printed}")
        else:
            reply, error = self.call(self.name, path, interface, method, signature, args)
            # (the object and the interface whose properties GetAll asked for)
            asked = (path, args[0] if args else None)
            wrong = expected.mismatch(self, reply, error, asked)
            if wrong:
                raise Failure(f"{row}: {wrong}")
        self.expect_alive(row)
        if expected.shows is not None:
            entry, words = expected.shows
            title = self.titles[entry]

            def follows():
                name, text = self.shown()
                return name == title and words in text[:200]

            self.program.wait(f'the list to show "{title}" and the text "{words}…" after {row}', follows,
                              explain=lambda: "the window shows %r with the text %r…" % tuple(
                                  s[:20] for s in self.shown()))

    def expect_alive(self, row):
        role, error = self.call(self.name, self.paths["window"], "org.a11y.atspi.Accessible", "GetRole", "", [])
        if error is not None or not role or self.program.ended():
            raise Failure(f"the program does not answer after {row}: {error}; "
                          f"it {'ended with status %s' % self.program.popen.returncode if self.program.ended() else 'still runs'}")
