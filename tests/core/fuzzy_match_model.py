"""Model of the fuzzy matcher for differential tests.

Reads one case per line: "<kind> <flags> <filter> | <candidate> | <weights>",
kind "b" (byte candidate) or "w" (UTF-32 candidate), code points and weights
as decimal numbers. Prints "<score> <positions>" per case, the positions as
comma-separated candidate indices of the best alignment ("-" for none).
"""
import sys

NO_MATCH = 2147483647


def lower(c):
    if c < 0:
        return c
    s = chr(c).casefold()
    return ord(s) if len(s) == 1 else c


class Matcher:
    def __init__(self, filt, cand, weights, flags):
        self.f = filt
        self.c = cand
        self.w = weights
        self.flags = flags
        if flags & 2:
            self.penalty_value = 15
        elif flags & 4:
            self.penalty_value = 30
        else:
            self.penalty_value = 0

    def key(self, v):
        return lower(v) if self.penalty_value else v

    def same(self, a, b):
        return self.key(a) == self.key(b)

    def penalty(self, a, b):
        return 0 if a == b else self.penalty_value

    def run(self):
        f, c, w, flags = self.f, self.c, self.w, self.flags
        m, n = len(f), len(c)
        if m == 0:
            return 0, []
        if flags & 0x10 and (n == 0 or not self.same(c[0], f[0])):
            return NO_MATCH, []
        wsf = bool(flags & 8)
        if m == 1:
            best, where = None, None
            for i in range(n):
                if not self.same(c[i], f[0]) or (wsf and w[i] > -40):
                    continue
                v = max(0, w[i] + 250 + self.penalty(c[i], f[0]))
                if best is None or v < best:
                    best, where = v, i
            if best is None:
                return NO_MATCH, []
            return best - 250, [where]
        last = [i for i in range(n) if self.same(c[i], f[-1])]
        if not last:
            return NO_MATCH, []
        L = last[-1]
        firsts = [i for i in range(L + 1) if self.same(c[i], f[0])]
        if not firsts:
            return NO_MATCH, []
        F = firsts[0]
        NONE = L + 1

        # next[i]: the next position up to L holding the same element
        next_same = {}
        for i in range(F, L + 1):
            next_same[i] = next((j for j in range(i + 1, L + 1) if self.key(c[j]) == self.key(c[i])), NONE)

        def nxt(i):
            return next_same[i]

        # following[j][q]: the first position after q holding filter character j
        following = []
        for j in range(m):
            row = [NONE] * (L + 2)
            for q in range(L - 1, -1, -1):
                row[q] = q + 1 if self.same(c[q + 1], f[j]) else row[q + 1]
            following.append(row)

        def after(j, q):
            return following[j][q] if q <= L else NONE

        pos = [F]
        for j in range(1, m):
            p = after(j, pos[-1])
            if p == NONE:
                return NO_MATCH, []
            pos.append(p)
        if not flags & 0x20 and m == n and pos == list(range(m)):
            return -250 * m, list(range(m))

        stack = []
        s = F
        while s != NONE and len(stack) < 64:
            if not (wsf and w[s] > -40):
                q = after(1, s)
                if q != NONE:
                    stack.append(dict(j=1, q=q, prev=s, run=0,
                                      score=250 + w[s] + self.penalty(c[s], f[0]), pos=[s]))
                    if len(stack) >= 2 and stack[-2]['score'] < stack[-1]['score']:
                        stack[-2], stack[-1] = stack[-1], stack[-2]
            s = nxt(s)

        best, best_pos = NO_MATCH, []
        pops = completions = 0
        while stack and pops < 1024:
            st = stack.pop()
            pops += 1
            if st['score'] > best:
                continue
            pushed = 0
            while True:
                q = st['q']
                if q == NONE:
                    del stack[len(stack) - pushed:]
                    break
                if len(stack) <= 63 and st['score'] < best and nxt(q) != NONE:
                    alt = dict(st)
                    alt['q'] = nxt(q)
                    alt['pos'] = list(st['pos'])
                    stack.append(alt)
                    pushed += 1
                prev, run = st['prev'], st['run']
                if c[prev] == ord('.') and f[0] != ord('.'):
                    cost = 250
                elif q == prev + 1:
                    if flags & 1 and prev - run == 0:
                        cost = 160 - 20 * run
                    else:
                        cost = 190 - 15 * run
                    if run < 3:
                        run += 1
                else:
                    cost = 250
                    run = 0
                st['run'] = run
                st['score'] += max(0, cost + self.penalty(c[q], f[st['j']]) + w[q])
                st['pos'] = st['pos'] + [q]
                st['j'] += 1
                if st['j'] == m:
                    if st['score'] < best:
                        best, best_pos = st['score'], st['pos']
                    if completions == 256:
                        stack.clear()
                    completions += 1
                    break
                st['prev'] = q
                st['q'] = after(st['j'], q)
        if best == NO_MATCH:
            return NO_MATCH, []
        return best - 250 * m, best_pos


def numbers(text):
    return [int(x) for x in text.split()]


for line in sys.stdin:
    line = line.rstrip('\n')
    if not line:
        continue
    head, cand, weights = line.split('|')
    kind, flags, *filt = head.split()
    cand = numbers(cand)
    if kind == 'b':
        cand = [x - 256 if x >= 128 else x for x in cand]
    score, where = Matcher([int(x) for x in filt], cand, numbers(weights), int(flags)).run()
    shown = sorted(p for p in where if p < 192)
    print(score, ','.join(map(str, shown)) if shown and score != NO_MATCH else '-')
