"""Writes TextMate grammars (JSON) as property lists the .tmLanguage converter
takes, and the same rules as JSON for the reference tokenizer, removing what
the converter refuses and recording each removal in removed.txt:
  - "patterns" of a capture (the capture keeps its name);
  - "while" rules (a begin rule without an end);
  - captures that hold no name;
and moving repositories nested in rules to the top, each entry under a name
of its own, with the includes that reach it renamed.
Usage: normalise.py GRAMMAR_DIR OUT_DIR"""

import json
import plistlib
import sys

LANGUAGES = ["ruby", "perl", "shellscript", "make", "css", "lua", "go", "rust", "markdown", "php", "latex", "diff"]


def clean(node, path, removed):
    if isinstance(node, list):
        out = []
        for i, item in enumerate(node):
            if isinstance(item, dict) and "begin" in item and "end" not in item:
                removed.append("%s/%d: a while rule" % (path, i))
                continue
            out.append(clean(item, "%s/%d" % (path, i), removed))
        return out
    if not isinstance(node, dict):
        return node
    out = {}
    for key, value in node.items():
        where = path + "/" + key
        if key in ("captures", "beginCaptures", "endCaptures") and isinstance(value, dict):
            groups = {}
            for group, capture in value.items():
                if not isinstance(capture, dict) or "name" not in capture:
                    removed.append("%s/%s: a capture without a name" % (where, group))
                    continue
                if len(capture) > 1:
                    removed.append("%s/%s: %s" % (where, group, ", ".join(sorted(k for k in capture if k != "name"))))
                groups[group] = {"name": capture["name"]}
            out[key] = groups
        elif key == "repository" and isinstance(value, dict):
            repository = {}
            for name, rule in value.items():
                if isinstance(rule, dict) and "begin" in rule and "end" not in rule:
                    removed.append("%s/%s: a while rule" % (where, name))
                    continue
                repository[name] = clean(rule, where + "/" + name, removed)
            out[key] = repository
        else:
            out[key] = clean(value, where, removed)
    return out


def rename_includes(node, names):
    if isinstance(node, list):
        for item in node:
            rename_includes(item, names)
    elif isinstance(node, dict):
        include = node.get("include")
        if isinstance(include, str) and include.startswith("#") and include[1:] in names:
            node["include"] = "#" + names[include[1:]]
        for key, value in node.items():
            if key != "repository":
                rename_includes(value, names)


def hoist_repositories(grammar, removed):
    top = grammar.setdefault("repository", {})

    def walk(node, path):
        if isinstance(node, list):
            for i, item in enumerate(node):
                walk(item, "%s/%d" % (path, i))
            return
        if not isinstance(node, dict):
            return
        nested = node.pop("repository", None) if path else None
        if isinstance(nested, dict):
            names = {}
            for name in nested:
                names[name] = name if name not in top else path.strip("/").replace("/", ".") + "." + name
            rename_includes(node, names)
            for name, rule in nested.items():
                rename_includes(rule, names)
                top[names[name]] = rule
                removed.append("%s/repository/%s: moved to the top as %s" % (path, name, names[name]))
                walk(rule, "/repository/" + names[name])
        for key, value in list(node.items()):
            if key != "repository":
                walk(value, path + "/" + key)

    for name, rule in list(top.items()):
        walk(rule, "/repository/" + name)


def main():
    source, target = sys.argv[1], sys.argv[2]
    log = []
    for language in LANGUAGES:
        with open("%s/%s.json" % (source, language), encoding="utf-8") as f:
            grammar = json.load(f)
        removed = []
        hoist_repositories(grammar, removed)
        grammar = clean(grammar, "", removed)
        grammar.setdefault("name", language)
        with open("%s/%s.tmLanguage" % (target, language), "wb") as f:
            plistlib.dump(grammar, f)
        # The same rules for the reference tokenizer.
        with open("%s/%s.json" % (target, language), "w", encoding="utf-8") as f:
            json.dump(grammar, f)
        log += ["%s: %s" % (language, line) for line in removed]
    with open(target + "/removed.txt", "w", encoding="utf-8") as f:
        f.write("\n".join(log) + "\n")


main()
