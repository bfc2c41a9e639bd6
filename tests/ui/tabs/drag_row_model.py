"""The row mapping of a strip during a tab drag, written from its
description, for the differential test. Input: runs, each a line "start n hidden"
and then one operation a line: "insert first count", "remove first count" or
"placeholder p". After each operation one line: hidden placeholder, then
the outer row of every inner row, then "|" and the inner row of every
outer row."""
import sys


def outer_row(a, hidden, ph):
    if a == hidden:
        return -1
    o = a - (1 if 0 <= hidden < a else 0)
    if ph >= 0 and o >= ph:
        o += 1
    return o


def inner_row(o, hidden, ph):
    if o == ph:
        return -1
    i = o - (1 if 0 <= ph < o else 0)
    if hidden >= 0 and i >= hidden:
        i += 1
    return i


def main():
    n = hidden = ph = -1
    for line in sys.stdin.read().split("\n"):
        if not line:
            continue
        op, *args = line.split()
        args = list(map(int, args))
        if op == "start":
            n, hidden = args
            ph = -1
            continue
        if op == "insert":
            first, count = args
            n += count
            # The new rows go before the placeholder when it stands where
            # they arrive.
            at = first - (1 if 0 <= hidden < first else 0)
            if ph >= at:
                ph += count
            if hidden >= first:
                hidden += count
        elif op == "remove":
            first, count = args
            n -= count
            end = first + count
            # Where the removed inner rows stood among the outer rows.
            shown = [outer_row(a, hidden, ph) for a in range(first, end)]
            shown = [o for o in shown if o >= 0]
            if hidden >= end:
                hidden -= count
            elif hidden >= first:
                hidden = -1
            if ph >= 0:
                below = sum(1 for o in shown if o < ph)
                ph -= below
        else:
            ph = args[0]
        rows = n - (1 if hidden >= 0 else 0) + (1 if ph >= 0 else 0)
        outs = [outer_row(a, hidden, ph) for a in range(n)]
        ins = [inner_row(o, hidden, ph) for o in range(rows)]
        print(hidden, ph, *outs, "|", *ins)


main()
