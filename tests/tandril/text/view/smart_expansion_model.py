"""Smart selection expansion of one region, for the differential test. One
JSON case a line on stdin: text (code points), scopes (the scope text at each
position 0..size), start ([a, b]) and steps. For each case, one JSON line on
stdout: the [begin, end] of each step, every step starting from the last.

Only parentheses count as brackets, as the buffer's default settings have
it. Scopes are matched atom by atom: a selector atom matches a scope atom
equal to it or beginning with it and a dot."""

import json
import sys


class Text:
    def __init__(self, case):
        self.t = "".join(chr(c) for c in case["text"])
        self.n = len(self.t)
        self.scopes = [s.split() for s in case["scopes"]]

    def ch(self, p):
        return self.t[p] if 0 <= p < self.n else "\0"

    # Selectors: a comma list of space-separated atoms, each alternative
    # matching when every atom is a prefix of some scope atom.
    def matches(self, p, selector):
        if p < 0:
            return False
        scope = self.scopes[min(p, self.n)]
        for alternative in selector.split(","):
            atoms = alternative.split()
            if atoms and all(any(s == a or s.startswith(a + ".") for s in scope) for a in atoms):
                return True
        return False

    def inn(self, p, selector):
        return self.matches(p, selector)

    def counts(self, p):
        return not self.matches(p, "comment") and not self.matches(p, "string")

    def open(self, p):
        return 0 <= p < self.n and self.t[p] == "(" and self.counts(p)

    def close(self, p):
        return 0 <= p < self.n and self.t[p] == ")" and self.counts(p)

    # The pair around a point: from the opening bracket to just after the
    # closing one; an opening bracket at the point, or a closing one just
    # before it, is the pair. None when there is none.
    def match_forward(self, o):
        depth = 0
        for p in range(o, self.n):
            if self.open(p):
                depth += 1
            elif self.close(p):
                depth -= 1
                if depth == 0:
                    return (o, p + 1)
        return None

    def match_backward(self, c):
        depth = 0
        for p in range(c, -1, -1):
            if self.close(p):
                depth += 1
            elif self.open(p):
                depth -= 1
                if depth == 0:
                    return (p, c + 1)
        return None

    def enclosing(self, p):
        if self.open(p):
            return self.match_forward(p)
        if self.close(p - 1):
            return self.match_backward(p - 1)
        depth = 0
        for q in range(p - 1, -1, -1):
            if self.close(q):
                depth += 1
            elif self.open(q):
                if depth == 0:
                    return self.match_forward(q)
                depth -= 1
        return None

    def brackets(self, r):
        """Growing to brackets: the pair when r is its inside, the outer pair
        when r is a whole pair, else the inside of the pair around it; (0, 0)
        when there is none (also when only one end of r has a pair)."""
        s, e = min(r), max(r)
        if self.open(s - 1) and self.close(e):
            return cover((s, e), (0 if s < 2 else s - 1, min(e + 1, self.n)))
        if s == e:
            pair = self.enclosing(s)
        elif self.open(s) and self.close(e - 1):
            outer = self.enclosing(s - 1 if s > 0 else e + 1)
            return cover((s, e), outer) if outer else (0, 0)
        else:
            # Without a pair at either end, nothing encloses the region.
            x, y = self.enclosing(s), self.enclosing(e)
            pair = cover(x, y) if x and y else None
        if not pair or pair[0] == pair[1]:
            return (0, 0)
        return (pair[0] + 1, pair[1] - 1)

    def scope_extent(self, p, selector):
        """The buffer's expand_to_scope: the matching runs around p; at the
        start of a run that does not match, those ending at p."""
        if p < 0 or p >= self.n:
            return None
        inside = self.matches(p, selector)
        if not inside and not (p > 0 and self.scopes[p - 1] != self.scopes[p]):
            return None
        s, e = p, p + 1 if inside else p
        while s > 0 and self.matches(s - 1, selector):
            s -= 1
        while inside and e < self.n and self.matches(e, selector):
            e += 1
        return (s, e) if s != e else None

    def extract(self, p, backward):
        if backward and p > 0:
            p -= 1
        p = max(p, 0)
        if p >= self.n:
            return (0, self.n)
        name = " ".join(self.scopes[p])

        def same(q):
            return " ".join(self.scopes[q]).startswith(name)

        s, e = p, p + 1
        while s > 0 and same(s - 1):
            s -= 1
        while e < self.n and same(e):
            e += 1
        return (s, e)

    # Lines.
    def line_begin(self, p):
        p = max(0, min(p, self.n))
        return self.t.rfind("\n", 0, p) + 1

    def line_end(self, p):
        p = max(0, min(p, self.n))
        e = self.t.find("\n", p)
        return self.n if e < 0 else e

    def content_start(self, p):
        s = self.line_begin(p)
        while s < self.n and self.t[s] == " ":
            s += 1
        return s

    def content_end(self, p):
        b, e = self.line_begin(p), self.line_end(p)
        while e > b and self.t[e - 1] == " ":
            e -= 1
        return e

    def comment_only(self, a, b):
        seen = False
        for p in range(a, b):
            c = self.ch(p)
            if c == "\n":
                return seen
            if c in " \t":
                continue
            if not self.inn(p, "comment"):
                return False
            seen = True
        return seen or self.inn(b, "comment")

    def prev_comment(self, p):
        s = self.line_begin(p)
        return s > 0 and self.comment_only(self.line_begin(s - 1), s - 1)

    def next_comment(self, p):
        e = self.line_end(p)
        return e < self.n and self.comment_only(e + 1, self.line_end(e + 1))

    def accessor(self, p):
        c = self.ch(p)
        return c in "-." or (c == ">" and self.inn(p, "punctuation.accessor"))

    def expression_char(self, p):
        return self.ch(p) not in " \n" and not self.inn(p, "punctuation") and not self.inn(p, "keyword.operator")


def cover(r, x):
    return (min(r[0], x[0]), max(r[1], x[1]))


def is_pair(x):
    return x != (0, 0)


def expand(T, region):
    a, b = region
    mn, mx = min(a, b), max(a, b)
    R = (mn, mx)

    n = mn - 1
    while n >= 0 and T.ch(n) in " \n":
        n -= 1
    q = mx
    while q < T.n and T.ch(q) in " \n":
        q += 1

    if T.close(mn - 1):
        seed = mn - 1 if T.open(mn - 2) else mn
        x = T.brackets((seed, seed))
        if is_pair(x):
            R = cover(R, x)
        if T.open(R[0] - 1):
            R = (R[0] - 1, R[1])
        return R
    if T.open(q):
        x = T.brackets((q, q))
        if is_pair(x):
            R = cover(R, x)
        if T.close(R[1]):
            R = (R[0], R[1] + 1)
        return R
    if n >= 0 and T.open(n) and T.close(mx):
        x = T.brackets((mn, mx))
        return x if is_pair(x) else R
    if T.inn(mn - 1, "string") or (T.inn(mn, "string") and not T.inn(mn, "punctuation.definition.string")) \
            or T.inn(mx, "string"):
        return string_rule(T, mn, mx, R)
    if a == b:
        s, e = R
        while s >= 1 and T.expression_char(s - 1):
            s -= 1
        while e < T.n and T.expression_char(e):
            e += 1
        R = (s, e)
        if s != e:
            return R
    if T.inn(mn - 1, "comment.block") or (T.inn(mn, "comment.block") and not T.inn(mn, "punctuation.definition.comment")) \
            or T.inn(mx, "comment.block"):
        return block_rule(T, mn, mx, R)
    if (T.inn(mn, "comment.line") or T.inn(mx, "comment.line")) and not (
            T.inn(mn, "punctuation.definition") and not T.prev_comment(mn) and not T.next_comment(mx)):
        return line_comment_rule(T, mn, mx, R)
    if T.inn(mn, "meta.group") and T.inn(mx, "meta.group"):
        return group_rule(T, mn, mx, R)
    if T.open(mn) and T.close(mx - 1) and mn == T.content_start(mn):
        s = T.line_begin(mn)
        if s >= 1:
            R = (T.content_end(s - 1), R[1])
        return R
    if mn == T.content_start(mn) and mx == T.content_end(mx):
        x = T.brackets(R)
        if x == (0, 0) or (x[0] == 1 and x[1] == mx - 1):
            return (0, T.n)
        R = cover(R, x)
        if T.open(mn - 1):
            R = (R[0] - 1, R[1])
        if T.close(mx):
            R = (R[0], R[1] + 1)
        return R
    u, e = T.content_start(mn), T.content_end(mx)
    if mn != u:
        for j in range(mn - 1, u, -1):
            if T.open(j) or T.close(j):
                x = T.brackets((j + 1, j + 1))
                if is_pair(x):
                    R = cover(R, x)
                if T.open(R[0] - 1) and x[1] < mx:
                    R = (R[0] - 1, R[1])
                return R
        return (u, R[1])
    if mx == e:
        return R
    for i in range(mx, e):
        if T.open(i) or T.close(i):
            x = T.brackets((i, i))
            if is_pair(x):
                R = cover(R, x)
            if T.close(R[1]) and x[0] > mn:
                R = (R[0], R[1] + 1)
            return R
    return (R[0], e)


def string_rule(T, mn, mx, R):
    pds = "punctuation.definition.string"
    if T.inn(mn, "string") and not T.inn(mn, pds):
        x = T.scope_extent(mn, "string")
        if x:
            R = cover(R, x)
    elif T.inn(mx, "string"):
        x = T.scope_extent(mx, "string")
        if x:
            R = cover(R, x)
    elif T.inn(mn - 1, pds):
        R = cover(R, T.extract(mn - 1, True))
    elif T.inn(mx, pds):
        R = cover(R, T.extract(mx, False))
    if T.inn(R[0], pds) and T.inn(R[1] - 1, pds):
        if (T.inn(mn - 1, pds) and T.inn(mx, pds)) or R[0] == mn or R[1] == mx:
            return R
        return (R[0] + 1, R[1] - 1)
    return R


def block_rule(T, mn, mx, R):
    pdc = "punctuation.definition.comment"
    if T.inn(mn, "comment.block"):
        x = T.scope_extent(mn, "comment.block")
        if x:
            R = cover(R, x)
    elif T.inn(mx, "comment.block"):
        x = T.scope_extent(mx, "comment.block")
        if x:
            R = cover(R, x)
    elif T.inn(mn - 1, pdc):
        R = cover(R, T.extract(mn - 1, True))
    elif T.inn(mx, pdc):
        R = cover(R, T.extract(mx, False))
    if T.inn(R[0], pdc) and T.inn(R[1] - 1, pdc):
        if (T.inn(mn - 2, pdc) and T.inn(mx + 1, pdc)) or R[0] == mn or R[1] == mx:
            return R
        w = 3 if T.inn(R[0] + 2, pdc) and T.inn(R[1] - 3, pdc) else 2
        return (R[0] + w, R[1] - w)
    return R


def line_comment_rule(T, mn, mx, R):
    L = (T.content_start(mn), T.content_end(mx))
    if T.comment_only(*L):
        if R != L:
            R = L
        else:
            # Repeated while a neighbouring comment line adds something.
            while True:
                s, t = T.line_begin(R[0]), T.line_end(R[1] - 1)
                before = R
                if T.prev_comment(s):
                    R = (T.content_start(s - 1), R[1])
                if T.next_comment(t):
                    R = (R[0], T.content_end(t + 1))
                if R == before:
                    break
    else:
        x = T.scope_extent(mx, "comment.line")
        if x:
            R = cover(R, x)
    pdc = "punctuation.definition.comment"
    row = lambda p: T.t.count("\n", 0, p)
    if T.inn(R[0], pdc) and not T.inn(mn - 1, pdc) and row(R[0]) == row(R[1]) and R[0] != mn:
        R = (R[0] + (2 if T.inn(R[0] + 1, pdc) else 1), R[1])
    return R


def plain(T, p):
    c = T.ch(p)
    return c != "\0" and c not in " \n" and not T.inn(p, "keyword.operator") and not T.inn(p, "punctuation")


def group_rule(T, mn, mx, R):
    u, v = mn, mx
    while True:
        p = u - 1
        c = T.ch(p)
        if plain(T, p):
            left = "word"
        elif c in ",;" and c != "\0" or T.open(p) or T.inn(p, "keyword.operator"):
            left = "separator"
        elif T.close(p):
            left = "closing"
        elif T.accessor(p) or T.inn(p, "punctuation"):
            left = "word"
        elif p < 0:
            left = "word"  # the start of the text ends the scan
        else:
            u -= 1
            continue
        break
    while True:
        c = T.ch(v)
        if plain(T, v):
            right = "word"
        elif c in ",;" and c != "\0":
            right = "separator"
        elif T.close(v) or T.inn(v, "keyword.operator"):
            right = "closing"
        elif T.open(v):
            right = "opening"
        elif T.accessor(v) or T.inn(v, "punctuation"):
            right = "word"
        elif v >= T.n:
            right = "word"
        else:
            v += 1
            continue
        break
    if left == "separator":
        if right == "closing" or T.ch(mx - 1) in ",;":
            x = T.brackets(R)
            return x if is_pair(x) else R
        if right == "separator" or T.accessor(mx):
            return (R[0], v + 1)
        if right == "opening":
            return (u, v)
        return grow_right(T, R)
    if left == "closing":
        return (u, v) if right == "opening" else (u, R[1])
    return grow_left(T, R)


def stops(T, p):
    c = T.ch(p)
    return T.inn(p, "punctuation.definition") or T.inn(p, "keyword.operator") or T.open(p) or T.close(p) \
        or c == " " or c in ",;" or T.accessor(p)


def grow_left(T, R):
    s = R[0]
    while s > 0 and (T.ch(s - 1) in " \n,;" or T.accessor(s - 1)):
        s -= 1
    while s > 0 and not stops(T, s - 1):
        s -= 1
    return (s, R[1])


def grow_right(T, R):
    e = R[1]
    while e < T.n and (T.ch(e) in " \n" or T.accessor(e)):
        e += 1
    while e < T.n and not stops(T, e) and T.ch(e) != "\n":
        e += 1
    return (R[0], e)


for line in sys.stdin:
    case = json.loads(line)
    T = Text(case)
    r = tuple(case["start"])
    out = []
    for _ in range(case["steps"]):
        r = expand(T, r)
        out.append([min(r), max(r)])
    print(json.dumps(out, separators=(",", ":")))
