#!/usr/bin/env python3
"""Reads syntax test files the way their grammar describes, in characters.

Standard input: a JSON array of file texts. Standard output: one JSON value
per file, either ["message", text] for the first structural problem, or
["file", comment start, comment end, syntax path, [reindent-unchanged,
reindent-unindented, partial-symbols], [[tested line, assertion line,
column, length, symbol, text, text column, column after the run], ...]].
"""

import json
import sys

BLANKS = " \t"
OPTION_LIST = "expected `reindent`, `reindent-unindented`, `reindent-unchanged` or `partial-symbols`"


def split_lines(text):
    if text.startswith("\ufeff"):
        text = text[1:]
    lines, current, i = [], "", 0
    while i < len(text):
        c = text[i]
        if c in "\r\n":
            lines.append(current)
            current = ""
            if c == "\r" and text[i + 1:i + 2] == "\n":
                i += 1
        else:
            current += c
        i += 1
    if current:
        lines.append(current)
    return lines


def problem(path, lines, what, notes):
    out = path
    if notes:
        out += ":%d:%d" % (notes[0][0], notes[0][1])
    out += "\nerror: " + what + "\n"
    for line, column, length, text in notes:
        width = len(str(line))
        out += str(line).rjust(width) + " | " + lines[line - 1] + "\n"
        out += " " * width + " | " + " " * (column - 1) + ("^" * length + " " if length > 0 else "")
        out += text + "\n"
    return out


def leading(line):
    return line[:len(line) - len(line.lstrip(BLANKS))]


def read(path, text):
    lines = split_lines(text)
    if not lines:
        return ["message", problem(path, lines, "file is empty", [])]
    first = lines[0]
    at = first.find("SYNTAX TEST")
    if at < 0:
        return ["message", problem(path, lines, "unable to find `SYNTAX TEST` marker",
                                   [(1, 1, len(first), "must be somewhere on the first line")])]
    start = first[:at].strip(BLANKS)
    if not start:
        return ["message", problem(path, lines, "unable to determine comment start marker",
                                   [(1, 1, 1, "comment start marker was expected here")])]
    options = [False, False, False]
    i = at + len("SYNTAX TEST")
    while True:
        while i < len(first) and first[i] in BLANKS:
            i += 1
        if i == len(first):
            return ["message", problem(path, lines, "missing syntax marker",
                                       [(1, len(first) + 1, 1, "syntax was expected here")])]
        if first[i] == '"':
            break
        j = i
        while j < len(first) and first[j] not in BLANKS + '"':
            j += 1
        word = first[i:j]
        if j < len(first) and first[j] == '"':
            i = j
            continue
        if word == "reindent":
            options[0] = options[1] = True
        elif word == "reindent-unindented":
            options[1] = True
        elif word == "reindent-unchanged":
            options[0] = True
        elif word == "partial-symbols":
            options[2] = True
        else:
            return ["message", problem(path, lines, "unknown option", [(1, i + 1, len(word), OPTION_LIST)])]
        i = j
    close = first.find('"', i + 1)
    if close < 0:
        return ["message", problem(path, lines, "unclosed quote",
                                   [(1, i + 1, 1, "opened quote here"),
                                    (1, len(first) + 1, 1, "expected closing quote before end of line")])]
    syntax = first[i + 1:close]
    end = first[close + 1:].strip(BLANKS)

    assertions = []
    tested = 1
    for number, line in enumerate(lines[1:], start=2):
        own = leading(line)
        if not line[len(own):].startswith(start):
            tested = number
            continue
        after = len(own) + len(start)
        symbol = False
        k = line.find("^", after)
        if k >= 0:
            run_end = k
            while run_end < len(line) and line[run_end] == "^":
                run_end += 1
            column, length = k + 1, run_end - k
        elif line.find("<-", after) >= 0:
            k = line.find("<-", after)
            run_end = k + 2
            column, length = len(own) + 1, 1
        elif line.find("@", after) >= 0:
            k = line.find("@", after)
            run_end = k
            while run_end < len(line) and line[run_end] == "@":
                run_end += 1
            column, length, symbol = k + 1, run_end - k, True
        else:
            tested = number
            continue
        rest = line[run_end:]
        if end and end in rest:
            rest = rest[:rest.index(end)]
        body = rest.strip(BLANKS)
        body_column = run_end + len(rest) - len(rest.lstrip(BLANKS)) + 1
        above = leading(lines[tested - 1])
        if not own.startswith(above) and not above.startswith(own):
            return ["message", problem(path, lines, "mismatched whitespace",
                                       [(number, 1, len(own), "this leading white space"),
                                        (tested, 1, len(above), "must match this")])]
        tab = line.find("\t", len(own))
        if tab >= 0:
            return ["message", problem(path, lines, "interior tabs are not allowed",
                                       [(number, tab + 1, 4, "please use spaces only")])]
        assertions.append([tested, number, column, length, int(symbol), body, body_column, run_end + 1])
    return ["file", start, end, syntax, [int(o) for o in options], assertions]


def main():
    for text in json.load(sys.stdin):
        print(json.dumps(read("m.test", text), ensure_ascii=False, separators=(",", ":")))


main()
