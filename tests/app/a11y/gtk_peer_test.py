"""The reading the demo's accessibility test relies on, applied to a small GTK 3 window with the
same kinds of controls: what passes here is what AT-SPI clients get from a toolkit they know.
Run inside tests/app/a11y/a11y-session on a virtual X server (see tests/app/CMakeLists.txt)."""
import os
import subprocess
import sys

WINDOW = """
import gi
gi.require_version("Gtk", "3.0")
from gi.repository import GLib, Gtk
GLib.set_prgname("gtk-peer")
window = Gtk.Window(title="GTK Peer")
box = Gtk.Box(orientation=Gtk.Orientation.VERTICAL)
window.add(box)
store = Gtk.TreeStore(str, str)
root = store.append(None, ["Root Item", "1"])
for i in range(3):
    store.append(root, [f"Item {i}", str(i)])
view = Gtk.TreeView(model=store)
for i, title in enumerate(["Tree", "Numeric"]):
    view.append_column(Gtk.TreeViewColumn(title, Gtk.CellRendererText(), text=i))
view.expand_all()
box.add(view)
box.add(Gtk.Button(label="Hide Item"))
check = Gtk.CheckButton(label="Show Tree Lines")
check.set_active(True)
box.add(check)
spin = Gtk.SpinButton.new_with_range(0, 10, 1)
spin.set_value(3)
box.add(spin)
text = Gtk.TextView()
buffer = text.get_buffer()
buffer.set_text("plain bold rest")
bold = buffer.create_tag("bold", weight=700)
buffer.apply_tag(bold, buffer.get_iter_at_offset(6), buffer.get_iter_at_offset(10))
box.add(text)
window.connect("destroy", Gtk.main_quit)
window.show_all()
view.grab_focus()
Gtk.main()
"""

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from a11y_reading import (PRESS, Events, check, check_tree_table, check_weight_runs, column_headers,  # noqa: E402
                          find, find_application, finish, keys, role, states)


def main():
    peer = subprocess.Popen([sys.executable, "-c", WINDOW])
    try:
        app = find_application("gtk-peer")
        if not check("gtk: the window's application is on the desktop", app is not None):
            return
        frame = find(app, "frame", "GTK Peer", 1)
        check("gtk: the window is a frame named by its title", frame is not None)
        table = find(frame, "tree table")
        if check("gtk: the tree view is a tree table", table is not None):
            check("gtk: the tree table's headers are the column titles", column_headers(table) == ["Tree", "Numeric"],
                  column_headers(table))
            check_tree_table(table, "Root Item", "gtk")
        button = find(frame, "push button", "Hide Item")
        check("gtk: a push button is named by its caption", button is not None)
        if button is not None:
            check("gtk: the button's first action presses it", button.queryAction().getName(0) in PRESS,
                  button.queryAction().getName(0))
        box = find(frame, "check box", "Show Tree Lines")
        check("gtk: a check box is named by its caption, checked", box is not None and "checked" in states(box))
        spin = find(frame, "spin button")
        check("gtk: a spin button has its value", spin is not None and spin.queryValue().currentValue == 3)
        text = find(frame, "text")
        if check("gtk: a text view is text", text is not None):
            check_weight_runs(text.queryText(), 6, 10, "gtk")
        # A real key in the tree view moves the active descendant to the next row's cell.
        events = Events("object:active-descendant-changed")
        events.clear()
        keys("GTK Peer", "Down")
        moved = events.wait(lambda e: e.source == table and e.any_data is not None)
        check("gtk: Down announces the next cell as the active descendant", moved is not None)
        if moved is not None:
            cell = moved.any_data
            check("gtk: the active descendant is a table cell", role(cell) == "table cell", role(cell))
        events.close()
    finally:
        peer.terminate()
        peer.wait()


main()
finish()
