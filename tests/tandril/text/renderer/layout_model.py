"""A model of the text layout walk, written from its description: runs are
placed on rows, wrapped at the wrap width, folded text becomes placeholders,
tabs go to stops on the column x, and indentation levels give guide segments.

Input (stdin), one item a line:
  params <font_height> <pad_top> <pad_bottom> <tab> <wrap|inf> <indent_subsequent 0|1>
  advance <code point> <width>     (repeated; others take the default)
  default <width>
  fold <a> <b>                     (sorted, not overlapping)
  run <source 0|1> <code point> ...  (in text order)
Output, one record a line:
  p <position> <x0> <glyph top> <x1>   a piece of text
  f <position> <x0> <glyph top> <x1>   a fold placeholder
  g <y0> <y1> <level> <block id>       a guide segment
  l <line> <start> <end> <glyph top> <top> <bottom>   a line with rows
"""
import math
import sys

BIG = 3.4028234663852886e38  # the float maximum: no wrapping


def fmt(v):
    return "%.3f" % v


class Model:
    def __init__(self):
        self.adv = {}
        self.default = 10.0
        self.folds = []
        self.runs = []
        self.out = []

    def width_of(self, c):
        return self.adv.get(c, self.default)

    def tab_advance(self, col):
        return math.ceil((col + 0.001) / self.tab) * self.tab - col

    @staticmethod
    def clusters(text):
        # Enough of the cluster rules for the texts the tests make: a
        # character with the combining marks after it, and flag pairs.
        out = []
        i = 0
        while i < len(text):
            j = i + 1
            if 0x1F1E6 <= text[i] <= 0x1F1FF and j < len(text) and 0x1F1E6 <= text[j] <= 0x1F1FF:
                j += 1
            while j < len(text) and 0x300 <= text[j] <= 0x36F:
                j += 1
            out.append((i, j))
            i = j
        return out

    def run(self):
        fh, pt, pb = self.font_height, self.pt, self.pb
        self.row_h = fh + pt + pb
        if fh < 28:
            self.ph_w = 22
        elif fh < 44:
            self.ph_w = 30
        elif fh < 70:
            self.ph_w = 44
        else:
            self.ph_w = 58
        self.x = self.y = self.col = self.indent = 0.0
        self.leading = True
        self.level = 0
        self.counters = [0] * 32
        # Guide segments.
        self.segments = []
        self.open = {}
        self.prev_level = 0
        self.pending = None
        # Lines.
        self.line_start = 0
        self.line_top = 0.0
        self.line_no = 0
        self.lines = []
        pos = 0
        text = []
        for source, chars in self.runs:
            text.extend(chars)
        self.text = text
        fi = 0
        for source, chars in self.runs:
            begin, end = pos, pos + len(chars)
            p = begin
            while p < end:
                while fi < len(self.folds) and (self.folds[fi][1] <= p or self.folds[fi][0] == self.folds[fi][1]):
                    fi += 1
                if fi < len(self.folds) and self.folds[fi][0] <= p:
                    a, b = self.folds[fi]
                    if a >= begin:
                        self.placeholder(a)
                    p = min(end, b)
                    continue
                stop = min(end, self.folds[fi][0]) if fi < len(self.folds) else end
                self.part(chars[p - begin:stop - begin], p, source, chars)
                p = stop
            pos = end
        self.finish()
        for s in self.segments:
            self.out.append("g %s %s %d %d" % (fmt(s[0]), fmt(s[1]), s[2], s[3]))
        for l in self.lines:
            self.out.append("l %d %d %d %s %s %s" % (l[0], l[1], l[2], fmt(l[3]), fmt(l[4]), fmt(l[5])))

    def emit(self, kind, pos, x0, x1):
        self.out.append("%s %d %s %s %s" % (kind, pos, fmt(x0), fmt(self.y + self.pt), fmt(x1)))

    def row_event(self):
        gt = self.y + self.pt
        for i in range(self.level):
            if i < self.prev_level and i in self.open:
                self.segments[self.open[i]][1] = gt + self.row_h
                continue
            top = self.pending if self.pending is not None else gt
            self.segments.append([top, gt + self.row_h, i, self.counters[i] if i < 32 else -1])
            self.open[i] = len(self.segments) - 1
        self.prev_level = self.level
        self.pending = None

    def blank_event(self):
        if self.pending is None:
            self.pending = self.y + self.pt

    def set_level(self, new):
        if new < self.level:
            for l in range(self.level, new - 1, -1):
                if l < 32:
                    self.counters[l] += 1
        self.level = new

    def new_row(self, x):
        self.x = x
        self.y += self.row_h
        self.row_event()

    def part(self, part, pos, source, run_chars):
        if part[0] == 9:
            for k in range(len(part)):
                self.text_rule(part[k:k + 1], pos + k, self.tab_advance(self.col), source, run_chars)
        elif part[0] == 10:
            self.line_feed(pos)
        else:
            self.text_rule(part, pos, sum(self.width_of(c) for c in part), source, run_chars)

    def text_rule(self, part, pos, w, source, run_chars):
        if self.leading:
            lw = 0.0
            for c in part:
                if c == 9:
                    lw += self.tab_advance(self.col + lw)
                elif c == 32:
                    lw += self.width_of(32)
                else:
                    break
            if self.indent_subsequent:
                self.indent += lw
            if any(c not in (9, 32) for c in run_chars):
                self.leading = False
                self.set_level(max(0, math.ceil((self.col + lw - 1) / self.tab)))
                self.row_event()
        if self.x + w < self.wrap:
            self.emit("p", pos, self.x, self.x + w)
        else:
            cx = self.indent + (self.tab if source else 0)
            if cx + w < self.wrap:
                self.new_row(cx)
                self.emit("p", pos, self.x, self.x + w)
            else:
                mcol = self.col
                for i, j in self.clusters(part):
                    cl = part[i:j]
                    if len(cl) == 1:
                        cw = self.tab_advance(mcol) if cl[0] == 9 else self.width_of(cl[0])
                    else:
                        cw = sum(self.width_of(c) for c in cl)
                    if self.x > self.indent and self.x + cw >= self.wrap:
                        self.new_row(self.indent)
                    self.emit("p", pos + i, self.x, self.x + cw)
                    self.x += cw
                    mcol += cw
                self.col += w
                return
        self.x += w
        self.col += w

    def line_feed(self, pos):
        if self.leading:
            self.blank_event()
        self.emit("p", pos, self.x, self.x + self.width_of(32))
        before = self.y
        self.x = self.col = self.indent = 0.0
        self.leading = True
        self.y += self.row_h
        if self.y != before:
            self.lines.append((self.line_no, self.line_start, pos, self.line_top + self.pt, self.line_top, self.y))
        self.line_start = pos + 1
        self.line_top = self.y
        self.line_no = self.text[:pos + 1].count(10)

    def placeholder(self, pos):
        if self.x + self.ph_w >= self.wrap:
            self.new_row(self.indent)
        self.emit("f", pos, self.x, self.x + self.ph_w)
        self.x += self.ph_w

    def finish(self):
        end = self.line_start
        while end < len(self.text) and self.text[end] != 10:
            end += 1
        self.lines.append((self.line_no, self.line_start, end, self.line_top + self.pt, self.line_top,
                           self.y + self.row_h))


def main():
    m = Model()
    for line in sys.stdin:
        w = line.split()
        if not w:
            continue
        if w[0] == "params":
            m.font_height, m.pt, m.pb, m.tab = (float(v) for v in w[1:5])
            m.wrap = BIG if w[5] == "inf" else float(w[5])
            m.indent_subsequent = w[6] == "1"
        elif w[0] == "advance":
            m.adv[int(w[1])] = float(w[2])
        elif w[0] == "default":
            m.default = float(w[1])
        elif w[0] == "fold":
            m.folds.append((int(w[1]), int(w[2])))
        elif w[0] == "run":
            m.runs.append((w[1] == "1", [int(c) for c in w[2:]]))
        elif w[0] == "end":
            m.run()
            print("\n".join(m.out))
            print("end")
            sys.stdout.flush()
            m = Model()


main()
