# Typing and deleting written from the rules, for the differential test:
# reads one JSON case a line
#   {"text": [code points], "seps": str, "subs": str, "tab_size": n,
#    "translate": bool, "tab_stops": bool, "steps": [step, ...]}
# where a step is {"regions": [[a, b, xpos], ...], "op": name, "arg": ...},
# and prints after every step the text's code points and the regions as
# "a b xpos" triples, on one line.  Automatic indentation is off.

import importlib.util
import io
import json
import os
import sys


def load(name):
    # The sibling models read stdin when loaded, so they are given an empty one.
    spec = importlib.util.spec_from_file_location(
        name, os.path.join(os.path.dirname(os.path.abspath(__file__)), name + ".py"))
    module = importlib.util.module_from_spec(spec)
    real_stdin, sys.stdin = sys.stdin, io.StringIO("")
    spec.loader.exec_module(module)
    sys.stdin = real_stdin
    return module


classes_model = load("point_classes_model")
merging = load("caret_movement_model")

BLANK = " \t"


class Editor:
    def __init__(self, case):
        self.t = "".join(chr(c) for c in case["text"])
        self.seps = case["seps"]
        self.subs = case["subs"]
        self.tab = max(case["tab_size"], 1)
        self.translate = case["translate"]
        self.tab_stops = case["tab_stops"]

    def points(self):
        return classes_model.Model({"text": [ord(c) for c in self.t], "seps": self.seps, "subs": self.subs,
                                    "password": False, "non_source": True})

    def at(self, i):
        return self.t[i] if 0 <= i < len(self.t) else "\0"

    def line_start(self, p):
        return self.t.rfind("\n", 0, p) + 1

    def line_end(self, p):
        e = self.t.find("\n", p)
        return len(self.t) if e < 0 else e

    def column(self, p):
        return p - self.line_start(p)

    # Tabs become spaces when translating: to the next tab stop counted
    # from the column of the insertion, or a whole tab's width each.
    def translated(self, text, at):
        if not self.translate:
            return text
        col = self.column(at)
        out = ""
        for c in text:
            if c == "\t":
                n = self.tab - col % self.tab if self.tab_stops else self.tab
                out += " " * n
                col += n
            else:
                out += c
                col = 0 if c == "\n" else col + 1
        return out

    def clamp(self, p):
        return max(0, min(p, len(self.t)))

    # Every region replaced by the piece from the last to the first; each
    # becomes a caret after its new text.
    def replace_all(self, regions, piece):
        regions = merging.build([(self.clamp(a), self.clamp(b), x) for a, b, x in regions])
        done = []
        for a, b, _ in reversed(regions):
            lo, hi = min(a, b), max(a, b)
            new = self.translated(piece, lo)
            self.t = self.t[:lo] + new + self.t[hi:]
            done.append((lo, hi - lo, len(new)))
        out, shift = [], 0
        for lo, erased, inserted in reversed(done):
            p = lo + shift + inserted
            out = merging.add(out, (p, p, -1.0))
            shift += inserted - erased
        return out

    @staticmethod
    def pieces(text):
        out, start = [], 0
        for i, c in enumerate(text):
            if c == "\n":
                out.append(text[start:i + 1])
                start = i + 1
        if start < len(text):
            out.append(text[start:])
        return out

    def insert(self, regions, text):
        for piece in self.pieces(text):
            regions = self.replace_all(regions, piece)
        return regions

    def overwrite(self, regions, text):
        for piece in self.pieces(text):
            reach = len(piece) - (1 if piece.endswith("\n") else 0)
            widened = []
            for a, b, x in regions:
                if a == b:
                    d = self.clamp(b)
                    a, b = d, min(self.line_end(d), d + reach)
                widened = merging.add(widened, (a, b, x))
            regions = self.replace_all(widened, piece)
        return regions

    # Erases the ranges (disjoint, in order) and moves every region's ends
    # back by what went before them; repeated regions fold into one.
    def erase(self, regions, ranges):
        for lo, hi in reversed(ranges):
            self.t = self.t[:lo] + self.t[hi:]

        def moved(p):
            return p - sum(max(0, min(hi, p) - lo) for lo, hi in ranges)

        out = []
        for a, b, _ in regions:
            r = (moved(a), moved(b), -1.0)
            if not out or out[-1][:2] != r[:2]:
                out.append(r)
        return out

    def in_indentation(self, p, forward):
        last = min(p + 1, len(self.t)) if forward else p
        return all(c in BLANK for c in self.t[self.line_start(p):last])

    def delete(self, regions, forward, to_tab_stop):
        if any(a != b for a, b, _ in regions):
            return self.erase(regions, [(min(a, b), max(a, b)) for a, b, _ in regions])
        m = self.points()
        carets = [b for _, b, _ in regions if b <= len(self.t)]
        by_stop = (to_tab_stop and self.translate and self.tab_stops and
                   all(self.in_indentation(p, forward) for p in carets))
        ranges = []
        # From the last caret to the first; a range never reaches into the
        # one already taken after it.
        limit = len(self.t)
        for p in reversed(carets):
            if forward:
                lo, hi = p, m.forward(p)
                if by_stop and hi == p + 1:
                    count = self.tab - self.column(p) % self.tab
                    run = p
                    while run < p + count and self.at(run) == " ":
                        run += 1
                    if run > p:
                        hi = run
            else:
                lo, hi = m.backward(p), p
                if by_stop and self.column(p) >= 1 and lo == p - 1:
                    count = self.column(p) % self.tab or self.tab
                    run = p
                    while run > p - count and self.at(run - 1) == " ":
                        run -= 1
                    if run < p:
                        lo = run
            hi = min(hi, limit)
            if lo < hi:
                ranges.append((lo, hi))
                limit = lo
        return self.erase(regions, list(reversed(ranges)))

    def delete_word_regions(self, regions, forward, sub_words):
        m = self.points()
        n = len(self.t)
        out = []
        for a, b, x in reversed(regions):
            if a != b:
                out = merging.add(out, (a, b, x))
                continue
            f = self.clamp(b)
            if f == (n if forward else 0):
                out = merging.add(out, (f, f, -1.0))
                continue
            first, second = (self.at(f), self.at(f + 1)) if forward else (self.at(f - 1), self.at(f - 2))
            if first in BLANK and second in BLANK and first != "\0" and second != "\0":
                mask = 133 if forward else 74
            elif forward:
                mask = 106 if sub_words else 74
            else:
                mask = 213 if sub_words else 197
            reached = n if forward else 0
            span = range(f + 1, n) if forward else range(f - 1, 0, -1)
            for p in span:
                if m.classes(p) & mask:
                    reached = p
                    break
            out = merging.add(out, (f, reached, -1.0))
        return out

    def run(self, regions, op, arg):
        if op == "insert":
            return self.insert(regions, "".join(chr(c) for c in arg))
        if op == "overwrite":
            return self.overwrite(regions, "".join(chr(c) for c in arg))
        if op == "left_delete":
            return self.delete(regions, False, arg)
        if op == "right_delete":
            return self.delete(regions, True, arg)
        if op == "delete_word":
            forward, sub_words, to_tab_stop = arg
            regions = self.delete_word_regions(regions, forward, sub_words)
            return self.delete(regions, forward, to_tab_stop)
        raise ValueError(op)


for line in sys.stdin:
    case = json.loads(line)
    editor = Editor(case)
    for step in case["steps"]:
        regions = editor.run([tuple(r) for r in step["regions"]], step["op"], step["arg"])
        print(json.dumps([[ord(c) for c in editor.t], [[a, b, int(x)] for a, b, x in regions]],
                         separators=(",", ":")))
