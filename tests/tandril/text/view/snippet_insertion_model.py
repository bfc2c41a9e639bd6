"""Snippet insertion at several carets, for the differential test. One JSON
case a line on stdin: text, carets (ascending positions), erase (characters
to erase before each caret), body, translate (bool), tab_size. Bodies hold
only literal text, $N and ${N:literal}. One JSON line on stdout:
[text, fields], fields a list (in walking order) of [start, end] lists."""

import json
import re
import sys

TOKEN = re.compile(r"\$\{(\d+):([^}]*)\}|\$(\d+)|([^$]+)")


def expand(body):
    """The text and, per field number, the occurrences as (start, end)."""
    parts = []
    placeholders = {}
    for m in TOKEN.finditer(body):
        if m.group(1) is not None:
            placeholders.setdefault(m.group(1), m.group(2))
            parts.append(("field", m.group(1)))
        elif m.group(3) is not None:
            parts.append(("field", m.group(3)))
        else:
            parts.append(("text", m.group(4)))
    text = ""
    fields = {}
    for kind, value in parts:
        if kind == "text":
            text += value
            continue
        start = len(text)
        text += placeholders.get(value, "")
        number = int(value)
        key = 2 ** 31 - 1 if number == 0 else number
        fields.setdefault(key, []).append([start, len(text)])
    if 2 ** 31 - 1 not in fields:
        fields[2 ** 31 - 1] = [[len(text), len(text)]]
    return text, [fields[k] for k in sorted(fields)]


def widen(text, fields, char, replacement):
    """replacement for every char; a position moves by the growth of each
    such char in front of it."""
    offsets = [i for i, c in enumerate(text) if c == char]
    growth = len(replacement) - 1

    def moved(p):
        return p + growth * sum(1 for o in offsets if o < p)

    text = text.replace(char, replacement)
    return text, [[[moved(a), moved(b)] for a, b in field] for field in fields]


def insert(case):
    t = case["text"]
    offset = 0
    inserted_end = 0
    combined = []
    for caret in case["carets"]:
        c = caret + offset
        start = max(c - case["erase"], inserted_end, 0)
        t = t[:start] + t[c:]
        text, fields = expand(case["body"])
        if case["translate"] and case["tab_size"] >= 1:
            text, fields = widen(text, fields, "\t", " " * case["tab_size"])
        line = t[t.rfind("\n", 0, start) + 1:]
        indentation = line[:len(line) - len(line.lstrip(" \t"))]
        if indentation:
            text, fields = widen(text, fields, "\n", "\n" + indentation)
        t = t[:start] + text + t[start:]
        for k, field in enumerate(fields):
            while len(combined) <= k:
                combined.append([])
            combined[k] += [[a + start, b + start] for a, b in field]
        offset += len(text) - (c - start)
        inserted_end = start + len(text)
    return [t, combined]


for line in sys.stdin:
    print(json.dumps(insert(json.loads(line)), separators=(",", ":")))
