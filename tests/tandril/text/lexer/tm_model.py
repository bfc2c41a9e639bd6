#!/usr/bin/env python3
"""An independent model of the conversion of property-list grammars into
syntax definitions, written from the format's rules, for the converter's tests.

  list ROOT...     the XML property-list grammars under the folders, one a line
  compare          reads "file<TAB>resource path<TAB>our definition as JSON" lines,
                   converts each file itself (plistlib in) and prints one line per
                   disagreement; exits 1 when there is any

Definitions are compared in the form of tests/tandril/text/lexer/definition_dump.h
without positions; a refusal is {"ok": false, "message": ...}.
"""
import json
import os
import plistlib
import re
import sys


class Refused(Exception):
    pass


def is_grammar(path):
    try:
        with open(path, "rb") as f:
            root = plistlib.load(f, fmt=plistlib.FMT_XML)
    except Exception:  # noqa: BLE001 - not an XML property list
        return False
    return isinstance(root, dict) and ("patterns" in root or "repository" in root)


def text(s):
    """Texts are interned; an empty one is absent."""
    return s if s else None


def required_string(d, key):
    if key not in d:
        raise Refused("Expected key " + key)
    return optional_string(d, key)


def optional_string(d, key):
    if key not in d:
        return None
    if type(d[key]) is not str:
        raise Refused("Wrong type for key " + key + " expected string")
    return text(d[key])


def atoi(s):
    m = re.match(r"[ \t\n\v\f\r]*([+-]?[0-9]+)", s)
    return int(m.group(1)) if m else 0


def captures(d, key):
    if key not in d:
        return []
    value = d[key]
    if type(value) is not dict:
        raise Refused("Expected dictionary")
    groups = [atoi(k) for k in value]
    slots = [None] * (max([g + 1 for g in groups if g <= 256], default=0))
    for k, capture in value.items():
        group = atoi(k)
        if group < 0 or group > 256:
            raise Refused("Unexpected key value")
        if type(capture) is not dict:
            raise Refused("Expected dictionary")
        if list(capture) != ["name"]:
            raise Refused("Unexpected capture value")
        if type(capture["name"]) is not str:
            raise Refused("Capture value must be string")
        slots[group] = text(capture["name"])
    return slots


def patterns(d):
    if "patterns" not in d:
        return []
    if type(d["patterns"]) is not list:
        raise Refused("Patterns must be an array")
    rules = [rule(r) for r in d["patterns"]]
    return [r for r in rules if r is not None]


def rule(d):
    if type(d) is not dict:
        raise Refused("Expected dictionary")
    if "match" in d:
        return {"match": required_string(d, "match"), "name": optional_string(d, "name"),
                "captures": captures(d, "captures")}
    if "include" in d:
        return {"include": required_string(d, "include")}
    if "begin" in d:
        r = {"begin": required_string(d, "begin"), "end": required_string(d, "end"),
             "name": optional_string(d, "name"), "content_name": optional_string(d, "contentName")}
        both = captures(d, "captures")
        r["begin_captures"] = captures(d, "beginCaptures") if "beginCaptures" in d else both
        r["end_captures"] = captures(d, "endCaptures") if "endCaptures" in d else both
        r["last"] = False
        if "applyEndPatternLast" in d:
            if type(d["applyEndPatternLast"]) is not int:
                raise Refused("applyEndPatternLast must be an integer")
            r["last"] = d["applyEndPatternLast"] == 1
        r["patterns"] = patterns(d)
        return r
    if "patterns" in d:
        return {"patterns": patterns(d)}
    return None


def repository_name(name):
    return "." + "".join({"#": ".h", ":": ".c", "/": ".s", ".": ".."}.get(c, c) for c in name)


def context():
    return {"file": None, "meta_scope": None, "meta_content_scope": None, "meta_prototype": None,
            "meta_include_prototype": False, "meta_mode": 0, "clear_scopes": 0, "version": 1, "patterns": []}


def pattern(kind, source):
    return {"kind": kind, "source": source, "match": None, "scope": None, "captures": [], "action": 0,
            "targets": [], "with_prototype": [], "embed_scope": None, "escape": None, "escape_captures": [],
            "branch_point": None, "pop": 0, "include": None, "apply_prototype": False}


def include_target(include):
    if include is None:
        return "scope:"
    if include.startswith("#"):
        return repository_name(include[1:])
    if include == "$self":
        return "main"
    if include == "$base":
        return "$top_level_main"
    if include.startswith("$"):
        raise Refused("Unknown include " + include)
    return "scope:" + include


def convert(r, contexts, target, path):
    if target["file"] is None:
        target["file"] = path
    if "match" in r:
        p = pattern(0, path)
        p.update(match=r["match"], scope=r["name"], captures=r["captures"])
        target["patterns"].append(p)
    elif "begin" in r:
        name = "#anon_%d" % len(contexts)
        p = pattern(0, path)
        p.update(match=r["begin"], captures=r["begin_captures"], action=1, targets=[name])
        target["patterns"].append(p)
        inner = context()
        inner.update(meta_scope=r["name"], meta_content_scope=r["content_name"])
        contexts[name] = inner
        end = pattern(0, None)
        end.update(match=r["end"], captures=r["end_captures"], action=2, pop=1)
        if not r["last"]:
            inner["patterns"].append(end)
        for nested in r["patterns"]:
            convert(nested, contexts, inner, path)
        if r["last"]:
            inner["patterns"].append(end)
    elif "include" in r:
        p = pattern(1, path)
        p["include"] = include_target(r["include"])
        target["patterns"].append(p)
    else:
        for nested in r["patterns"]:
            convert(nested, contexts, target, path)


def definition(root, path):
    if type(root) is not dict:
        raise Refused("Expected dictionary")
    name = required_string(root, "name")
    scope = optional_string(root, "scopeName")
    first_line = optional_string(root, "firstLineMatch")
    optional_string(root, "foldingStartMarker")
    optional_string(root, "foldingStopMarker")
    hidden = root.get("hidden", False)
    if type(hidden) is not bool:
        raise Refused("Wrong type for key hidden expected bool")
    file_types = []
    if "fileTypes" in root:
        if type(root["fileTypes"]) is not list:
            raise Refused("Expected array")
        for t in root["fileTypes"]:
            if type(t) is not str:
                raise Refused("Expected string")
            file_types.append(text(t))
    top = patterns(root)
    repository = []
    if "repository" in root:
        if type(root["repository"]) is not dict:
            raise Refused("Expected dictionary")
        for key, value in root["repository"].items():
            r = rule(value)
            if r is not None:
                repository.append((key, r))
    main = context()
    main["file"] = path
    contexts = {"main": main}
    for r in top:
        convert(r, contexts, main, path)
    for key, r in repository:
        c = context()
        contexts[repository_name(key)] = c
        convert(r, contexts, c, path)
    return {"ok": True, "version": 1, "name": name, "symbol_name": name, "first_line_match": first_line,
            "scope": scope, "file_extensions": file_types, "hidden_file_extensions": [], "extends": [],
            "hidden": hidden, "variables": {}, "contexts": contexts}


def expected(path, resource_path):
    with open(path, "rb") as f:
        root = plistlib.load(f, fmt=plistlib.FMT_XML)
    try:
        return definition(root, resource_path)
    except Refused as e:
        return {"ok": False, "message": str(e), "file": "", "row": -1, "column": -1}


def main():
    if sys.argv[1] == "list":
        for root in sys.argv[2:]:
            for folder, _, names in os.walk(root):
                for name in sorted(names):
                    path = os.path.join(folder, name)
                    if is_grammar(path):
                        print(path)
        return 0
    bad = 0
    for line in sys.stdin.read().splitlines():
        path, resource_path, ours = line.split("\t", 2)
        theirs = expected(path, resource_path)
        mine = json.loads(ours)
        if mine != theirs:
            bad += 1
            why = theirs.get("message") if not theirs["ok"] else mine.get("message", "definitions differ")
            print("%s: the model disagrees (%s)" % (path, why))
            for key in sorted(set(theirs.get("contexts", {})) | set(mine.get("contexts", {}))):
                if theirs.get("contexts", {}).get(key) != mine.get("contexts", {}).get(key):
                    print("  first differing context: " + key)
                    break
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
