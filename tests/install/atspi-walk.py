#!/usr/bin/python3
"""Walks the running Korvalen through AT-SPI: every tool-bar and palette
button must be found by its name, both files given on the command line must
show as windows, and "New Script Project" must open its dialog when pressed
through the accessibility action."""
import sys
import time

import pyatspi
from gi.repository import GLib

failures = []


def check(ok, what):
    print(("ok: " if ok else "FAIL: ") + what)
    if not ok:
        failures.append(what)


def find_app(timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and (app.name or "").lower() == "korvalen":
                return app
        time.sleep(0.3)
    return None


def walk(node, depth=0):
    yield node, depth
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def wait_for(app, role, name, timeout=10):
    end = time.time() + timeout
    while time.time() < end:
        for node, _ in walk(app):
            if node.getRoleName() == role and node.name == name:
                return node
        time.sleep(0.3)
    return None


def press(node):
    """Does the node's press action. A command that opens a modal dialog
    answers only once the dialog closes, so a missing reply is not a failure:
    the caller looks for what the press should have shown."""
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    index = 0
    for wanted in ("press", "click", "activate", "Press", "Click"):
        if wanted in names:
            index = names.index(wanted)
            break
    try:
        action.doAction(index)
    except GLib.GError as e:
        print("  (no reply to %r: %s)" % (names[index] if names else index, e.message.split(":")[0]))
    return names


app = find_app()
if app is None:
    print("FAIL: no application named Korvalen on the accessibility bus")
    sys.exit(1)
print("application:", app.name)
if "--tree" in sys.argv:
    for node, depth in walk(app):
        print("  " * depth + "%s %r" % (node.getRoleName(), node.name))

# The tool bars and palettes, each button by name.
bars = {}
for node, _ in walk(app):
    if node.getRoleName() == "tool bar":
        buttons = []
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            # Palette buttons stay pressed: Qt gives them the check box role.
            if child is not None and child.getRoleName() in ("push button", "toggle button", "check box") \
                    and child.name != "More Buttons":
                buttons.append((child.getRoleName(), child.name))
        bars[node.name] = buttons
        print("tool bar %r: %s" % (node.name, buttons))

expected = {
    "Main Tool Bar": ["New Report", "Open Report", "Close Application"],
    "Edit Tool Bar": ["Save Source", "Print Source", "Find"],
    "Project Palette": ["Arrow", "Screen", "Screen Dialog", "Function"],
    "Text Screen Palette": ["Arrow", "Label", "Read Field"],
    "Dialog Screen Palette": ["Arrow", "Menu Dialog", "Check List Dialog", "Radio List Dialog",
                              "Text Box Dialog", "Yes/No Dialog", "Message Dialog", "Info Box",
                              "Gauge Dialog", "Input Box Dialog", "Password Box Dialog", "Form Dialog",
                              "Password Form Dialog", "Mixed Form Dialog", "Pause Dialog",
                              "Build List Dialog", "Tree View Dialog", "Input Menu Dialog",
                              "Edit Box Dialog", "More Widgets: Calendar Dialog"],
}
for bar, names in expected.items():
    found = [name for _, name in bars.get(bar, [])]
    check(found == names, "%s buttons %s" % (bar, found))

unnamed = [(node.name, child.getRoleName())
           for node, _ in walk(app) if node.getRoleName() == "tool bar"
           for child in (node.getChildAtIndex(i) for i in range(node.childCount))
           if child is not None and child.getRoleName() in ("push button", "toggle button", "check box")
           and not child.name]
check(not unnamed, "no tool-bar button without a name %s" % unnamed)

# The diagram's boxes as named objects; pressing one selects it.
boxes = {node.name: node for node, _ in walk(app) if node.getRoleName() == "image"}
print("diagram objects:", sorted(boxes))
check({"__MainTable", "ScreenPP1", "FunctionPP1"} <= set(boxes), "the boxes of a.krv are named objects")
if "FunctionPP1" in boxes:
    box = boxes["FunctionPP1"]
    press(box)
    time.sleep(0.5)
    check(box.getState().contains(pyatspi.STATE_SELECTED), "pressing the box FunctionPP1 selected it")

# The two files given on the command line, one window each.
frames = [node.name for node, depth in walk(app) if node.getRoleName() == "frame" and depth > 1]
print("child windows:", frames)
check(any(f.endswith("a.krv") for f in frames) and any(f.endswith("b.krv") for f in frames),
      "a.krv and b.sh each opened a window")

# File > New Script Project through its accessibility action.
item = wait_for(app, "menu item", "New Script Project")
check(item is not None, "menu item New Script Project found")
if item is not None:
    names = press(item)
    print("actions of the menu item:", names)
    dialog = wait_for(app, "dialog", "New Script Project")
    check(dialog is not None, "pressing it opened the New Script Project dialog")
    if dialog is not None:
        controls = [(n.getRoleName(), n.name) for n, _ in walk(dialog)
                    if n.getRoleName() in ("push button", "text", "check box", "combo box")]
        print("dialog controls:", controls)
        check(all(name for _, name in controls), "every control of the dialog is named")
        cancel = [n for n, _ in walk(dialog) if n.getRoleName() == "push button" and n.name == "Cancel"]
        if cancel:
            press(cancel[0])

sys.exit(1 if failures else 0)
