#!/usr/bin/env python3
# Model of reindenting every line of a text under the demo meta information,
# written from the indentation rules alone; the patterns are read from the
# fixture property list with plistlib. Input: one case per line, "<flag>
# <hex of UTF-8 text>" where flag 1 turns indent_to_bracket on. Output: the
# reindented text in hex, one per line.
import plistlib
import re
import sys

FIXTURE = sys.argv[1]
TAB_SIZE = 4

with open(FIXTURE, 'rb') as f:
    S = plistlib.load(f)['settings']


def pattern(key):
    text = S.get(key)
    return re.compile(text) if isinstance(text, str) else None


INC, BINC = pattern('increaseIndentPattern'), pattern('batchIncreaseIndentPattern')
DEC, BDEC = pattern('decreaseIndentPattern'), pattern('batchDecreaseIndentPattern')
BRK, DIS = pattern('bracketIndentNextLinePattern'), pattern('disableIndentNextLinePattern')
UNI = pattern('unIndentedLinePattern')
PRESERVE = S.get('preserveIndent') is True
PARENS = S.get('indentParens') is True
SQUARE = S.get('indentSquareBrackets') is True
OPEN = ('(' if PARENS else '') + ('[' if SQUARE else '')
CLOSE = {'(': ')', '[': ']'}


def m(p, line):
    return p is not None and p.match(line) is not None


def lb(t, p):
    return t.rfind('\n', 0, p) + 1


def le(t, p):
    i = t.find('\n', p)
    return len(t) if i < 0 else i


def ws(line):
    return line[:len(line) - len(line.lstrip(' \t'))]


def in_comment(t, p):
    # The demo lexes "#" to the line end as a comment.
    start = lb(t, p)
    h = t.find('#', start, le(t, p))
    return h >= 0 and h <= p


def counts(t, p, chars):
    return t[p] in chars and not in_comment(t, p)


def balance(t, a, b):
    depth, lowest, low, stack = 0, 0, None, []
    for p in range(a, b):
        if counts(t, p, OPEN):
            depth += 1
            stack.append(p)
        elif counts(t, p, ''.join(CLOSE[c] for c in OPEN)):
            depth -= 1
            if stack:
                stack.pop()
            if depth < lowest:
                lowest, low = depth, p
    if depth > 0:
        return depth, stack[-1]
    return depth, low


def opening_of(t, closing, limit):
    # The matching opening bracket of the one at `closing`, within limit.
    kind = t[closing]
    opener = [o for o in OPEN if CLOSE[o] == kind][0]
    depth = 0
    p = closing - 1
    while p >= max(0, closing - limit):
        if counts(t, p, kind):
            depth += 1
        elif counts(t, p, opener):
            if depth == 0:
                return p
            depth -= 1
        p -= 1
    return 0


def prev_line(t, s):
    while s > 0:
        s = lb(t, s - 1)
        e = le(t, s)
        line = t[s:e]
        if line.strip(' \t') == '' or m(UNI, line):
            continue
        return e, line
    return 0, ''


def remove_level(w):
    if w.endswith('\t'):
        return w[:-1]
    n = 0
    while n < TAB_SIZE and w.endswith(' '):
        w = w[:-1]
        n += 1
    return w


def auto_indent(t, a, to_bracket):
    c, d = lb(t, a), le(t, a)
    current = t[c:d]
    e, prev = prev_line(t, c)
    if e == c or PRESERVE:
        return ws(current)
    ref, A = prev, e
    v, pos = balance(t, lb(t, e), e)
    if v < 0:
        A = le(t, opening_of(t, pos, 4000))
        ref = t[lb(t, A):A]
    keep = v > 0
    if not keep:
        B = lb(t, A)
        C, _ = prev_line(t, B)
        if C == B:
            keep = True
        else:
            I = C
            v2, low = balance(t, lb(t, C), C)
            if v2 < 0:
                I = le(t, opening_of(t, low, 1000))
            J = lb(t, I)
            H = t[J:I]
            keep = True
            if m(BRK, H) and not (m(INC, H) or m(BINC, H)):
                keep = balance(t, J, C)[0] > 0
    if current.strip(' \t') != '' and m(UNI, current):
        return ws(current)
    result = ws(ref)
    inc = m(INC, prev) or m(BINC, prev)
    dec = m(DEC, current) or m(BDEC, current)
    brk = m(BRK, ref)
    if not inc and not keep and v <= 0 and not brk:
        result = remove_level(result)
    if inc and not dec:
        result += '\t'
    elif dec and not inc:
        result = remove_level(result)
    elif not dec and (v > 0 or brk) and not m(DIS, current):
        if v > 0 and to_bracket:
            column = pos - lb(t, A) + 1
            result += ' ' * max(0, column - len(result))
        else:
            result += '\t'
    return result


def reindent(t, to_bracket):
    starts = [0] + [i + 1 for i, ch in enumerate(t) if ch == '\n']
    lines = [s for s in starts if s < len(t) and t[s] != '\n']
    shift = 0
    for s in lines:
        start = s + shift
        w = ws(t[start:le(t, start)])
        o = start + len(w)
        new = auto_indent(t, o, to_bracket)
        if new != w:
            t = t[:start] + new + t[o:]
            shift += len(new) - len(w)
    return t


for row in sys.stdin.read().splitlines():
    flag, data = row.split(' ', 1) if ' ' in row else (row, '')
    text = bytes.fromhex(data).decode('utf-8')
    print(reindent(text, flag == '1').encode('utf-8').hex())
