"""Line and white-space operations on a text and a selection, for the
differential test. One JSON case a line on stdin: text (code points), sel
([a, b] pairs), marks (a named region set), seps, subs, ops. An op is a line
operation's name or a caret movement as the caret movement model takes it.
For each op, one JSON line [text, sel, marks] on stdout, sel as [a, b, xpos]
triples."""

import importlib.util
import io
import json
import os
import sys

# The point classes come from their own model (the part before its main loop).
_here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(_here, "point_classes_model.py")) as f:
    exec(f.read().split("\nfor line in sys.stdin")[0])
# Caret movements come from their own model, loaded with an empty stdin
# since it reads its cases when loaded.
_spec = importlib.util.spec_from_file_location("caret_movement_model",
                                               os.path.join(_here, "caret_movement_model.py"))
movement_model = importlib.util.module_from_spec(_spec)
_real_stdin, sys.stdin = sys.stdin, io.StringIO("")
_spec.loader.exec_module(movement_model)
sys.stdin = _real_stdin

WORD_BEGIN, WORD_END = 1, 2
BLANK = " \t"


NO_XPOS = -1.0


def begin(r):
    return min(r[0], r[1])


def end(r):
    return max(r[0], r[1])


def xpos(r):
    return r[2] if len(r) > 2 else NO_XPOS


class State:
    def __init__(self, case):
        self.t = "".join(chr(c) for c in case["text"])
        self.sel = [(a, b, NO_XPOS) for a, b in case["sel"]]
        self.marks = [tuple(r) for r in case["marks"]]
        self.case = case

    # Lines.
    def line_begin(self, p):
        p = max(0, min(p, len(self.t)))
        return self.t.rfind("\n", 0, p) + 1

    def line_end(self, p):
        p = max(0, min(p, len(self.t)))
        e = self.t.find("\n", p)
        return len(self.t) if e < 0 else e

    def full_line_end(self, p):
        e = self.line_end(p)
        return e + 1 if e < len(self.t) else e

    def selected_lines(self, r):
        e = end(r)
        if r[0] != r[1] and e > 0 and self.t[e - 1] == "\n":
            return (self.line_begin(begin(r)), e)
        return (self.line_begin(begin(r)), self.full_line_end(e))

    def split_newlines(self, a, b):
        a, b = max(0, min(a, len(self.t))), max(0, min(b, len(self.t)))
        if a == b:
            return [(a, a)]
        out = []
        s = a
        while s < b:
            stop = min(self.line_end(s), b)
            out.append((s, stop))
            s = stop + 1
        return out

    # Edits, shifting the selection and the marks as the buffer does: an
    # erased or replaced range collapses to its start (its end moves past the
    # new text), and text put in at a region's start pushes it (an empty
    # region too), at its end leaves it. The selection forgets its
    # horizontal positions on every erasure and on an insertion that is not
    # past its last region; the marks keep theirs.
    def replace(self, a, b, s):
        n = len(s)

        def erased(x):
            if x < a or (x == a and b == a):
                return x
            return a if x < b else x - (b - a) + (n if b > a else 0)

        def moved(r):
            x, y = erased(r[0]), erased(r[1])
            tail = tuple(r[2:])
            if n == 0 or b > a:
                return (x, y) + tail
            if x == y:
                return ((x + n, x + n) if a <= x else (x, y)) + tail
            lo, hi = min(x, y), max(x, y)
            if a <= lo:
                lo += n
            if a < hi:
                hi += n
            return ((lo, hi) if x <= y else (hi, lo)) + tail

        forgets = b > a or (self.sel and end(self.sel[-1]) >= a)
        self.t = self.t[:a] + s + self.t[b:]
        self.sel = without_repeats([moved(r) for r in self.sel])
        self.marks = without_repeats([moved(r) for r in self.marks])
        if forgets:
            self.forget_xpos()

    def forget_xpos(self):
        self.sel = [(r[0], r[1], NO_XPOS) for r in self.sel]


def without_repeats(regions):
    out = []
    for r in regions:
        if not out or out[-1][:2] != r[:2]:
            out.append(r)
    return out


def normalized(regions):
    """The selection set's merging insert, region by region: overlapping
    regions merge, an empty one touching or inside another is swallowed;
    the merged region takes the added one's direction (forward when it is
    empty) and horizontal position."""
    out = []
    for r in regions:
        a, b = begin(r), end(r)
        forward = r[0] <= r[1]
        rest = []
        for q in out:
            qa, qb = begin(q), end(q)
            if (qa < b and a < qb) or (a == b and qa <= a <= qb) or (qa == qb and a <= qa <= b):
                a, b = min(a, qa), max(b, qb)
            else:
                rest.append(q)
        rest.append(((a, b) if forward else (b, a)) + tuple(r[2:]))
        out = sorted(rest, key=lambda q: (begin(q), end(q)))
    return out


def split_selection_into_lines(st):
    words = all(end(r) <= st.line_end(begin(r)) for r in st.sel)
    pieces = []
    m = Model({"text": [ord(c) for c in st.t], "seps": st.case["seps"], "subs": st.case["subs"],
               "password": False, "non_source": True})
    for r in st.sel:
        if words:
            first = max(0, min(begin(r), len(st.t)))
            last = max(0, min(end(r), len(st.t)))
            start, open_ = first, True
            for p in range(first, last + 1):
                c = m.classes(p)
                if open_ and p > start and c & WORD_END:
                    pieces.append((start, p))
                    open_ = False
                if c & WORD_BEGIN:
                    start, open_ = p, True
            if open_ and start < last:
                pieces.append((start, last))
        else:
            pieces.extend(st.split_newlines(begin(r), end(r)))
    pieces = [(a, b, NO_XPOS) for a, b in pieces]
    st.sel = normalized(pieces) if pieces else [(begin(st.sel[0]), begin(st.sel[0]), NO_XPOS)]


def join_lines(st):
    concerned = []
    moved = []
    any_empty = False
    for r in st.sel:
        if r[0] == r[1]:
            e = st.line_end(r[1])
            moved.append((e, e, NO_XPOS))
            concerned.append((st.line_begin(e), e))
            any_empty = True
            continue
        moved.append(r)
        first, last = st.line_begin(begin(r)), st.line_begin(end(r))
        if first == last:
            concerned.append((first, st.line_end(first)))
        else:
            concerned.append((first, st.line_end(last - 1)))
    if any_empty:
        st.sel = normalized(moved)
    lines = sorted({a: (a, b) for c in concerned for a, b in st.split_newlines(*c)}.values())
    for a, e in reversed(lines):
        if e >= len(st.t):
            continue
        f = e
        while f > a and st.t[f - 1] in BLANK:
            f -= 1
        g = e + 1
        while g < len(st.t) and st.t[g] in BLANK:
            g += 1
        before = st.t[f - 1] if f > 0 else ""
        after = st.t[g] if g < len(st.t) else ""
        st.replace(f, g, "" if (before in ("(", "[", "{") and before) or (after in (")", "]", "}") and after) else " ")
    lines = []
    for r in st.sel:
        lines.extend(st.split_newlines(st.line_begin(begin(r)), st.line_end(end(r))))
    previous = -1
    for a, e in reversed(lines):
        if a == previous:
            continue
        previous = a
        blank = e
        while blank > a and st.t[blank - 1] in BLANK:
            blank -= 1
        if blank < e:
            st.replace(blank, e, "")
    # Both passes are batched shifts, which move the selection, and so make
    # it forget its horizontal positions, even when they changed nothing.
    st.forget_xpos()


def duplicate_line(st):
    original = st.sel
    st.sel = []
    result = []
    shift = 0
    for a, b, x in original:
        a, b = a + shift, b + shift
        if a == b:
            la, lb = st.selected_lines((a, b))
            text = st.t[la:lb]
            if not text.endswith("\n"):
                text = "\n" + text
            at = lb
        else:
            text = st.t[begin((a, b)):end((a, b))]
            at = end((a, b))
        st.replace(at, at, text)
        shift += len(text)
        result.append((a + len(text), b + len(text), x))
    st.sel = normalized(result)


def blocks_of(st):
    blocks = []
    for r in st.sel:
        a, b = st.selected_lines(r)
        if blocks and a <= blocks[-1][1]:
            blocks[-1] = (blocks[-1][0], max(blocks[-1][1], b))
        else:
            blocks.append((a, b))
    return blocks


def inside(block, r):
    return begin(r) >= block[0] and end(r) <= block[1]


def swap(st, up):
    blocks = blocks_of(st)
    if up and blocks[0][0] == 0:
        return
    last = blocks[-1]
    if not up and last[1] == len(st.t) and (last[0] == last[1] or st.t[last[1] - 1] != "\n"):
        return
    offsets = [0] * len(blocks)
    travellers = []
    sel = st.sel
    for i in reversed(range(len(blocks))):
        a, b = blocks[i]
        if up:
            above = st.line_begin(a - 1)
            offsets[i] = above - a
        else:
            below_end = st.full_line_end(b)
            unterminated = below_end == len(st.t) and (below_end == b or st.t[below_end - 1] != "\n")
            offsets[i] = below_end - b + (1 if unterminated else 0)
        staying = []
        for m in st.marks:
            if inside((a, b), m):
                travellers.append((m[0] + offsets[i], m[1] + offsets[i]))
            else:
                staying.append(m)
        st.marks = staying
        text = st.t[a:b]
        if up:
            unterminated = b == len(st.t) and st.t[b - 1] != "\n"
            st.replace(a, b, "")
            if unterminated:
                st.replace(len(st.t) - 1, len(st.t), "")
                st.replace(above, above, "\n")
            st.replace(above, above, text)
        else:
            if unterminated:
                text = "\n" + text[:-1]
            st.replace(below_end, below_end, text)
            st.replace(a, b, "")
    n = len(st.t)
    st.marks = normalized(st.marks + [(max(0, min(x, n)), max(0, min(y, n))) for x, y in travellers])
    moved = []
    for r in sel:
        for i, blk in enumerate(blocks):
            if inside(blk, r):
                r = (max(0, min(r[0] + offsets[i], n)), max(0, min(r[1] + offsets[i], n)), xpos(r))
                break
        moved.append(r)
    st.sel = normalized(moved)


def trim_trailing_white_space(st, trim_on_caret):
    runs = []
    a = 0
    while a <= len(st.t):
        e = st.line_end(a)
        blank = e
        while blank > a and st.t[blank - 1] in BLANK:
            blank -= 1
        if blank < e:
            runs.append((blank, e))
        a = e + 1
    kept = []
    for f, g in runs:
        if not trim_on_caret:
            for r in st.sel:
                if end(r) >= f:
                    if g >= end(r):
                        f = end(r)
                    break
        if f < g:
            kept.append((f, g))
    for f, g in reversed(kept):
        st.replace(f, g, "")


OPS = {
    "split_selection_into_lines": split_selection_into_lines,
    "join_lines": join_lines,
    "duplicate_line": duplicate_line,
    "swap_line_up": lambda st: swap(st, True),
    "swap_line_down": lambda st: swap(st, False),
    "trim_trailing_white_space": lambda st: trim_trailing_white_space(st, True),
    "trim_trailing_white_space_not_on_caret": lambda st: trim_trailing_white_space(st, False),
}


def move(st, op):
    mover = movement_model.Mover({"text": [ord(c) for c in st.t], "seps": st.case["seps"], "subs": st.case["subs"],
                                  "password": False, "non_source": True})
    st.sel = mover.run(st.sel, op)


for line in sys.stdin:
    case = json.loads(line)
    st = State(case)
    for op in case["ops"]:
        if isinstance(op, dict):
            move(st, op)
        else:
            OPS[op](st)
        print(json.dumps([[ord(c) for c in st.t], [[r[0], r[1]] for r in st.sel], [list(r) for r in st.marks]],
                         separators=(",", ":")), "xpos", " ".join("%.17g" % xpos(r) for r in st.sel))
