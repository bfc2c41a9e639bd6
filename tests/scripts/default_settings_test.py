#!/usr/bin/env python3
"""The shipped settings files and the sources agree: every setting the code
reads by name has a default in "Preferences.corvane-settings" (or is in the
table below, with its reason), every default there is read somewhere, and
the per-context files set only settings the code reads.

    tests/scripts/default_settings_test.py SOURCE-ROOT
"""

import glob
import json
import os
import subprocess
import sys
import tempfile

# Read by name, yet deliberately without a default.
NOT_DEFAULTS = {
    # Session files' fields, read from a restored buffer's layer.
    "name": "session field",
    "buffer_size": "session field",
    "line_ending": "session field",
    "read_only": "session field",
    "scratch": "session field",
    "unsaved": "session field",
    # Each syntax's own settings file says them.
    "extensions": "per syntax",
    "hidden_extensions": "per syntax",
    # Set on particular views by the code or by the widget layers.
    "is_widget": "Widget.corvane-settings sets it",
    "password": "set on password fields only",
    "context_menu": "a widget names its own menu; absent means the text's context menu",
    "command_mode": "set by plug-ins that take over typing",
    "default_dir": "set by the window for new files",
    "result_file_regex": "set by build and find-results views",
    "result_line_regex": "set by build and find-results views",
    "result_base_dir": "set by build and find-results views",
    "output_tag": "set by find-results views for the search that owns them",
}

# Defaults whose key the code builds or takes from a list, so the scanner
# cannot see it read.
READ_UNSEEN = {
    "block_caret": "tandril/text/syntax/view_style.cc reads it from a list of caret keys",
    "is_find_widget": "the key bindings' contexts read it in the find panels' pattern input",
    "is_replace_widget": "the key bindings' contexts read it in the replace panel's replacement input",
}


def strip_comments(text):
    """JSON with // and /* */ comments and trailing commas, as plain JSON."""
    out, i, n = [], 0, len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while text[j] != '"':
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = n if end < 0 else end
        elif text.startswith("/*", i):
            i = text.index("*/", i) + 2
        else:
            if c in "]}":
                while out and out[-1].isspace():
                    out.pop()
                if out and out[-1] == ",":
                    out.pop()
            out.append(c)
            i += 1
    return "".join(out)


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.loads(strip_comments(f.read()))


def read_keys(root, source_root):
    out = subprocess.run([os.path.join(root, "scripts", "list-read-settings"), source_root],
                         capture_output=True, text=True, check=True).stdout
    return dict(line.split("\t", 1) for line in out.splitlines())


def check_scanner(root, failures):
    """The scanner sees helper and layer reads and skips comments."""
    with tempfile.TemporaryDirectory() as tree:
        os.makedirs(os.path.join(tree, "tandril"))
        with open(os.path.join(tree, "tandril", "probe.cc"), "w") as f:
            f.write('read_flag(view, "probe_flag", &out);\n'
                    'value const* v = view.get_settings()->get("probe_layer");\n'
                    '// read_flag(view, "probe_comment", &out);\n'
                    'object.get_member("probe_json");\n')
        found = set(read_keys(root, tree))
    if found != {"probe_flag", "probe_layer"}:
        failures.append("scanner found %s in the probe" % sorted(found))


def main():
    root = os.path.abspath(sys.argv[1])
    folder = os.path.join(root, "packages", "Default")
    failures = []
    check_scanner(root, failures)

    read = read_keys(root, root)
    defaults = load(os.path.join(folder, "Preferences.corvane-settings"))
    for key, where in sorted(read.items()):
        if key not in defaults and key not in NOT_DEFAULTS:
            failures.append("%s is read (%s) but has no default" % (key, where))
    for key in sorted(defaults):
        if key not in read and key not in READ_UNSEEN:
            failures.append("%s has a default but nothing reads it" % key)
    for key in sorted(set(NOT_DEFAULTS) | set(READ_UNSEEN)):
        if key in NOT_DEFAULTS and (key not in read or key in defaults):
            failures.append("exception for %s is stale" % key)
        if key in READ_UNSEEN and key not in defaults:
            failures.append("exception for %s is stale" % key)

    # The shipped schemes and themes the defaults name are shipped.
    for key in ("light_color_scheme", "dark_color_scheme"):
        named = defaults.get(key, "")
        if not (named.startswith("Packages/") and os.path.isfile(os.path.join(root, "packages", named[9:]))):
            failures.append("%s names %r, which is not shipped" % (key, named))
    for key in ("light_theme", "dark_theme"):
        if not glob.glob(os.path.join(root, "packages", "*", defaults.get(key, "?"))):
            failures.append("%s names %r, which is not shipped" % (key, defaults.get(key)))

    # A language package's settings file is named after one of its syntaxes,
    # which is how a buffer of that syntax finds it.
    syntaxes = set()
    for pattern in ("*.tmLanguage", "*.corvane-syntax", "*.hidden-tmLanguage"):
        syntaxes.update(os.path.splitext(os.path.basename(p))[0]
                        for p in glob.glob(os.path.join(root, "packages", "*", pattern)))
    languages = [p for p in glob.glob(os.path.join(root, "packages", "*", "*.corvane-settings"))
                 if os.path.dirname(p) != folder]
    for path in languages:
        if os.path.splitext(os.path.basename(path))[0] not in syntaxes:
            failures.append("%s is named after no shipped syntax" % os.path.relpath(path, root))

    for path in sorted(glob.glob(os.path.join(folder, "*.corvane-settings")) + sorted(languages)):
        name = os.path.basename(path)
        try:
            values = load(path)
        except ValueError as e:
            failures.append("%s does not parse: %s" % (name, e))
            continue
        if not isinstance(values, dict):
            failures.append("%s is not an object" % name)
            continue
        for key in sorted(values):
            if key not in read and key not in READ_UNSEEN:
                failures.append("%s sets %s, which nothing reads" % (name, key))
            if path in languages and key not in defaults:
                failures.append("%s sets %s, which has no default" % (name, key))

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
