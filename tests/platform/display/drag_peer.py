#!/usr/bin/python3
"""The other program in native drag-and-drop tests: a GTK 3 window that is
a drag source of file URIs or of text, or a drop target that reports what it
was offered and given. One line per happening on standard output.

  drag_peer.py files X Y PATH...   source of the paths as file URIs
  drag_peer.py text X Y TEXT       source of TEXT, copy or move
  drag_peer.py target X Y TYPE     target asking for TYPE, taking a move
"""
import sys

import gi

gi.require_version("Gtk", "3.0")
gi.require_version("Gdk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402


def say(*words):
    print(" ".join(words), flush=True)


mode, x, y, rest = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4:]
window = Gtk.Window(title="Drag peer")
window.set_default_size(160, 120)
window.move(x, y)
window.connect("destroy", Gtk.main_quit)
area = Gtk.EventBox()
window.add(area)

if mode == "files":
    uris = [p if "://" in p else GLib.filename_to_uri(p, None) for p in rest]
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                         Gdk.DragAction.COPY)
    area.connect("drag-data-get", lambda w, c, data, info, t: data.set_uris(uris))
elif mode == "text":
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY | Gdk.DragAction.MOVE)
    area.drag_source_add_text_targets()
    area.connect("drag-data-get", lambda w, c, data, info, t: data.set_text(rest[0], -1))
else:
    wanted = rest[0]
    area.drag_dest_set(0, [], Gdk.DragAction.COPY | Gdk.DragAction.MOVE)

    def on_motion(widget, context, mx, my, time):
        Gdk.drag_status(context, Gdk.DragAction.MOVE, time)
        return True

    def on_drop(widget, context, dx, dy, time):
        say("offered", *[target.name() for target in context.list_targets()])
        widget.drag_get_data(context, Gdk.Atom.intern(wanted, False), time)
        return True

    def on_received(widget, context, rx, ry, data, info, time):
        text = data.get_text()
        say("received", data.get_data_type().name(), (text or "").encode("utf-8").hex())
        Gtk.drag_finish(context, text is not None, True, time)

    area.connect("drag-motion", on_motion)
    area.connect("drag-drop", on_drop)
    area.connect("drag-data-received", on_received)

area.connect("drag-data-delete", lambda *a: say("delete"))
area.connect("drag-failed", lambda *a: say("failed") or False)
area.connect("drag-end", lambda *a: say("end"))


def report_ready():
    _, ox, oy = area.get_window().get_origin()
    say("ready", str(ox), str(oy))
    return False


window.connect("map-event", lambda *a: GLib.timeout_add(300, report_ready) and False)
window.show_all()
Gtk.main()
