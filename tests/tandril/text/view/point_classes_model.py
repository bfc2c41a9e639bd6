# An independent model of point classes, character stepping and word regions,
# written from the rules in plain Python. Reads one JSON case per line:
# {"text": [code points], "seps": str, "subs": str, "password": bool,
#  "non_source": bool, "points": [int]} and prints, per point, one line
# "classes forward backward word_a word_b inside_a inside_b".
import json
import sys
import unicodedata

WORD_END_OR_LINE_END = 2 | 128
WORD_BEGIN_OR_LINE_BEGIN = 1 | 64
WORD_OR_PUNCT_BOUNDARY = 1 | 2 | 4 | 8 | 64 | 128
WORD_BOUNDARY = 1 | 2 | 64 | 128


def extending(c):
    cp = ord(c)
    if 0x1F3FB <= cp <= 0x1F3FF or 0xE0100 <= cp <= 0xE01EF:
        return True
    return cp >= 0x300 and unicodedata.category(c) in ("Mn", "Mc", "Me")


def regional(c):
    return 0x1F1E6 <= ord(c) <= 0x1F1FF


class Model:
    def __init__(self, case):
        self.t = "".join(chr(c) for c in case["text"])
        self.seps = case["seps"]
        self.subs = case["subs"]
        self.password = case["password"]
        self.non_source = case["non_source"]

    def at(self, i):
        return self.t[i] if 0 <= i < len(self.t) else "\0"

    def space(self, c):
        return c in "\0\t\n "

    def sep(self, c):
        return c == "\0" or c in self.seps

    def sub(self, c):
        return c == "\0" or c in self.subs

    def word(self, c):
        return not self.space(c) and not self.sep(c)

    @staticmethod
    def upper(c):
        return c.lower() != c

    def classes(self, x):
        pp, p, n, nn = self.at(x - 2), self.at(x - 1), self.at(x), self.at(x + 1)
        bits = 0
        lb = p in "\0\n"
        le = n in "\0\n"
        if lb:
            bits |= 64
        if le:
            bits |= 128
        if lb and le:
            bits |= 256
        if self.password:
            return bits
        S, W, P = self.space, self.word, self.sep
        if (S(p) and W(n)) or (P(p) and W(n)):
            bits |= 1
        if W(p) and (S(n) or P(n)):
            bits |= 2
        if (S(p) and not S(n) and not W(n)) or (not P(p) and P(n)):
            bits |= 4
        if (P(p) and not P(n)) or (P(p) and not S(p) and S(n)):
            bits |= 8
        U = self.upper
        lower_ascii = "abcdefghijklmnopqrstuvwxyz"
        if ((not U(p) and U(n))
                or (U(pp) and U(p) and W(n) and not U(n) and n not in lower_ascii)
                or (U(pp) and U(p) and U(n) and nn in lower_ascii and nn != "\0")):
            bits |= 16 | 32
        if W(n) and self.sub(p) and not self.sub(n):
            bits |= 16
        if W(p) and self.sub(n) and not self.sub(p):
            bits |= 32
        if W(p) and W(n):
            bits |= 512
        if S(p) and P(n):
            bits |= 1024
        if P(p) and S(n):
            bits |= 2048
        pairs = {"(": ")", "[": "]", "{": "}"}
        if n in "([{" and n != "\0":
            bits |= 4096
        if p in pairs and n != pairs[p]:
            bits |= 4096
        if p == "," and n != "," and not S(n):
            bits |= 4096
        closers = {")": "(", "]": "[", "}": "{"}
        if p in ")]}" and p != "\0":
            bits |= 8192
        if n in closers and p != closers[n]:
            bits |= 8192
        if n == "," and p != "," and not S(p):
            bits |= 8192
        if self.non_source:
            if p == ">":
                bits |= 8192
            if n == "<":
                bits |= 4096
        return bits

    def forward(self, x):
        size = len(self.t)
        x = max(0, min(x, size))
        if x == size:
            return size
        if x + 1 < size and regional(self.t[x]) and regional(self.t[x + 1]):
            x += 1
        x += 1
        while x < size:
            if extending(self.t[x]):
                x += 1
            elif self.t[x] == "\u200d":
                x += 2
            else:
                break
        return min(x, size)

    def backward(self, x):
        x = max(0, min(x, len(self.t)))
        if x == 0:
            return 0
        x -= 1
        if x > 0 and regional(self.t[x]) and regional(self.t[x - 1]):
            x -= 1
        while x > 0:
            if extending(self.t[x]):
                x -= 1
            elif self.t[x - 1] == "\u200d":
                x = max(x - 2, 0)
            else:
                break
        return x

    def find(self, x, forward, mask):
        end = len(self.t) if forward else 0
        while x != end:
            x = self.forward(x) if forward else self.backward(x)
            if self.classes(x) & mask:
                break
        return x

    def word_from_point(self, x):
        c = self.classes(x)
        if c & 256:
            return x, x
        if c & 1:
            return x, self.find(x, True, WORD_END_OR_LINE_END)
        if c & 2:
            return self.find(x, False, WORD_BEGIN_OR_LINE_BEGIN), x
        return (self.find(x, False, WORD_OR_PUNCT_BOUNDARY),
                self.find(x, True, WORD_OR_PUNCT_BOUNDARY))

    def word_if_inside(self, x):
        if not self.classes(x) & 512:
            return x, x
        return self.find(x, False, WORD_BOUNDARY), self.find(x, True, WORD_BOUNDARY)


for line in sys.stdin:
    case = json.loads(line)
    m = Model(case)
    for x in case["points"]:
        w = m.word_from_point(x)
        i = m.word_if_inside(x)
        print(m.classes(x), m.forward(x), m.backward(x), w[0], w[1], i[0], i[1])
