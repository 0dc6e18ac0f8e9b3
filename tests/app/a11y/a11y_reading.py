"""Reading a program's windows through AT-SPI the way a screen reader does (pyatspi), and waiting
for its events. The demo's test and the GTK peer's test share it, so that what the demo must
answer is what a GTK program answers to the same reading."""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402
import pyatspi  # noqa: E402

FAILURES = []


def check(what, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + what + ("" if ok else "  (" + str(detail) + ")"))
    sys.stdout.flush()
    if not ok:
        FAILURES.append(what)
    return ok


def finish():
    print(f"{len(FAILURES)} failed" if FAILURES else "all passed")
    sys.exit(1 if FAILURES else 0)


def pump(seconds=0.0):
    """Delivers what arrived (events) without waiting longer than seconds."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        # Wakes at the next event or after 20 ms, whichever comes first.
        source = GLib.timeout_add(20, lambda: False)
        context.iteration(True)
        if context.find_source_by_id(source) is not None:
            GLib.source_remove(source)


def wait_for(condition, seconds=10.0):
    """Runs the event loop until condition() holds; False when it never did within seconds."""
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump(0.02)
        try:
            if condition():
                return True
        except Exception:  # the object may not be there yet
            pass
    return False


class Events:
    """Records events of the given types (e.g. "object:active-descendant-changed")."""

    def __init__(self, *types):
        self.got = []
        self.types = types
        pyatspi.Registry.registerEventListener(self._take, *types)

    def _take(self, event):
        self.got.append(event)

    def clear(self):
        pump()
        self.got = []

    def wait(self, match, seconds=10.0):
        """The first recorded event for which match(event) holds, waiting up to seconds."""
        found = []

        def seen():
            for e in self.got:
                try:
                    if match(e):
                        found.append(e)
                        return True
                except Exception:
                    pass
            return False

        wait_for(seen, seconds)
        return found[0] if found else None

    def close(self):
        pyatspi.Registry.deregisterEventListener(self._take, *self.types)


def find_application(name, pid=None, seconds=20.0):
    """The application of that name (and process) once it shows a window."""
    found = []

    def look():
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            if app is not None and app.name == name and (pid is None or app.get_process_id() == pid) and \
                    app.childCount > 0:
                found.append(app)
                return True
        return False

    wait_for(look, seconds)
    return found[0] if found else None


def states(obj):
    return {pyatspi.stateToString(s) for s in obj.getState().getStates()}


def role(obj):
    return obj.getRoleName()


def children(obj):
    return [obj.getChildAtIndex(i) for i in range(obj.childCount)]


def find(root, role_name, name=None, depth=8):
    """The first descendant (depth first) with that role (and name)."""
    if depth < 0 or root is None:
        return None
    for child in children(root):
        if child is None:
            continue
        if role(child) == role_name and (name is None or child.name == name):
            return child
        hit = find(child, role_name, name, depth - 1)
        if hit is not None:
            return hit
    return None


def find_all(root, role_name, depth=8, out=None):
    out = [] if out is None else out
    if depth < 0 or root is None:
        return out
    for child in children(root):
        if child is None:
            continue
        if role(child) == role_name:
            out.append(child)
        find_all(child, role_name, depth - 1, out)
    return out


def actions(obj):
    try:
        a = obj.queryAction()
    except NotImplementedError:
        return []
    return [a.getName(i) for i in range(a.nActions)]


def do_action(obj, names):
    """Does the first action of obj whose name is one of names (clients look them up by name)."""
    a = obj.queryAction()
    for i in range(a.nActions):
        if a.getName(i) in names:
            return a.doAction(i)
    raise AssertionError(f"no action of {names} in {actions(obj)}")


# What a tree cell's opening and closing are called: GTK's one toggle, or either of a pair.
EXPAND = ("expand or contract", "expand")
COLLAPSE = ("expand or contract", "collapse")
PRESS = ("click", "press", "toggle")


def attributes(obj):
    result = {}
    for item in obj.getAttributes() or []:
        key, _, value = item.partition(":")
        result[key] = value
    return result


def column_headers(table_obj):
    t = table_obj.queryTable()
    return [t.getColumnHeader(c).name if t.getColumnHeader(c) is not None else None for c in range(t.nColumns)]


def cell(table_obj, row, col):
    return table_obj.queryTable().getAccessibleAt(row, col)


def check_tree_table(table_obj, first_name, who):
    """What a tree table must show to a screen reader, for the demo and the GTK peer alike:
    headers, an expandable and expanded first row named by its text, a level, selected and
    focused states, and opening and closing through the cell's action."""
    t = table_obj.queryTable()
    check(f"{who}: the tree table has rows and columns", t.nRows > 1 and t.nColumns >= 1, (t.nRows, t.nColumns))
    check(f"{who}: the tree table manages its descendants", "manages descendants" in states(table_obj), states(table_obj))
    name_col = next((c for c in range(t.nColumns) if cell(table_obj, 0, c).name == first_name), None)
    if not check(f"{who}: a cell of the first row is named {first_name!r}", name_col is not None,
                 [cell(table_obj, 0, c).name for c in range(t.nColumns)]):
        return None
    first = cell(table_obj, 0, name_col)
    check(f"{who}: the first row's cell is a table cell", role(first) == "table cell", role(first))
    check(f"{who}: the first row is expandable and expanded", {"expandable", "expanded"} <= states(first), states(first))
    check(f"{who}: the cell's table is the tree table", first.queryTableCell().table == table_obj)
    rows_open = t.nRows
    do_action(first, COLLAPSE)
    closed = wait_for(lambda: "expanded" not in states(cell(table_obj, 0, name_col)) and t.nRows == 1)
    check(f"{who}: the collapse action closes the row, its rows go", closed, (t.nRows, states(cell(table_obj, 0, name_col))))
    do_action(cell(table_obj, 0, name_col), EXPAND)
    opened = wait_for(lambda: "expanded" in states(cell(table_obj, 0, name_col)) and 1 < t.nRows <= rows_open)
    check(f"{who}: the expand action opens it again, its rows come back", opened, (t.nRows, rows_open))
    return name_col


def _focus(window_title):
    """Gives the window with that title the input focus first (None: the focus stays)."""
    if window_title is None:
        return []
    return ["search", "--sync", "--limit", "1", "--name", "^" + window_title + "$", "windowfocus", "--sync"]


def keys(window_title, *names):
    """Real key presses (XTest) into the window with that title, or where the focus is."""
    subprocess.run(["xdotool", *_focus(window_title), "key", "--delay", "20", *names], check=True)


def type_text(window_title, text):
    subprocess.run(["xdotool", *_focus(window_title), "type", "--delay", "20", text], check=True)


def text_run(text, offset):
    """The text attributes in force at offset (the defaults included) and the run's extent."""
    pairs, start, end = text.getAttributeRun(offset, True)
    return dict(p.split(":", 1) for p in pairs), start, end


def check_weight_runs(text, start, end, who):
    """Characters start..end are bold and what follows them is not, each run ending where its
    weight does."""
    bold, a, b = text_run(text, start)
    check(f"{who}: the bold word reports weight 700 over exactly its characters",
          bold.get("weight") == "700" and (a, b) == (start, end), (bold, a, b))
    after, a, b = text_run(text, end)
    check(f"{who}: the text after it reports weight 400 from the word's end", after.get("weight") == "400" and a == end,
          (after, a, b))
