#!/usr/bin/env python3
"""An independent model of the conversion of property-list grammars into
syntax definitions, written from the format's rules, for the converter's tests.

  list ROOT...     the XML property-list grammars under the folders, one a line
  compare          reads "file<TAB>resource path<TAB>our definition as JSON" lines,
                   converts each file itself (plistlib in) and prints one line per
                   disagreement; exits 1 when there is any

Definitions are compared in the form of tests/tandril/text/lexer/definition_dump.h
without positions; a refusal is {"ok": false, "message": ...}, whose message
ends in " at key " and the key path of the refused value (none at the top
level) and " in " and the resource path. The converter walks dictionaries in
its own order, so where several entries of one are refused, any of their
refusals may be the one reported.
"""
import json
import os
import plistlib
import re
import sys


class Refused(Exception):
    """The refusals that may come first: (message, key path) pairs."""

    def __init__(self, message=None, place="", candidates=None):
        super().__init__(message)
        self.candidates = candidates if candidates is not None else [(message, place)]


def key_path(place, key):
    return key if not place else place + "." + str(key)


def each_entry(items, check):
    """Checks every entry of a dictionary, in no particular order."""
    results, refused = [], []
    for key, value in items:
        try:
            results.append(check(key, value))
        except Refused as e:
            refused.extend(e.candidates)
    if refused:
        raise Refused(candidates=refused)
    return results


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


def required_string(d, key, place):
    if key not in d:
        raise Refused("Expected key " + key, place)
    return optional_string(d, key, place)


def optional_string(d, key, place):
    if key not in d:
        return None
    if type(d[key]) is not str:
        raise Refused("Wrong type for key " + key + " expected string", key_path(place, key))
    return text(d[key])


def atoi(s):
    m = re.match(r"[ \t\n\v\f\r]*([+-]?[0-9]+)", s)
    return int(m.group(1)) if m else 0


def captures(d, key, place):
    if key not in d:
        return []
    value = d[key]
    place = key_path(place, key)
    if type(value) is not dict:
        raise Refused("Expected dictionary", place)
    groups = [atoi(k) for k in value]
    slots = [None] * (max([g + 1 for g in groups if g <= 256], default=0))

    def check(k, capture):
        group, at = atoi(k), key_path(place, k)
        if group < 0 or group > 256:
            raise Refused("Unexpected key value", at)
        if type(capture) is not dict:
            raise Refused("Expected dictionary", at)
        if list(capture) != ["name"]:
            raise Refused("Unexpected capture value", at)
        if type(capture["name"]) is not str:
            raise Refused("Capture value must be string", key_path(at, "name"))
        return group, text(capture["name"])

    for group, scope in each_entry(value.items(), check):
        slots[group] = scope
    return slots


def patterns(d, place):
    if "patterns" not in d:
        return []
    place = key_path(place, "patterns")
    if type(d["patterns"]) is not list:
        raise Refused("Patterns must be an array", place)
    rules = [rule(r, key_path(place, i)) for i, r in enumerate(d["patterns"])]
    return [r for r in rules if r is not None]


def rule(d, place):
    if type(d) is not dict:
        raise Refused("Expected dictionary", place)
    if "match" in d:
        return {"match": required_string(d, "match", place), "name": optional_string(d, "name", place),
                "captures": captures(d, "captures", place)}
    if "include" in d:
        return {"include": required_string(d, "include", place), "place": key_path(place, "include")}
    if "begin" in d:
        r = {"begin": required_string(d, "begin", place), "end": required_string(d, "end", place),
             "name": optional_string(d, "name", place), "content_name": optional_string(d, "contentName", place)}
        both = captures(d, "captures", place)
        r["begin_captures"] = captures(d, "beginCaptures", place) if "beginCaptures" in d else both
        r["end_captures"] = captures(d, "endCaptures", place) if "endCaptures" in d else both
        r["last"] = False
        if "applyEndPatternLast" in d:
            if type(d["applyEndPatternLast"]) is not int:
                raise Refused("applyEndPatternLast must be an integer", key_path(place, "applyEndPatternLast"))
            r["last"] = d["applyEndPatternLast"] == 1
        r["patterns"] = patterns(d, place)
        return r
    if "patterns" in d:
        return {"patterns": patterns(d, place)}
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


def include_target(include, place):
    if include is None:
        return "scope:"
    if include.startswith("#"):
        return repository_name(include[1:])
    if include == "$self":
        return "main"
    if include == "$base":
        return "$top_level_main"
    if include.startswith("$"):
        raise Refused("Unknown include " + include, place)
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
        p["include"] = include_target(r["include"], r["place"])
        target["patterns"].append(p)
    else:
        for nested in r["patterns"]:
            convert(nested, contexts, target, path)


def definition(root, path):
    if type(root) is not dict:
        raise Refused("Expected dictionary")
    name = required_string(root, "name", "")
    scope = optional_string(root, "scopeName", "")
    first_line = optional_string(root, "firstLineMatch", "")
    optional_string(root, "foldingStartMarker", "")
    optional_string(root, "foldingStopMarker", "")
    hidden = root.get("hidden", False)
    if type(hidden) is not bool:
        raise Refused("Wrong type for key hidden expected bool", "hidden")
    file_types = []
    if "fileTypes" in root:
        if type(root["fileTypes"]) is not list:
            raise Refused("Expected array", "fileTypes")
        for i, t in enumerate(root["fileTypes"]):
            if type(t) is not str:
                raise Refused("Expected string", key_path("fileTypes", i))
            file_types.append(text(t))
    top = patterns(root, "")
    repository = []
    if "repository" in root:
        if type(root["repository"]) is not dict:
            raise Refused("Expected dictionary", "repository")
        rules = each_entry(root["repository"].items(), lambda key, value: (key, rule(value, key_path("repository", key))))
        repository = [(key, r) for key, r in rules if r is not None]
    main = context()
    main["file"] = path
    contexts = {"main": main}
    for r in top:
        convert(r, contexts, main, path)
    # The anonymous contexts are numbered in the converter's order, which
    # only the comparison of whole definitions can check.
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
        messages = [m + (" at key " + place if place else "") + " in " + resource_path for m, place in e.candidates]
        return {"ok": False, "messages": messages, "file": "", "row": -1, "column": -1}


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
        if not theirs["ok"] and not mine["ok"] and mine["message"] in theirs["messages"]:
            continue
        if mine != theirs:
            bad += 1
            why = " or ".join(theirs["messages"]) if not theirs["ok"] else mine.get("message", "definitions differ")
            print("%s: the model disagrees (%s)" % (path, why))
            for key in sorted(set(theirs.get("contexts", {})) | set(mine.get("contexts", {}))):
                if theirs.get("contexts", {}).get(key) != mine.get("contexts", {}).get(key):
                    print("  first differing context: " + key)
                    break
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
