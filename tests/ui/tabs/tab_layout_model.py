"""The tab strip layout, written from its description, for the differential
test. Each input line: n w_1..w_n t trims_1..trims_t left right overlap
available min max step. Each output line: the slots, "x width z stacked
shown" joined by " | ", or "none"."""
import math
import sys

SIN15 = 0.25881904510252074
DEPTH = 0.2617993877991494


def grow(v, m, total):
    while True:
        need = total - sum(v)
        if need < 1:
            return
        rooms = [m[i] - v[i] for i in range(len(v)) if v[i] < m[i]]
        k = len(rooms)
        if k == 0:
            return
        step = min(rooms)
        extra = 0
        if need < step * k:
            step, extra = need // k, need % k
        for i in range(len(v)):
            if v[i] < m[i]:
                v[i] += step
                if extra > 0:
                    v[i] += 1
                    extra -= 1


def fit(w, trims, total, start, minw, maxw, o, trimmed):
    n = len(w)
    if trimmed:
        v = [minw] * n
        if len(trims) == n:
            grow(v, [max(minw, w[i] - 2 * trims[i]) for i in range(n)], total)
        limits = [max(minw, x) for x in w]
        grow(v, limits, total)
    else:
        v = list(w)
        limits = list(w)
    median = sorted(limits)[n // 2]
    if median < maxw:
        grow(v, [median] * n, total)
    grow(v, [maxw] * n, total)
    slots, x = [], start
    for i in range(n):
        slots.append([x, float(v[i]), i, False, True])
        x = x + v[i] - o
    return slots


def stacked(w, L, R, o, unit):
    n = len(w)
    h = unit * SIN15
    s = lambda k: unit * math.sin(min(k, 6) * DEPTH)
    sl = [[0.0, 0.0, 0, False, True] for _ in range(n)]
    a, c = -1, 0.0
    if L > 1e-10:
        ci = 0.0
        for i in range(n):
            ci += w[i] - o
            if ci >= L:
                a, c = i, s(i)
                if ci < L + c + h and i < n - 1:
                    a, c = i + 1, s(i + 1)
                break
    for j in range(a + 1):
        sl[a - j] = [L + c - s(j), 0.0, a + j + 2, True, j <= 5]
    y = a + 1
    p = float(sum(w[:y])) - o * y
    e, b = n, 0.0
    k = y
    crossing = None
    while k < n:
        sl[k] = [p, float(w[k]), k, False, True]
        if p + w[k] > R:
            crossing = k
            break
        p += w[k] - o
        k += 1
    if crossing is not None:
        k = crossing
        b = s(n - 1 - k)
        e = k
        if k > 0 and sl[k - 1][0] + w[k - 1] > R - b - h:
            e, b = k - 1, s(n - k)
        for l in range(n - e):
            sl[e + l] = [R - b + s(l) - w[e + l], float(w[e + l]), e + l, True, l <= 5]
    for m in range(a, -1, -1):
        sl[m][1] = float(w[m])
        if m < n - 1:
            sl[m][1] = min(sl[m][1], sl[m + 1][0] + sl[m + 1][1] - sl[m][0])
    for m in range(y, n):
        sl[m][1] = float(w[m])
        if m > 0 and sl[m][0] < sl[m - 1][0]:
            d = sl[m - 1][0] - sl[m][0]
            sl[m][0] += d
            sl[m][1] -= d
    if 0 <= a < n - 1:
        sl[a][1] = max(sl[a][1], sl[y][0] + o - sl[a][0])
    if 0 < e < n:
        limit = sl[e - 1][0] + sl[e - 1][1] - o
        if sl[e][0] > limit:
            sl[e][1] += sl[e][0] - limit
            sl[e][0] = limit
    return sl


def layout(w, trims, L, R, o, avail, minw, maxw, unit):
    n = len(w)
    if n == 0:
        return []
    natural = sum(w) - o * (n - 1)
    if not L < R:
        return fit(w, trims, math.trunc(o * (n - 1) + avail), 0.0, minw, maxw, o, True)
    if R - L >= natural:
        return fit(w, trims, math.trunc(o * (n - 1) + (R - L)), L, minw, maxw, o, False)
    return stacked(w, L, R, o, unit)


def main():
    for line in sys.stdin:
        f = line.split()
        if not f:
            continue
        n = int(f[0])
        w = [int(x) for x in f[1:1 + n]]
        t = int(f[1 + n])
        trims = [int(x) for x in f[2 + n:2 + n + t]]
        rest = f[2 + n + t:]
        L, R, o, avail = (float(x) for x in rest[:4])
        minw, maxw = int(rest[4]), int(rest[5])
        unit = float(rest[6])
        slots = layout(w, trims, L, R, o, avail, minw, maxw, unit)
        if not slots:
            print("none")
            continue
        print(" | ".join("%r %r %d %d %d" % (x, wd, z, st, sh) for x, wd, z, st, sh in slots))


main()
