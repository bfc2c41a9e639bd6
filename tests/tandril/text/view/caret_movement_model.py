# Caret movement written from the rules, for the differential test: reads
# one JSON case a line (text, separators, regions, operations) and prints,
# after every operation, the selection as "a b xpos" triples on one line.
# Layout follows a fixed-advance font of 8 pixels per code point without
# word wrap, so a point's x is 8 times its column.

import importlib.util
import io
import json
import os
import sys

# The point classes and character stepping come from their own model; it
# reads stdin when loaded, so it is given an empty one.
spec = importlib.util.spec_from_file_location(
    "point_classes_model", os.path.join(os.path.dirname(os.path.abspath(__file__)), "point_classes_model.py"))
classes_model = importlib.util.module_from_spec(spec)
real_stdin, sys.stdin = sys.stdin, io.StringIO("")
spec.loader.exec_module(classes_model)
sys.stdin = real_stdin

ADVANCE = 8
LINE_END_XPOS = sys.float_info.max


def wholly_before(x, y):
    xb, xe, yb = min(x[0], x[1]), max(x[0], x[1]), min(y[0], y[1])
    if x[0] == x[1] or y[0] == y[1]:
        return xe < yb
    return xe <= yb


def add(regions, r):
    """The merging insert: regions meeting r become one, in r's direction."""
    meeting = [x for x in regions if not wholly_before(x, r) and not wholly_before(r, x)]
    rest = [x for x in regions if x not in meeting]
    if meeting:
        lo = min([min(r[0], r[1])] + [min(x[0], x[1]) for x in meeting])
        hi = max([max(r[0], r[1])] + [max(x[0], x[1]) for x in meeting])
        r = (hi, lo, r[2]) if r[0] > r[1] else (lo, hi, r[2])
    rest.append(r)
    rest.sort(key=lambda x: (min(x[0], x[1]), max(x[0], x[1])))
    return rest


def build(regions):
    out = []
    for r in regions:
        out = add(out, r)
    return out


class Mover:
    def __init__(self, case):
        self.m = classes_model.Model(case)
        self.t = self.m.t
        self.n = len(self.t)

    def begin(self, x):
        while x > 0 and self.t[x - 1] != "\n":
            x -= 1
        return x

    def end(self, x):
        while x < self.n and self.t[x] != "\n":
            x += 1
        return x

    def full_end(self, x):
        e = self.end(x)
        return e + 1 if e < self.n else e

    def column_x(self, x):
        return float((x - self.begin(x)) * ADVANCE)

    def step(self, x, forward):
        return self.m.forward(x) if forward else self.m.backward(x)

    # Vertical step of one line, aiming at pixel x.
    def line_step(self, a, down, clamp, xpos):
        if clamp and not down and a == 0:
            return 0
        if clamp and down and a == self.n:
            return self.n
        x = self.column_x(a) if xpos == -1 else xpos
        if down:
            e = self.end(a)
            if e == self.n:
                return self.n if clamp else a
            target_begin = e + 1
        else:
            b = self.begin(a)
            if b == 0:
                return 0 if clamp else a
            target_begin = self.begin(b - 1)
        length = self.end(target_begin) - target_begin
        found = target_begin + min(length, int(x // ADVANCE))
        if clamp and found == a:
            return self.n if down else 0
        return found

    def run(self, regions, op):
        name = op["op"]
        fwd = op.get("forward", True)
        ext = op.get("extend", False)

        def carets(target, horizontal=True, xpos_of=None):
            out = []
            for a, b, xp in regions:
                c = target(b)
                xp = -1.0 if horizontal else xpos_of(c)
                out = add(out, (a, c, xp) if ext else (c, c, xp))
            return out

        if name == "characters":
            out = []
            for a, b, xp in regions:
                if ext:
                    out = add(out, (a, self.step(b, fwd), -1.0))
                elif a == b:
                    c = self.step(b, fwd)
                    out = add(out, (c, c, -1.0))
                else:
                    c = max(a, b) if fwd else min(a, b)
                    out = add(out, (c, c, -1.0))
            return out
        if name == "classes":
            if "seps" in op:
                saved = (self.m.seps, self.m.subs)
                self.m.seps, self.m.subs = op["seps"], op["subs"]
                out = carets(lambda b: self.m.find(b, fwd, op["mask"]))
                self.m.seps, self.m.subs = saved
                return out
            return carets(lambda b: self.m.find(b, fwd, op["mask"]))
        if name == "line_boundaries":
            def target(b):
                if fwd:
                    e = self.end(b)
                    return e if e != b else self.end(min(b + 1, self.n))
                s = self.begin(b)
                return s if s != b or b == 0 else self.begin(b - 1)
            return carets(target)
        if name == "hardbol":
            return carets(self.begin)
        if name == "hardeol":
            return carets(self.end)
        if name == "bol":
            def target(b):
                s = self.begin(b)
                blank = s
                while blank < self.n and self.t[blank] in " \t":
                    blank += 1
                return s if b == blank else blank
            return carets(target, False, self.column_x)
        if name == "eol":
            return carets(self.end, False, lambda c: LINE_END_XPOS)
        if name == "lines":
            out = []
            for a, b, xp in regions:
                start, x = b, (self.column_x(b) if xp == -1 else xp)
                if not ext and a != b:
                    start = max(a, b) if fwd else min(a, b)
                    x = self.column_x(start)
                c = self.line_step(start, fwd, ext or op["limit"], x)
                out = add(out, (a, c, x) if ext else (c, c, x))
            return out
        if name == "whole_lines":
            out = []
            for a, b, xp in regions:
                lo, hi = min(a, b), max(a, b)
                last = hi - 1 if hi > lo and (hi == 0 or self.t[hi - 1] == "\n") else hi
                first_begin, last_end = self.begin(lo), self.full_end(last)
                whole = (first_begin, last_end) if fwd else (last_end, first_begin)
                if (a, b) != whole:
                    out = add(out, (whole[0], whole[1], -1.0))
                elif fwd:
                    out = add(out, (a, self.full_end(b), -1.0))
                else:
                    out = add(out, (a, self.begin(max(b - 1, 0)), -1.0))
            return out
        if name == "select_lines":
            out = list(regions)
            for a, b, xp in regions:
                start, x = b, (self.column_x(b) if xp == -1 else xp)
                if a != b:
                    start = max(a, b) if fwd else min(a, b)
                    x = self.column_x(start)
                c = self.line_step(start, fwd, False, x)
                out = add(out, (c, c, x))
            return out
        raise ValueError(name)


def show(regions):
    return " ".join("%d %d %.17g" % r for r in regions)


for line in sys.stdin:
    case = json.loads(line)
    mover = Mover(case)
    regions = build([(a, b, -1.0) for a, b in case["regions"]])
    for op in case["ops"]:
        regions = mover.run(regions, op)
        print(show(regions))
