"""The demo's real window read through AT-SPI as a screen reader reads it: every control of the
main window and of the dialogs by role, name and state, the tree table's headers, rows and cells,
opening and closing through the cells' actions, focus and active-descendant events following real
key presses, and the cell editor's text and caret. Run inside tests/app/a11y/a11y-session on a
virtual X server (see tests/app/CMakeLists.txt):  demo_a11y_test.py TDGDEMO"""
import os
import subprocess
import sys

import pyatspi

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from a11y_reading import (COLLAPSE, EXPAND, Events, attributes, cell, check, check_tree_table,  # noqa: E402
                          column_headers, do_action, find, find_all, find_application, finish, keys,
                          role, states, text_run, type_text, wait_for)

TITLE = "TTreeDrawGrid Demo"
HEADERS = ["", "Tree", "String", "Numeric", "Logical", "Date", "Colour"]


def main_window(app):
    frame = find(app, "frame", TITLE, 1)
    if not check("the main window is a frame named by its caption", frame is not None):
        return None
    check("the main window is active and showing", wait_for(lambda: {"active", "showing"} <= states(frame)),
          states(frame))
    panels = [p.name for p in find_all(frame, "panel")]
    check("the group boxes are panels named by their captions",
          {"Hiding:", "Marking:", "Items Management:", "Tree Layout:"} <= set(panels), panels)
    buttons = {b.name: b for b in find_all(frame, "push button")}
    for name in ["Hide Item", "Unhide Item", "Mark Subtree", "Unmark Subtree", "Add Item", "Remove Subtree",
                 "Move Item Up", "Move Item Down"]:
        b = buttons.get(name)
        check(f"push button {name!r}: enabled, focusable, showing, pressed by 'press'",
              b is not None and {"enabled", "sensitive", "focusable", "showing"} <= states(b) and
              b.queryAction().getName(0) == "press", None if b is None else (states(b), b.queryAction().getName(0)))
    labels = [l.name for l in find_all(frame, "label")]
    check("the labels are labels named by their captions",
          {"Tree Level Margin:", "Fixed Columns:", "Fix. Sel. Columns:"} <= set(labels), labels)
    boxes = {b.name: b for b in find_all(frame, "check box")}
    check("the five check boxes are there by caption",
          {"Show Tree Signs", "New style tree signs", "Show Hidden Items", "Show Tree Lines", "Show Grid Lines"}
          <= set(boxes), list(boxes))
    lines = boxes.get("Show Tree Lines")
    if lines is not None:
        was = "checked" in states(lines)
        events = EVENTS
        events.clear()
        do_action(lines, ["toggle"])
        got = events.wait(lambda e: e.source == lines and bool(e.detail1) == (not was))
        check("toggling a check box through its action announces the checked change", got is not None)
        check("... and its state follows", ("checked" in states(lines)) == (not was), states(lines))
        do_action(lines, ["toggle"])
        wait_for(lambda: ("checked" in states(lines)) == was)
    spins = {s.name: s for s in find_all(frame, "spin button")}
    fixed = spins.get("Fixed Columns:")
    check("the spin edits are spin buttons named by their labels",
          fixed is not None and "Fix. Sel. Columns:" in spins, list(spins))
    if fixed is not None:
        check("a spin button's value is its number", fixed.queryValue().currentValue == float(fixed.queryText().getText(0, -1)),
              (fixed.queryValue().currentValue, fixed.queryText().getText(0, -1)))
        labelled = [r.getTarget(0).name for r in fixed.getRelationSet() if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        check("a spin button is labelled by its label", labelled == ["Fixed Columns:"], labelled)
    bar = find(frame, "scroll bar", "Tree Level Margin:")
    check("the scroll bar is named by its label and has a value in its range",
          bar is not None and bar.queryValue().minimumValue <= bar.queryValue().currentValue <= bar.queryValue().maximumValue)
    return frame


def tree_table(frame):
    table = find(frame, "tree table")
    if not check("the tree grid is a tree table", table is not None):
        return None, None
    check("the tree table's headers are the columns' captions", column_headers(table) == HEADERS, column_headers(table))
    check("the tree table has the model's columns", table.queryTable().nColumns == len(HEADERS))
    t = table.queryTable()
    check("only the rows on the screen are children", 0 < table.childCount < t.nRows * t.nColumns,
          (table.childCount, t.nRows))
    name_col = check_tree_table(table, "Root Item", "demo")
    if name_col is None:
        return table, None
    child = cell(table, 1, name_col)
    check("a row's level is its depth in the tree", attributes(cell(table, 0, name_col)).get("level") == "0" and
          attributes(child).get("level") == "1", (attributes(cell(table, 0, name_col)), attributes(child)))
    parents = [r.getTarget(0) for r in child.getRelationSet() if r.getRelationType() == pyatspi.RELATION_NODE_CHILD_OF]
    check("a row's tree cell is a node child of its parent row's", parents == [cell(table, 0, name_col)],
          [p.name for p in parents])
    marking = cell(table, 0, 0)
    check("the marking column's cells are checkable", "checkable" in states(marking), states(marking))
    # Closing a row changes the model: the rows below it go.
    rows = t.nRows
    do_action(child, COLLAPSE) if "expanded" in states(child) else do_action(child, EXPAND)
    check("a row's action opens or closes it in the model", wait_for(lambda: t.nRows != rows), (t.nRows, rows))
    do_action(cell(table, 1, name_col), EXPAND if t.nRows < rows else COLLAPSE)
    wait_for(lambda: t.nRows == rows)
    return table, name_col


def keyboard(table, name_col):
    """Real key presses move the current cell; the reader hears of it."""
    table.queryComponent().grabFocus()
    check("the tree table takes the focus", wait_for(lambda: "focused" in states(table)), states(table))
    cell(table, 0, name_col).queryComponent().grabFocus()
    wait_for(lambda: "focused" in states(cell(table, 0, name_col)))
    events = EVENTS
    events.clear()
    keys(None, "Down")
    moved = events.wait(lambda e: e.type.startswith("object:active-descendant-changed") and e.source == table)
    if check("Down announces the active descendant", moved is not None):
        d = moved.any_data
        check("the active descendant is the next row's cell, focused",
              d.queryTableCell().position[0] == 1 and "focused" in states(d) and d.name == cell(table, 1, name_col).name,
              (d.queryTableCell().position, states(d), d.name))
    # Closing the root with the numeric pad's minus leaves one row and says the view changed.
    keys(None, "Up", "KP_Subtract")
    shown = events.wait(lambda e: e.type == "object:visible-data-changed" and e.source == table)
    check("closing a row by key announces changed visible data", shown is not None)
    check("... and leaves the root's row alone", wait_for(lambda: table.queryTable().nRows == 1),
          table.queryTable().nRows)
    keys(None, "KP_Add")
    wait_for(lambda: table.queryTable().nRows > 1)
    # The fixed column heads the rows.
    header = table.queryTable().getRowHeader(1)
    check("a row's header is its fixed column's cell", header is not None and header == cell(table, 1, 0) and
          table.queryTable().getRowDescription(1) == header.name, None if header is None else header.name)
    events.clear()
    keys(None, "Tab")
    left = events.wait(lambda e: e.type == "object:state-changed:focused" and e.detail1 == 1 and e.source != table)
    check("Tab moves the focus to the next control, announced", left is not None and "focused" in states(left.source),
          None if left is None else (role(left.source), left.source.name))
    keys(None, "shift+Tab")
    check("Shift+Tab brings it back to the tree table", wait_for(lambda: "focused" in states(table)))


def editor(table, name_col):
    """The cell editor (the rich edit) reads as text with its caret, and typing is announced."""
    target = cell(table, 1, name_col)
    name = target.name
    target.queryComponent().grabFocus()
    wait_for(lambda: "focused" in states(cell(table, 1, name_col)))
    events = EVENTS
    events.clear()
    keys(None, "F2")
    got = events.wait(lambda e: e.detail1 == 1 and role(e.source) == "text" and "focused" in states(e.source))
    if not check("F2 focuses the cell editor's text", got is not None):
        return
    text = got.source.queryText()
    check("the editor's text is the cell's text", text.getText(0, -1) == name, (text.getText(0, -1), name))
    check("the editor's text is editable", "editable" in states(got.source), states(got.source))
    events.clear()
    keys(None, "Home")
    check("Home moves the caret to the start, announced",
          events.wait(lambda e: e.type == "object:text-caret-moved" and e.detail1 == 0) is not None and
          text.caretOffset == 0, text.caretOffset)
    keys(None, "End")
    check("End moves the caret to the end, announced",
          events.wait(lambda e: e.type == "object:text-caret-moved" and e.detail1 == len(name)) is not None and
          text.caretOffset == len(name), text.caretOffset)
    type_text(None, "Z")
    inserted = events.wait(lambda e: e.type == "object:text-changed:insert" and e.any_data == "Z")
    check("typing announces the inserted text at the caret", inserted is not None and inserted.detail1 == len(name),
          None if inserted is None else inserted.detail1)
    check("... and the text and caret follow", text.getText(0, -1) == name + "Z" and text.caretOffset == len(name) + 1,
          (text.getText(0, -1), text.caretOffset))
    # The cell's editor shows plain text: one run in its font, the default's.
    run, start, end = text_run(text, 1)
    default = dict(p.split(":", 1) for p in text.getDefaultAttributes().split(";") if p)
    check("the editor's text is one run of regular weight in its font, the default one",
          (start, end) == (0, len(name) + 1) and run.get("weight") == "400" and run.get("style") == "normal" and
          run.get("family-name") and run.get("family-name") == default.get("family-name") and
          int(run.get("size", "0")) > 0, (run, start, end, default))
    keys(None, "Escape")
    check("Escape leaves the cell as it was", wait_for(lambda: "focused" in states(table) and
                                                       cell(table, 1, name_col).name == name))


def open_editor():
    """F2 on the current cell; true once the editor has the focus."""
    EVENTS.clear()
    keys(None, "F2")
    return EVENTS.wait(lambda e: e.type == "object:state-changed:focused" and e.detail1 == 1 and
                       role(e.source) not in ("tree table", "table cell")) is not None


def dialog(app, role_name, opener, who):
    """Opens a dialog with the key sequence opener on the main window; the dialog's object.
    An opener starting with "editor" opens the cell's editor first and sends the rest there."""
    if opener[0] == "editor":
        check(f"{who}: the cell's editor opens", open_editor())
        opener = opener[1:]
    keys(None, *opener)
    found = []
    wait_for(lambda: found.append(find(app, role_name, None, 1)) or found[-1] is not None)
    d = found[-1] if found else None
    check(f"{who} opens as a {role_name} of the application", d is not None)
    return d


def visible_leaf(table):
    """A row of a leaf, opening the first closed folders through their actions until one shows."""
    tree = HEADERS.index("Tree")
    for _ in range(12):
        rows = table.queryTable().nRows
        for r in range(1, rows):
            if "expandable" not in states(cell(table, r, tree)):
                return r
        closed = next(r for r in range(rows) if "expanded" not in states(cell(table, r, tree)))
        do_action(cell(table, closed, tree), EXPAND)
        wait_for(lambda: table.queryTable().nRows > rows)
    raise AssertionError("no leaf comes into view")


def set_colour_dialog(app, table):
    leaf, colour = visible_leaf(table), HEADERS.index("Colour")
    cell(table, leaf, colour).queryComponent().grabFocus()
    wait_for(lambda: "focused" in states(cell(table, leaf, colour)))
    col = dialog(app, "dialog", ["editor", "alt+Return"], "the Set Colour dialog")
    if col is None:
        return
    check("the Set Colour dialog is named by its caption", col.name == "Set Colour", col.name)
    grid = find(col, "table")
    if check("the colour grid is a table", grid is not None):
        cells = find_all(grid, "table cell")
        check("it has 16 cells named by their colours", len(cells) == 16 and {"Black", "White", "Red"} <=
              {c.name for c in cells}, [c.name for c in cells])
        check("the foreground colour is marked", any(c.description.startswith("foreground") for c in cells),
              [c.description for c in cells])
    check("the dialog's buttons are named", {"OK", "Cancel"} <= {b.name for b in find_all(col, "push button")})
    keys(None, "Escape")
    check("Escape closes the Set Colour dialog", wait_for(lambda: find(app, "dialog", None, 1) is None))


def set_date_dialog(app, table):
    leaf, date = visible_leaf(table), HEADERS.index("Date")
    cell(table, leaf, date).queryComponent().grabFocus()
    wait_for(lambda: "focused" in states(cell(table, leaf, date)))
    day = dialog(app, "dialog", ["editor", "alt+Return"], "the Set Date dialog")
    if day is None:
        return
    check("the Set Date dialog is named by its caption", day.name == "Set Date", day.name)
    calendar = find(day, "calendar")
    if check("the day grid is a calendar table", calendar is not None):
        names = column_headers(calendar)
        check("its headers are the seven day names", len(names) == 7 and all(names), names)
        selected = [c for c in find_all(calendar, "table cell") if "selected" in states(c)]
        check("one day is selected, named by its number", len(selected) == 1 and selected[0].name.isdigit(),
              [c.name for c in selected])
    check("the dialog's buttons are named", {"OK", "Cancel"} <= {b.name for b in find_all(day, "push button")})
    keys(None, "Escape")
    check("Escape closes the Set Date dialog", wait_for(lambda: find(app, "dialog", None, 1) is None))


def logical_drop_down(app, table):
    """The Logical editor's list, dropped with Alt+Down, is a window with its items; the highlighted
    one has the focus as the keys move it."""
    leaf, logical = visible_leaf(table), HEADERS.index("Logical")
    cell(table, leaf, logical).queryComponent().grabFocus()
    wait_for(lambda: "focused" in states(cell(table, leaf, logical)))
    check("the Logical editor opens", open_editor())
    EVENTS.clear()
    keys(None, "alt+Down")
    got = EVENTS.wait(lambda e: e.type == "object:state-changed:focused" and e.detail1 == 1 and
                      role(e.source) == "list item")
    window = find(app, "window", None, 1)
    if not check("Alt+Down opens the list as a window of the application, its highlighted item focused",
                 got is not None and window is not None):
        return
    items = find_all(window, "list item")
    check("the window holds a list with the items", find(window, "list") is not None and
          [i.name for i in items] == ["Yes", "No"], [i.name for i in items])
    selected = [i for i in items if "selected" in states(i)]
    check("the chosen item is selected and is the one focused", len(selected) == 1 and selected[0] == got.source,
          ([i.name for i in selected], got.source.name))
    other = next(i for i in items if i != got.source)
    EVENTS.clear()
    keys(None, "Down" if got.source.name == "Yes" else "Up")
    moved = EVENTS.wait(lambda e: e.type == "object:state-changed:focused" and e.detail1 == 1 and e.source == other)
    check("a key moves the focus to the next item, announced", moved is not None and "focused" in states(other))
    keys(None, "Escape")
    check("Escape closes the list's window", wait_for(lambda: find(app, "window", None, 1) is None))
    keys(None, "Escape")
    check("Escape leaves the cell", wait_for(lambda: "focused" in states(table)))


def message_box(app, table):
    """The numeric value of a folder may not be edited: a message box says so."""
    numeric = HEADERS.index("Numeric")
    cell(table, 0, numeric).queryComponent().grabFocus()
    wait_for(lambda: "focused" in states(cell(table, 0, numeric)))
    alert = dialog(app, "alert", ["F2"], "the message box")
    if alert is None:
        return
    check("the message box tells its message", "leaf item only" in alert.description, alert.description)
    check("the message box has its OK button", find(alert, "push button", "OK") is not None)
    check("the message box's message is a label", any("leaf item only" in l.name for l in find_all(alert, "label")))
    keys(None, "Return")
    check("Return closes the message box", wait_for(lambda: find(app, "alert", None, 1) is None))


# Listening from the start: an application learns of new listeners only a while later.
EVENTS = None


def run_demo(steps):
    """Starts the demo, runs steps(app) and ends it. Keys go where the input focus is: the demo's
    window is active from the start (checked), and its dialogs take the focus as they open."""
    demo = subprocess.Popen([sys.argv[1], "--no-state"], env=dict(os.environ, TDG_BACKEND="sdl"))
    try:
        app = find_application(TITLE, demo.pid)
        if check("the demo is on the desktop as an application", app is not None):
            steps(app)
    finally:
        demo.terminate()
        demo.wait()


def whole_window(app):
    check("the application is the demo's toolkit", app.get_toolkit_name() == "TDG")
    frame = main_window(app)
    if frame is None:
        return
    table, name_col = tree_table(frame)
    if name_col is None:
        return
    keyboard(table, name_col)
    editor(table, name_col)
    for dialog_test in (set_date_dialog, set_colour_dialog, logical_drop_down, message_box):
        dialog_test(app, table)


def main():
    global EVENTS
    EVENTS = Events("object:state-changed", "object:active-descendant-changed", "object:visible-data-changed",
                    "object:text-changed", "object:text-caret-moved", "focus:")
    run_demo(whole_window)


if __name__ == "__main__":
    main()
    finish()
