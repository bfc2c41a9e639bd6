"""Tag matching over texts of the fixture markup syntax, for the
differential test. The syntax's rules (fixtures/tags/Tagdemo.corvane-syntax)
are lexed here by a small lexer of their own; the tag services follow the
rules written for them. One JSON case a line on stdin: text, xml, limits.
For each case, result lines on stdout and then a line "end"."""

import json
import re
import sys

# The syntax's contexts: (pattern, kind, push or "pop" or None). Kinds name
# what the tag services care about: "begin" and "end" punctuation, "begin-x"
# for the begin punctuation of doctype, preprocessor and CDATA sections.
CONTEXTS = {
    "main": [
        (r"<!--", None, "comment"),
        (r"(<!)(DOCTYPE|doctype)", "begin-x", "doctype"),
        (r"<\?", "begin-x", "preprocessor"),
        (r"<!\[", "begin-x", "cdata"),
        (r"(</?)([A-Za-z][A-Za-z0-9:-]*)", "begin", "tag"),
    ],
    "tag": [
        (r"/?>", "end", "pop"),
        (r"[A-Za-z-]+", None, None),
        (r"=", None, None),
        (r'"[^"]*"', None, None),
    ],
    "comment": [(r"-->", None, "pop")],
    "doctype": [(r">", "end", "pop")],
    "preprocessor": [(r"\?>", "end", "pop")],
    "cdata": [(r"\]\]>", "end", "pop")],
}
COMPILED = {name: [(re.compile(p), k, a) for p, k, a in rules] for name, rules in CONTEXTS.items()}


def punctuation(text):
    """Starts of the begin and end punctuation tokens, line by line."""
    begins, ends = [], []
    stack = ["main"]
    pos = 0
    for line in text.splitlines(keepends=True):
        i = 0
        while i < len(line):
            best = None
            for rx, kind, action in COMPILED[stack[-1]]:
                m = rx.search(line, i)
                if m and (best is None or m.start() < best[0].start()):
                    best = (m, kind, action)
            if best is None:
                break
            m, kind, action = best
            start = pos + m.start()
            if kind == "begin":
                begins.append(start)
            elif kind == "end":
                ends.append(start)
            if action == "pop":
                stack.pop()
            elif action:
                stack.append(action)
            i = m.end()
        pos += len(line)
    return begins, ends


VOID = {"area", "base", "br", "col", "command", "embed", "hr", "img", "input", "keygen", "link", "meta", "param",
        "source", "track", "wbr"}
SPACE = " \t\n"


class Tag:
    def __init__(self, a, b, na, nb):
        self.a, self.b, self.na, self.nb = a, b, na, nb
        self.closing = False
        self.self_closing = False

    def line(self):
        return "%d %d %d %d %d %d" % (self.a, self.b, self.na, self.nb, self.closing, self.self_closing)


class Doc:
    def __init__(self, text, xml):
        self.t = text
        self.html = not xml
        self.begins, self.ends = punctuation(text)

    def name(self, tag):
        return self.t[tag.na:tag.nb]

    # The token-run search for punctuation starts: forward, starts in
    # [q, q + d); backward, the run holding q and those before it starting
    # after q - d.
    def search(self, starts, q, forward, d):
        q = max(0, min(q, len(self.t)))
        if forward:
            found = [s for s in starts if q <= s < q + d]
            return min(found) if found else -1
        found = [s for s in starts if q - d < s <= q]
        return max(found) if found else -1

    def find_tag(self, p, forward, begin_limit, end_limit):
        if not forward and p < 1:
            return None
        begin = self.search(self.begins, p if forward else p - 1, forward, begin_limit)
        if begin < 0:
            return None
        end = self.search(self.ends, begin + 1, True, end_limit)
        if end < 0:
            return None
        tag = Tag(begin, end + 1, begin + 1, end)
        state = 0
        for at in range(begin + 1, end + 1):
            c = self.t[at]
            if state == 0:
                if c == "/":
                    tag.closing = True
                elif c not in SPACE:
                    tag.na = at
                    state = 1
            elif state == 1:
                if c in SPACE or c == "/":
                    tag.nb = at
                    state = 3 if c == "/" else 2
            elif state == 2:
                if c == "/":
                    state = 3
            elif c not in SPACE:
                state = 2
        if state == 3:
            tag.self_closing = True
        elif not tag.closing and self.html and self.name(tag) in VOID:
            tag.self_closing = True
        return tag

    @staticmethod
    def pop_down_to(stack, name):
        for i in range(len(stack) - 1, -1, -1):
            if stack[i] == name:
                del stack[i:]
                return True
        del stack[:]
        return False

    def match_tag(self, p, limit, skip):
        if limit == 0:
            limit = len(self.t)
        # No tag beginning before p - limit is looked at.
        floor = max(0, p - limit)
        stack, wanted, first = [], None, True
        d = e = p
        while e >= floor:
            tag = self.find_tag(e, False, e - floor, limit)
            if tag is None:
                return None, None
            holds = tag.a <= d <= tag.b
            # Only the first tag found names the wanted partner.
            if first and not skip and tag.closing and holds:
                first = False
                wanted = self.name(tag)
                d = e = tag.a
                continue
            first = False
            if skip and not tag.closing and holds:
                e = tag.a
                continue
            e = tag.a - 1
            if tag.self_closing:
                continue
            if tag.closing:
                stack.append(self.name(tag))
                continue
            if self.pop_down_to(stack, self.name(tag)):
                continue
            if wanted is None or self.name(tag) == wanted:
                return tag, self.find_closing_tag(limit, tag)
        return None, None

    def find_closing_tag(self, limit, opening):
        b0 = b = opening.b
        stop = min(limit + b0, len(self.t))
        stack = []
        while b < stop:
            tag = self.find_tag(b, True, stop - b, limit)
            if tag is None:
                return None
            b = tag.b
            if tag.self_closing:
                continue
            if not tag.closing:
                stack.append(self.name(tag))
                continue
            if self.pop_down_to(stack, self.name(tag)):
                continue
            return tag if self.name(tag) == self.name(opening) else None
        return None

    def unclosed_tag_before(self, p):
        stack = []
        a = p
        while a >= 0:
            tag = self.find_tag(a, False, a, a)
            if tag is None:
                return None
            a = tag.a - 1
            if tag.self_closing:
                continue
            if tag.closing:
                stack.append(self.name(tag))
                continue
            if self.pop_down_to(stack, self.name(tag)):
                continue
            return tag
        return None

    def expand_to_tag(self, a, b):
        lo, hi = min(a, b), max(a, b)
        q = lo if a == b else lo + 1
        opening, closing = self.match_tag(q, 0, False)
        if closing is None:
            return a, b
        chosen = (opening.b, closing.a)
        if lo <= chosen[0] and chosen[1] <= hi:
            chosen = (opening.a, closing.b)
        if not (lo <= chosen[0] and chosen[1] <= hi):
            return chosen
        opening, closing = self.match_tag(q, 0, True)
        if closing is None:
            return a, b
        return opening.b, closing.a


def describe(tag):
    return tag.line() if tag else "none"


for line in sys.stdin:
    case = json.loads(line)
    doc = Doc(case["text"], case["xml"])
    n = len(doc.t)
    for p in range(n + 1):
        for forward in (True, False):
            print("tag %d %d %s" % (p, forward, describe(doc.find_tag(p, forward, n, n))))
        for limit in case["limits"]:
            for skip in (False, True):
                opening, closing = doc.match_tag(p, limit, skip)
                print("match %d %d %d %s / %s" % (p, limit, skip, describe(opening), describe(closing)))
        print("unclosed %d %s" % (p, describe(doc.unclosed_tag_before(p))))
        region = (p, p)
        chain = []
        for _ in range(4):
            region = doc.expand_to_tag(*region)
            chain.append("%d %d" % region)
        print("expand %d %s" % (p, " ".join(chain)))
    print("end")
    sys.stdout.flush()
