#!/usr/bin/env python3
"""Compares two syntax definitions (the JSON of definition_dump.h, without
positions) up to what two file forms cannot share: the names the readers
give anonymous contexts, the files contexts and patterns came from.

Reads "label<TAB>first<TAB>second" lines; prints one line per pair that
differs and exits 1 when there is any."""
import json
import sys


def shape(d):
    if not d["ok"]:
        return d["message"]
    contexts = d["contexts"]
    canonical = {}
    out = {}

    def name_of(name):
        if name is None or "#anon_" not in name:
            return name
        if name not in canonical:
            canonical[name] = "anon%d" % len(canonical)
        return canonical[name]

    def visit(name):
        if name_of(name) in out or name not in contexts:
            return
        context = dict(contexts[name], file=None)
        patterns = []
        out[name_of(name)] = context
        for p in context["patterns"]:
            patterns.append(dict(p, source=None, targets=[name_of(t) for t in p["targets"]],
                                 include=name_of(p["include"])))
            for t in p["targets"]:
                visit(t)
        context["patterns"] = patterns

    visit("main")
    for name in sorted(contexts):
        if "#anon_" not in name:
            visit(name)
    return dict(d, contexts=out)


def main():
    bad = 0
    for line in sys.stdin.read().splitlines():
        label, first, second = line.split("\t", 2)
        a, b = shape(json.loads(first)), shape(json.loads(second))
        if a != b:
            bad += 1
            print("%s: the two forms differ" % label)
            if isinstance(a, dict) and isinstance(b, dict):
                for key in sorted(set(a) | set(b)):
                    if a.get(key) != b.get(key) and key != "contexts":
                        print("  %s: %r / %r" % (key, a.get(key), b.get(key)))
                for key in sorted(set(a["contexts"]) | set(b["contexts"])):
                    if a["contexts"].get(key) != b["contexts"].get(key):
                        print("  context %s:\n    %s\n    %s" % (key, json.dumps(a["contexts"].get(key)),
                                                             json.dumps(b["contexts"].get(key))))
                        break
            else:
                print("  %r / %r" % (a, b))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
