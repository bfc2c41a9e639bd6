# A model of the table selection, written from its rules over a plain set
# of rows. Reads one step a line on stdin and prints, per step, the result
# code, the selected ranges, the current row and the ranges reported:
#   rows N                     the model has N rows
#   alt 0|1                    alt_replaces_current
#   click ROW BUTTON CLICKS MODS
#   select ROW TOGGLE SETCUR
#   extend ROW CLEAR MOVE
#   move DELTA EXTEND | first | last | clear | current ROW
#   set CURRENT A B A B ...    set_selection with ranges [A, B)
#   insert FIRST COUNT | remove FIRST COUNT
import sys

SHIFT, CTRL, ALT, SUPER, ALTGR = 0x20, 0x40, 0x80, 0x100, 0x200
KEYS = SHIFT | CTRL | ALT | SUPER | ALTGR


def ranges_of(rows):
    out = []
    for r in sorted(rows):
        if out and out[-1][1] == r:
            out[-1][1] = r + 1
        else:
            out.append([r, r + 1])
    return out


class Selection:
    def __init__(self):
        self.rows = set()
        self.current = -1
        self.alt = False
        self.count = 0
        self.reports = []

    def report(self, sign, a, b):
        self.reports.append("%s%d-%d" % (sign, a, b))

    def clear(self):
        old = ranges_of(self.rows)
        self.rows = set()
        self.current = -1
        for a, b in old:
            self.report("-", a, b)

    def set_selection(self, ranges, current):
        new = set()
        for a, b in ranges:
            new.update(range(a, b))
        if current == -1 and new:
            current = self.current if self.current in new else min(new)
        if new == self.rows:
            self.current = current
            return 0
        self.clear()
        self.rows = new
        self.current = current
        for a, b in ranges_of(new):
            self.report("+", a, b)
        return 1

    def select(self, row, toggle, set_current):
        if row < 0:
            return 0
        if toggle and row in self.rows:
            self.rows.discard(row)
            if row == self.current:
                rs = ranges_of(self.rows)
                self.current = rs[-1][0] if rs else -1
            self.report("-", row, row + 1)
            return 3
        if toggle:
            if set_current:
                self.current = row
            self.rows.add(row)
            self.report("+", row, row + 1)
            return 2
        if self.rows == {row}:
            return 0
        self.clear()
        if set_current:
            self.current = row
        self.rows.add(row)
        self.report("+", row, row + 1)
        return 1

    def extend_to(self, row, clear_first, move_current):
        if self.current == -1 or row < 0:
            return
        anchor = self.current
        if clear_first:
            self.clear()
        a, b = min(anchor, row), max(anchor, row) + 1
        self.rows.update(range(a, b))
        self.current = row if move_current else anchor
        self.report("+", a, b)

    def click(self, row, button, clicks, mods):
        if clicks == 0 or row < 0:
            return 0
        if button == 2:
            return 0 if row in self.rows else self.select(row, False, True)
        keys = mods & KEYS
        if self.alt and keys == ALT:
            if row in self.rows:
                return 0
            if self.current != -1 and self.current in self.rows:
                self.select(self.current, True, True)
            self.select(row, True, True)
            return 6
        ctrl = bool(keys & CTRL)
        if keys & SHIFT:
            self.extend_to(row, not ctrl, False)
            return 4 if ctrl else 5
        return self.select(row, ctrl, True)

    def move(self, delta, extend):
        if self.current == -1 or self.count <= 0:
            return
        target = max(0, min(self.count - 1, self.current + delta))
        if extend:
            self.extend_to(target, False, True)
        else:
            self.select(target, False, True)

    def insert(self, first, count):
        if count <= 0 or first < 0:
            return
        self.rows = {r + count if r >= first else r for r in self.rows}
        if self.current >= first:
            self.current += count

    def remove(self, first, count):
        if count <= 0 or first < 0:
            return
        self.rows = {r - count if r >= first + count else r
                     for r in self.rows if not first <= r < first + count}
        if self.current >= first + count:
            self.current -= count
        elif self.current >= first:
            self.current = -1


def main():
    s = Selection()
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        op, n = words[0], [int(w) for w in words[1:]]
        s.reports = []
        result = 0
        if op == "rows":
            s.count = n[0]
        elif op == "alt":
            s.alt = bool(n[0])
        elif op == "click":
            result = s.click(*n)
        elif op == "select":
            result = s.select(n[0], bool(n[1]), bool(n[2]))
        elif op == "extend":
            s.extend_to(n[0], bool(n[1]), bool(n[2]))
        elif op == "move":
            s.move(n[0], bool(n[1]))
        elif op == "first":
            if s.count > 0:
                s.select(0, False, True)
        elif op == "last":
            if s.count > 0:
                s.select(s.count - 1, False, True)
        elif op == "clear":
            s.clear()
        elif op == "current":
            result = int(s.current != n[0])
            s.current = n[0]
        elif op == "set":
            result = s.set_selection(list(zip(n[1::2], n[2::2])), n[0])
        elif op == "insert":
            s.insert(n[0], n[1])
            s.count += max(0, n[1])
        elif op == "remove":
            s.remove(n[0], n[1])
            s.count -= max(0, n[1])
        else:
            sys.exit("unknown step: " + line)
        ranges = " ".join("%d-%d" % (a, b) for a, b in ranges_of(s.rows))
        print("%d | %s | %d | %s" % (result, ranges, s.current, " ".join(s.reports)))


main()
