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
TABLE = os.path.join("tandril", "text", "view", "commands", "create_commands.cc")
# The text commands' table rows: a class made, or a function bound, which takes no arguments.
TABLE_ROW = re.compile(r"^\s*\{\"([a-z_]+)\", *(?:true|false), *(?:make<([A-Za-z_]+)>|([a-z_]+))")
# Commands naming themselves, and commands given their name when made.
NAMES_ITSELF = re.compile(r"name\(\) const(?: override)? \{ return \"([a-z_]+)\"")
NAMED_WHEN_MADE = re.compile(r"(?:push_back\(new [a-z_]+|make_unique<[a-z_]+>|return new bound_command)\([^;]*?\"([a-z_]+)\"")
# Files whose commands are rows of a table, and the form of a row's start.
COMMAND_TABLES = {os.path.join("app", "find", "find_commands.cc"): re.compile(r"^\s*\{\"([a-z_]+)\", r::", re.M)}
CLASS = re.compile(r"^(?:class|struct) ([A-Za-z_]+)\b(?!;)")
LITERAL = re.compile(r"\"((?:[^\"\\]|\\.)*)\"")
# Arguments whose values are free text, not words the command knows.
FREE_TEXT = {"characters", "contents", "dir", "file", "text", "snippet"}
# Arguments naming a setting.
SETTING_NAME = {"setting"}
# Arguments whose values a helper outside the commands' files reads: the
# names it knows are that file's literals.
VALUE_SOURCES = {"encoding": os.path.join("core", "text_encoding.cc"), "type": os.path.join("core", "line_ending.cc")}


class Sources:
    """Every source file's text, and what defines each command."""

    def __init__(self, root):
        self.root = root
        self.texts = {}
        for folder in FOLDERS:
            for base, _, files in os.walk(os.path.join(root, folder)):
                for name in files:
                    if name.endswith((".cc", ".h")):
                        path = os.path.join(base, name)
                        with open(path, encoding="utf-8", errors="replace") as f:
                            self.texts[os.path.relpath(path, root)] = f.read()
        # command -> set of class names, or None for a command without arguments.
        self.classes = {}
        # command -> files that define it directly.
        self.files = {}
        for line in self.texts.get(TABLE, "").splitlines():
            row = TABLE_ROW.match(line)
            if row:
                name, made, bound = row.groups()
                if made:
                    self.classes.setdefault(name, set()).add(made)
                elif bound != "nullptr":
                    self.classes.setdefault(name, None)
        for path, text in self.texts.items():
            current = None
            for line in text.splitlines():
                declared = CLASS.match(line.strip())
                if declared:
                    current = declared.group(1)
                for name in NAMES_ITSELF.findall(line):
                    self.files.setdefault(name, set()).add(path)
                    if current and self.classes.get(name, set()) is not None:
                        self.classes.setdefault(name, set()).add(current)
                for name in NAMED_WHEN_MADE.findall(line):
                    self.files.setdefault(name, set()).add(path)
        for path, row in COMMAND_TABLES.items():
            for name in row.findall(self.texts.get(path, "")):
                self.files.setdefault(name, set()).add(path)

    def value_words(self, key):
        """The literals of the file that reads the values of `key`, if any."""
        if key not in VALUE_SOURCES:
            return set()
        with open(os.path.join(self.root, VALUE_SOURCES[key]), encoding="utf-8") as f:
            return set(LITERAL.findall(f.read()))

    def known(self):
        return set(self.classes) | set(self.files)

    def takes_arguments(self, command):
        return self.classes.get(command, set()) is not None or command in self.files

    def literals(self, command):
        """The string literals of the files that define and run the command."""
        paths = set(self.files.get(command, set()))
        for name in self.classes.get(command) or ():
            declared = re.compile(r"^(?:class|struct) %s\b(?!;)" % name, re.M)
            for path, text in self.texts.items():
                if declared.search(text) or (name + "::") in text:
                    paths.add(path)
        for path in list(paths):
            twin = os.path.splitext(path)[0] + (".cc" if path.endswith(".h") else ".h")
            if twin in self.texts:
                paths.add(twin)
        found = set()
        for path in paths:
            found.update(LITERAL.findall(self.texts[path]))
        return found


def argument_faults(sources, command, args, settings):
    if not args:
        return []
    if not sources.takes_arguments(command):
        return ["%s takes no arguments" % command]
    words = sources.literals(command)
    faults = []
    for key, v in sorted(args.items()):
        if key not in words:
            faults.append("%s has no argument %s" % (command, key))
        elif key in SETTING_NAME:
            if v not in settings:
                faults.append("%s names %s, which is no setting" % (command, v))
        elif isinstance(v, str) and key not in FREE_TEXT and v not in words | sources.value_words(key):
            faults.append("%s does not know %s %r" % (command, key, v))
    return faults


# Built, but their arguments are read by what is still to come: the
# overlays that show_overlay names, and what they take.
ARGUMENTS_PENDING = {"show_overlay"}

# Bound or in a menu, built by the window and application issues still open.
PENDING = {
    "reopen_last_file", "show_panel", "hide_panel",
    "toggle_side_bar", "toggle_status_bar",
    "toggle_menu", "toggle_full_screen", "new_build_system",
    "prev_view", "next_view", "select_by_index", "set_layout", "goto_definition", "jump_back", "jump_forward",
    "edit_settings", "show_character_viewer",
    "close_by_index", "close_others_by_index", "close_selected", "close_unselected", "close_to_right_by_index",
    "close_unmodified", "close_unmodified_to_right_by_index", "close_deleted_files",
    "remove_folder", "reveal_link_source", "reveal_in_side_bar", "delete_file", "delete_folder",
    "open_terminal",
    # Text commands of the Default package's plug-ins, still to be written.
    "toggle_comment", "upper_case", "lower_case", "insert_best_completion", "set_mark",
}


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.loads(strip_comments(f.read()))


def menu_items(items, out):
    for item in items:
        command = item.get("command")
        # "$name" items stand for generated lists, not commands.
        if command and not command.startswith("$"):
            out.append(item)
        menu_items(item.get("children", []), out)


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
    sources = Sources(root)
    known = sources.known()
    settings = load(os.path.join(folder, "Preferences.corvane-settings"))
    failures = []
    if not {"copy", "move", "scroll_drag", "drag_select", "toggle_overwrite"} <= known:
        failures.append("the command scan misses built-in commands: %s" % sorted(known))
    probe = [{"keys": ["ctrl+k"], "command": "a"}, {"keys": ["ctrl+k", "ctrl+b"], "command": "b"},
             {"keys": ["ctrl+k"], "command": "c", "context": [{"key": "num_selections", "operand": 2}]},
             {"keys": ["ctrl+j"], "command": "d"}, {"keys": ["ctrl+j"], "command": "e"}]
    if [(a["command"], b["command"]) for a, b in collisions(probe)] != [("a", "b"), ("d", "e")]:
        failures.append("the collision check misreads its probe")
    probe_args = [("move", {"by": "words", "forward": True}, 0), ("move", {"by": "wrods"}, 1),
                  ("move", {"fowrard": True}, 1), ("single_selection", {"x": 1}, 1),
                  ("toggle_setting", {"setting": "word_wrap"}, 0), ("toggle_setting", {"setting": "no_such"}, 1),
                  ("insert", {"characters": "any text"}, 0), ("set_encoding", {"encoding": "UTF-8"}, 0),
                  ("set_encoding", {"encoding": "UTF-9"}, 1), ("set_line_ending", {"type": "Unix"}, 0),
                  ("set_line_ending", {"type": "Unx"}, 1)]
    for command, args, faults in probe_args:
        if len(argument_faults(sources, command, args, settings)) != faults:
            failures.append("the argument check misreads %s %s" % (command, args))

    named = []  # (file, command, arguments)
    for path in sorted(glob.glob(os.path.join(folder, "*.corvane-keymap"))):
        bindings = load(path)
        for b in bindings:
            named.append((os.path.basename(path), b["command"], b.get("args")))
        for a, b in collisions(bindings):
            failures.append("%s: %s (%s) and %s (%s) collide" % (
                os.path.basename(path), "+".join(a["keys"]), a["command"], "+".join(b["keys"]), b["command"]))
    for path in sorted(glob.glob(os.path.join(folder, "*.corvane-mousemap"))):
        for b in load(path):
            for field in ("press_command", "command"):
                if field in b:
                    arguments = b.get(field.replace("command", "args"))
                    named.append((os.path.basename(path), b[field], arguments))
    for path in sorted(glob.glob(os.path.join(folder, "*.corvane-menu"))):
        items = []
        menu_items(load(path), items)
        named.extend((os.path.basename(path), item["command"], item.get("args")) for item in items)

    # A binding that waits on a setting waits on one the user can find.
    for path in sorted(glob.glob(os.path.join(folder, "*.corvane-keymap"))):
        for b in load(path):
            for condition in b.get("context", []):
                key = condition.get("key", "")
                if key.startswith("setting.") and key[len("setting."):] not in settings:
                    failures.append("%s: %s waits on %s, which has no default" % (
                        os.path.basename(path), "+".join(b["keys"]), key))

    for name, command, args in named:
        if command in PENDING:
            continue
        if command not in known:
            failures.append("%s names %s, which no source defines" % (name, command))
        elif command not in ARGUMENTS_PENDING:
            failures.extend("%s: %s" % (name, fault) for fault in argument_faults(sources, command, args, settings))
    used = {command for _, command, _ in named}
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
