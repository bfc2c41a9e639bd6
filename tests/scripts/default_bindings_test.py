#!/usr/bin/env python3
"""The shipped keymaps, mousemaps and menus name commands the sources build
(or ones in the table of commands still to come), and no two key bindings of
one keymap share keys and context, nor does a key sequence hide a longer one
that starts with it under the same context.

    tests/scripts/default_bindings_test.py SOURCE-ROOT
"""

import glob
import json
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from default_settings_test import strip_comments  # noqa: E402

FOLDERS = ["app", "ui", "tandril", "plugin"]
# The text commands' table rows, commands naming themselves, and commands
# given their name when made.
DEFINITIONS = [
    re.compile(r"^\s*\{\"([a-z_]+)\", *(?:true|false), *(?:make|bind)<"),
    re.compile(r"name\(\) const(?: override)? \{ return \"([a-z_]+)\""),
    re.compile(r"push_back\(new [a-z_]+\([^;]*?\"([a-z_]+)\""),
]

# Bound or in a menu, built by the window and application issues still open.
PENDING = {
    "new_file", "prompt_open_file", "reopen_last_file", "save", "prompt_save_as", "save_all", "new_window",
    "close_window", "close_file", "close_all", "exit", "find_under_expand", "show_panel", "hide_panel",
    "find_next", "find_prev", "show_overlay", "hide_overlay", "toggle_side_bar", "toggle_status_bar",
    "toggle_menu", "toggle_full_screen", "build", "set_build_system", "new_build_system",
    "increase_font_size", "decrease_font_size",
    "prev_view", "next_view", "select_by_index", "set_layout", "goto_definition", "jump_back", "jump_forward",
    "edit_settings", "show_about_window", "show_character_viewer",
    # Text commands of the Default package's plug-ins, still to be written.
    "toggle_comment", "upper_case", "lower_case", "insert_best_completion", "set_mark",
}


def known_commands(root):
    names = set()
    for folder in FOLDERS:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if not name.endswith((".cc", ".h")):
                    continue
                with open(os.path.join(base, name), encoding="utf-8", errors="replace") as f:
                    for line in f:
                        for pattern in DEFINITIONS:
                            names.update(pattern.findall(line))
    return names


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.loads(strip_comments(f.read()))


def menu_commands(items, out):
    for item in items:
        command = item.get("command")
        # "$name" items stand for generated lists, not commands.
        if command and not command.startswith("$"):
            out.append(command)
        menu_commands(item.get("children", []), out)


def context_key(binding):
    return json.dumps(binding.get("context", []), sort_keys=True)


def collisions(bindings):
    """Pairs of bindings where one can never fire because of the other."""
    found = []
    for i, a in enumerate(bindings):
        for b in bindings[i + 1:]:
            if context_key(a) != context_key(b):
                continue
            ka, kb = a["keys"], b["keys"]
            shorter, longer = (ka, kb) if len(ka) <= len(kb) else (kb, ka)
            if longer[:len(shorter)] == shorter:
                found.append((a, b))
    return found


def main():
    root = os.path.abspath(sys.argv[1])
    folder = os.path.join(root, "packages", "Default")
    known = known_commands(root)
    failures = []
    if not {"copy", "move", "scroll_drag", "drag_select"} <= known:
        failures.append("the command scan misses built-in commands: %s" % sorted(known)[:20])

    probe = [{"keys": ["ctrl+k"], "command": "a"}, {"keys": ["ctrl+k", "ctrl+b"], "command": "b"},
             {"keys": ["ctrl+k"], "command": "c", "context": [{"key": "num_selections", "operand": 2}]},
             {"keys": ["ctrl+j"], "command": "d"}, {"keys": ["ctrl+j"], "command": "e"}]
    if [(a["command"], b["command"]) for a, b in collisions(probe)] != [("a", "b"), ("d", "e")]:
        failures.append("the collision check misreads its probe")

    named = []  # (file, command)
    for path in sorted(glob.glob(os.path.join(folder, "*.corvane-keymap"))):
        bindings = load(path)
        for b in bindings:
            named.append((os.path.basename(path), b["command"]))
        for a, b in collisions(bindings):
            failures.append("%s: %s (%s) and %s (%s) collide" % (
                os.path.basename(path), "+".join(a["keys"]), a["command"], "+".join(b["keys"]), b["command"]))
    for path in sorted(glob.glob(os.path.join(folder, "*.corvane-mousemap"))):
        for b in load(path):
            for field in ("press_command", "command"):
                if field in b:
                    named.append((os.path.basename(path), b[field]))
    for path in sorted(glob.glob(os.path.join(folder, "*.corvane-menu"))):
        commands = []
        menu_commands(load(path), commands)
        named.extend((os.path.basename(path), c) for c in commands)

    for name, command in named:
        if command not in known and command not in PENDING:
            failures.append("%s names %s, which no source defines" % (name, command))
    used = {command for _, command in named}
    for command in sorted(PENDING):
        if command in known:
            failures.append("%s is built now: take it out of the pending table" % command)
        elif command not in used:
            failures.append("%s is pending but nothing names it" % command)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
