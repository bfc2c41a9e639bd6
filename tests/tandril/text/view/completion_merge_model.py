"""The merge of a completion query's sources, for the differential test.
One JSON case a line on stdin: plug-in entries, snippet entries,
completion-file records, buffer words, the exclusion set, the word
separators and snippets_only. For each case one line on stdout: the merged
entries, each as trigger|annotation|details|completion|kind description|
kind|kind letter|format|origin, joined by ";"."""

import json
import sys


def foldable(e):
    c = e["completion"]
    if c and c != e["trigger"]:
        return False
    return e["format"] == 0 or (e["format"] == 1 and "$" not in c)


def bare(e):
    return (foldable(e) and not e["annotation"] and not e["details"] and e["kind"] == 0
            and not e["kind_description"] and e["kind_letter"] == 0)


def add(entries, index, e):
    if not foldable(e):
        entries.append(dict(e))
        return
    t = e["trigger"]
    if t in index:
        earlier = entries[index[t]]
        if bare(e):
            return
        if bare(earlier):
            for key in ("annotation", "details", "kind_description", "kind", "kind_letter"):
                earlier[key] = e[key]
            return
    else:
        index[t] = len(entries)
    stored = dict(e)
    stored["completion"] = ""
    entries.append(stored)


def record_entry(r, separators, exclusions):
    exclusions.add(r["trigger"])
    written = r["trigger"]
    annotation = r["annotation"]
    if "\t" in written:
        tab = written.index("\t")
        if not annotation:
            annotation = written[tab + 1:]
        written = written[:tab]
    trigger = written
    while trigger and (trigger[0] == "-" or trigger[0] in separators):
        trigger = trigger[1:]
    if trigger != written:
        annotation = written
    if not trigger:
        return None
    return {"trigger": trigger, "annotation": annotation, "details": r["details"], "completion": r["contents"],
            "kind_description": r["kind_name"], "kind": r["kind"], "kind_letter": r["kind_letter"], "format": 1,
            "origin": 4}


def merge(case):
    entries, index = [], {}
    exclusions = set(case["exclusions"])
    if not case["snippets_only"]:
        for e in case["plugin"]:
            add(entries, index, e)
    entries.extend(dict(e) for e in case["snippets"])
    for r in case["records"]:
        e = record_entry(r, case["separators"], exclusions)
        if e:
            add(entries, index, e)
    for w in case["words"]:
        if w in exclusions:
            continue
        add(entries, index, {"trigger": w, "annotation": "", "details": "", "completion": "", "kind_description": "",
                             "kind": 0, "kind_letter": 0, "format": 0, "origin": 3})
    return entries


def describe(e):
    return "|".join([e["trigger"], e["annotation"], e["details"], e["completion"], e["kind_description"],
                     str(e["kind"]), str(e["kind_letter"]), str(e["format"]), str(e["origin"])])


for line in sys.stdin:
    print(";".join(describe(e) for e in merge(json.loads(line))))
