# SPDX-License-Identifier: MIT
"""Calls that any program of the user can make on the accessibility bus,
made to the objects of the rules window as the program puts them there.

Each row of CALLS is one call, with its arguments of exactly the D-Bus
types of its signature (e2elib/bus.py makes them): ones whose arguments
Qt's bridge would read past the end of or convert, whose table or table
cell it would take without looking whether there is one, or that would edit
the locked text box, as a careless or hostile caller makes them, and the
right ones beside them. Each is answered with the D-Bus error named or
with the answer written out, and the program still answers after it (the
window's GetRole). The rows "gdbus introspect" run that
tool on the object, which asks Properties.GetAll for every interface the
object describes; the section list's rows choose entries as an assistive
tool does (Selection.SelectChild), and the text box must follow as it does
a player's choice. Then Alt+C closes the rules window, Alt+C on the title
window quits, and the program ends by itself."""

from e2elib.bus import AS_GET, INTROSPECT, OWN_NAME, Answer, Bus, Error, Fits, Introspected, Shows
from e2elib.keyboard import start_accessibility_bus
from e2elib.session import CAP_RULES, CAP_TITLE

ACC = "org.a11y.atspi.Accessible"
APP = "org.a11y.atspi.Application"
COMPONENT = "org.a11y.atspi.Component"
ACTION = "org.a11y.atspi.Action"
TEXT = "org.a11y.atspi.Text"
EDITABLE = "org.a11y.atspi.EditableText"
VALUE = "org.a11y.atspi.Value"
SELECTION = "org.a11y.atspi.Selection"
TABLE = "org.a11y.atspi.Table"
PROPS = "org.freedesktop.DBus.Properties"

# Words near the start of sections 1 and 3 of the shipped rules file.
SECTION1 = "Vorbix は、コンピューターがこっそり選んだ"
SECTION3 = "五つ目の質問に答えると、"

# The objects: "root" the application, "window" the rules window, "list"
# the section list's list, "entry" its first entry, "text" the text box,
# "close" the close button, "scroll bar" one of the text box's scroll bars.
CALLS = [
    # object, interface, method, signature, arguments, expected
    # Introspection, and GetAll for each interface it names.
    ("root", INTROSPECT, "", "", [], Introspected("interface org.a11y.atspi.Application",
                                                 "readonly s ToolkitName = 'Qt';")),
    ("window", INTROSPECT, "", "", [], Introspected("interface org.a11y.atspi.Accessible",
                                                   "readonly s Name = 'ルールの説明';")),
    ("text", INTROSPECT, "", "", [], Introspected("interface org.a11y.atspi.Text",
                                                 "readonly s Name = 'ルールの説明文';")),
    ("list", INTROSPECT, "", "", [], Introspected("interface org.a11y.atspi.Selection",
                                                 "readonly i NSelectedChildren = 1;")),
    # Properties.GetAll(s), the call of screen readers built on zbus.
    ("window", PROPS, "GetAll", "s", [ACC], Fits({"Name": "ルールの説明", "Description": "",
                                                   "ChildCount": 2, "Parent": "root"})),
    ("text", PROPS, "GetAll", "s", [TEXT], Fits({"CharacterCount": AS_GET, "CaretOffset": 0})),
    ("root", PROPS, "GetAll", "s", [APP], Fits({"ToolkitName": "Qt", "Version": AS_GET, "Id": AS_GET})),
    ("list", PROPS, "GetAll", "s", [SELECTION], Answer(({"NSelectedChildren": 1},))),
    ("text", PROPS, "GetAll", "s", [COMPONENT], Answer(({},))),
    ("text", PROPS, "GetAll", "s", [VALUE], Error("UnknownInterface")),
    ("text", PROPS, "GetAll", "", [], Error("InvalidArgs")),
    ("text", PROPS, "GetAll", "i", [1], Error("InvalidArgs")),
    # Properties.Get and Set.
    ("text", PROPS, "Get", "s", [ACC], Error("InvalidArgs")),
    ("text", PROPS, "Get", "ss", [ACC, "Name"], Answer(("ルールの説明文",))),
    ("text", PROPS, "Get", "ss", [COMPONENT, "AccessibleAtPoint"], Error("UnknownProperty")),
    ("text", PROPS, "Get", "ss", [TEXT, "Text"], Error("UnknownProperty")),
    ("text", PROPS, "Set", "ssv", [ACC, "Name", ("s", "名前")], Error("PropertyReadOnly")),
    ("text", PROPS, "Set", "ss", [ACC, "Name"], Error("InvalidArgs")),
    ("scroll bar", PROPS, "Set", "ssv", [VALUE, "CurrentValue", ("s", "4")], Error("InvalidArgs")),
    # Calls with arguments missing, or of other types.
    ("window", ACC, "GetChildAtIndex", "", [], Error("InvalidArgs")),
    ("window", ACC, "GetChildAtIndex", "s", ["0"], Error("InvalidArgs")),
    ("window", ACC, "GetChildAtIndex", "i", [99], Answer(((OWN_NAME, "/org/a11y/atspi/null"),))),
    ("window", ACC, "GetChildAtIndex", "i", [-7], Answer(((OWN_NAME, "/org/a11y/atspi/null"),))),
    ("text", TEXT, "GetText", "", [], Error("InvalidArgs")),
    ("text", TEXT, "GetText", "i", [0], Error("InvalidArgs")),
    ("text", TEXT, "GetText", "ii", [0, 4], Answer((" 遊び方",))),
    ("text", TEXT, "GetTextAtOffset", "", [], Error("InvalidArgs")),
    ("text", TEXT, "GetTextAtOffset", "i", [0], Error("InvalidArgs")),
    ("text", COMPONENT, "GetExtents", "", [], Error("InvalidArgs")),
    ("text", COMPONENT, "GetExtents", "i", [0], Error("InvalidArgs")),
    ("text", COMPONENT, "Contains", "", [], Error("InvalidArgs")),
    ("text", COMPONENT, "Contains", "ii", [1, 1], Error("InvalidArgs")),
    ("text", COMPONENT, "Contains", "iiu", [-5, -5, 0], Answer((False,))),
    ("close", ACTION, "DoAction", "", [], Error("InvalidArgs")),
    ("close", ACTION, "DoAction", "s", ["0"], Error("InvalidArgs")),
    ("close", ACTION, "GetName", "i", [0], Answer(("Press",))),
    # Cells that are not there, which Qt's bridge takes without looking;
    # and ones that are (the list is one column, its entry 0 selected).
    ("list", TABLE, "GetColumnExtentAt", "ii", [99, 99], Error("InvalidArgs")),
    ("list", TABLE, "GetRowExtentAt", "ii", [3, 1], Error("InvalidArgs")),
    ("list", TABLE, "IsSelected", "ii", [-1, 0], Error("InvalidArgs")),
    ("list", TABLE, "GetIndexAt", "ii", [99, 0], Error("InvalidArgs")),
    ("list", TABLE, "GetRowHeader", "i", [99], Error("InvalidArgs")),
    ("list", TABLE, "GetRowColumnExtentsAtIndex", "i", [99], Error("InvalidArgs")),
    ("list", TABLE, "GetRowExtentAt", "ii", [3, 0], Answer((1,))),
    ("list", TABLE, "IsSelected", "ii", [0, 0], Answer((True,))),
    ("list", TABLE, "IsSelected", "ii", [1, 0], Answer((False,))),
    # The table of an object that has none (an entry of the list), and the
    # text of the locked text box, which Qt's bridge would edit.
    ("entry", PROPS, "Get", "ss", [TABLE, "Caption"], Error("UnknownInterface")),
    ("entry", TABLE, "GetRowDescription", "i", [0], Error("UnknownInterface")),
    ("entry", PROPS, "GetAll", "s", [TABLE], Error("UnknownInterface")),
    ("list", PROPS, "Get", "ss", [TABLE, "NRows"], Answer((7,))),
    ("text", EDITABLE, "DeleteText", "ii", [0, 10], Error("AccessDenied")),
    ("text", EDITABLE, "SetTextContents", "s", ["x"], Error("AccessDenied")),
    ("text", TEXT, "GetText", "ii", [0, 4], Answer((" 遊び方",))),
    # Names that Qt's bridge takes for methods of its own, reading arguments
    # that are not there; and a call that names no interface.
    ("root", APP, "SetId", "", [], Error("UnknownMethod")),
    ("scroll bar", VALUE, "SetCurrentValue", "d", [3.0], Error("UnknownMethod")),
    ("window", None, "GetRole", "", [], Error("UnknownMethod")),
    ("window", ACC, "GetRole", "", [], Answer((23,))),
    # The section list: the choice of an assistive tool is the player's.
    ("list", SELECTION, "SelectChild", "i", [2], Shows(2, SECTION3)),
    ("list", SELECTION, "SelectChild", "s", ["4"], Error("InvalidArgs", shows=(2, SECTION3))),
    ("list", SELECTION, "SelectChild", "x", [2**32 + 1], Error("InvalidArgs", shows=(2, SECTION3))),
    ("list", SELECTION, "SelectChild", "d", [5.9], Error("InvalidArgs", shows=(2, SECTION3))),
    ("list", SELECTION, "SelectChild", "", [], Error("InvalidArgs", shows=(2, SECTION3))),
    ("list", SELECTION, "SelectChild", "i", [99], Answer((False,), shows=(2, SECTION3))),
    ("list", SELECTION, "IsChildSelected", "s", ["zero"], Error("InvalidArgs")),
    ("list", SELECTION, "IsChildSelected", "i", [0], Answer((False,))),
    ("list", SELECTION, "IsChildSelected", "i", [2], Answer((True,))),
    ("list", SELECTION, "GetSelectedChild", "i", [0], Fits("entry 2")),
    ("list", SELECTION, "ClearSelection", "", [], Answer((False,), shows=(2, SECTION3))),
    ("list", SELECTION, "SelectChild", "i", [0], Shows(0, SECTION1)),
]


def run(s):
    start_accessibility_bus(s)
    p = s.start(env={"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
    t = p.window(CAP_TITLE)
    t.activate()
    t.keys("alt+h")
    h = p.window(CAP_RULES)
    bus = Bus(p, CAP_RULES)
    for row in CALLS:
        bus.check(*row)
    s.log(f"{len(CALLS)} calls answered; the program still answers")
    h.activate()
    h.keys("alt+c")
    p.no_window(CAP_RULES, "Alt+C left the rules window open")
    t.activate()
    t.keys("alt+c")
    p.expect_exit()
