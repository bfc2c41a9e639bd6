"""Every sheet of a session file as Python's json reads it, a line each:
its file's leaf name, its stored text ("-" when none) and whether it has
undo history. With "files", the file history's leaf names follow; with
"whole", the whole
session follows, as two quits should write it alike: without its ids and
the selections each undo step encodes for the views of the moment, which
are remade with the views.

    session_sheets.py SESSION [files | whole]
"""

import json
import os
import sys

s = json.load(open(sys.argv[1]))
for w in s["windows"]:
    buffers = w.get("buffers", [])
    for g in w.get("groups", []):
        for sheet in g["sheets"]:
            b = buffers[sheet["buffer"]]
            print("%s|%s|%s" % (os.path.basename(b.get("file", "")), b.get("contents", "-"),
                                "undo" if b.get("undo_stack") else "no undo"))
if sys.argv[2:] == ["files"]:
    print("files: " + " ".join(os.path.basename(f) for f in s.get("file_history", [])))
if sys.argv[2:] == ["whole"]:
    s.pop("last_window_id", None)
    for w in s["windows"]:
        w.pop("window_id", None)
        for b in w.get("buffers", []):
            for stack in ("undo_stack", "redo_stack"):
                b[stack] = [step[:4] for step in b.get(stack, [])]
    print(json.dumps(s, sort_keys=True))
