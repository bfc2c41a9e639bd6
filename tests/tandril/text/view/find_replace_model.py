# A model of finding and replacing in a buffer, searching with Python's re.
# Reads one JSON case a line: {"text", "sel", "within", "ops"}; each op is
# {"op": "next" | "all" | "replace" | "replace_all", "find", "with",
# "options"}. Prints, after every op, [text, selection, status] as JSON.
import json
import re
import sys

REGEX, CASE, WORD, REVERSE, WRAP, PRESERVE, START_ONLY = 1, 2, 4, 8, 16, 32, 64
META = set(".[]{}+*?|^$()-,=:!\\")


def escape_regex(text):
    return "".join("\\" + c if c in META else c for c in text)


def pattern_of(find, options):
    """The pattern as searched (shown in messages) and the compiled form."""
    flags = 0 if options & CASE else re.IGNORECASE
    if options & WORD:
        shown = "\\b" + (find if options & REGEX else escape_regex(find)) + "\\b"
        return shown, re.compile("\\b" + (find if options & REGEX else re.escape(find)) + "\\b", flags)
    if options & REGEX:
        return find, re.compile(find, flags)
    return find, re.compile(re.escape(find), flags)


def all_matches(compiled, text, within):
    if not within:
        return [(m.start(), m.end()) for m in compiled.finditer(text)]
    found = []
    for lo, hi in within:
        # Each region is searched as a text of its own.
        found += [(lo + m.start(), lo + m.end()) for m in compiled.finditer(text[lo:hi])]
    return found


def message_text(s):
    return s.replace("\t", "\\t").replace("\n", "\\n")


class Buffer:
    def __init__(self, text, sel, within):
        self.text, self.sel, self.within, self.status = text, sel, within, ""

    def find(self, find, start, allow, options, replacement=None):
        """Returns ((a, b) or None, expansion)."""
        self.status = ""
        shown, compiled = pattern_of(find, options)
        reverse, wrap = options & REVERSE, options & WRAP
        size = len(self.text)
        found = None
        if reverse or self.within:
            matches = all_matches(compiled, self.text, self.within)
            if reverse:
                before = [m for m in matches if m[0] < start]
                found = before[-1] if before else None
            else:
                after = [m for m in matches if m[0] > start or (allow and m[0] == start)]
                found = after[0] if after else None
            if found is None and wrap and matches:
                found = matches[-1] if reverse else matches[0]
                self.status = "Wrapped past end of " + ("selection" if self.within else "file")
        else:
            point = 0
            if size:
                point = start if allow else start + 1
                point = point % (size + 1) if wrap else min(max(point, 0), size)
            m = compiled.search(self.text, point)
            if m is None and start != 0 and wrap:
                m = compiled.search(self.text, 0)
                self.status = "Wrapped past end of file"
            found = (m.start(), m.end()) if m else None
        if found is None:
            self.status = "Unable to find " + message_text(shown) + (" in selection" if self.within else "")
        return found

    def last_region(self, options):
        size = len(self.text)
        if not self.sel:
            return (size, size) if options & REVERSE else (0, 0)
        return tuple(self.sel[-1])

    def find_next(self, find, options):
        last = self.last_region(options)
        reverse = options & REVERSE
        start = min(last) if reverse else max(last)
        if options & START_ONLY:
            m = self.find(find, start, False, options)
            if m:
                m = (m[0], m[0])
        else:
            m = self.find(find, start, True, options)
            if m == last:
                m = self.find(find, start, False, options)
        if m:
            self.sel = [m]

    def find_all(self, find, options):
        self.status = ""
        shown, compiled = pattern_of(find, options)
        matches = all_matches(compiled, self.text, self.within)
        if not matches:
            self.status = "Unable to find " + message_text(shown) + (" in selection" if self.within else "")
            return
        self.sel = matches
        self.status = "Found 1 match" if len(matches) == 1 else "Found %d matches" % len(matches)

    def replace_region(self, region, replacement, preserve):
        a, b = region
        if preserve:
            replacement = preserve_case(self.text[a:b], replacement)
        self.text = self.text[:a] + replacement + self.text[b:]
        # The buffer moves what follows a replacement by its net change in
        # length at the match's start: an insertion there, or an erasure.
        delta = len(replacement) - (b - a)

        # Text inserted where a region ends goes after it; where one starts,
        # or at a caret, before it.
        def shift(p, at_end):
            if delta >= 0:
                return p + delta if p > a or (p == a and not at_end) else p
            return p + delta if p >= a - delta else (a if p > a else p)

        def follow(region):
            x, y = region
            if x == y:
                return (shift(x, False), shift(y, False))
            return (shift(x, x > y), shift(y, y > x))

        self.sel = [follow(r) for r in self.sel]
        self.within = [follow(r) for r in self.within]

    def replace_next(self, find, replacement, options):
        reverse = options & REVERSE
        current = self.last_region(options)
        m = min(current)
        d = m + 1 if reverse else m - 1
        found = self.find(find, d, False, options)
        if found == current:
            self.replace_region(found, replacement, options & PRESERVE)
            self.find_next(find, options)
        elif found:
            self.sel = [found]

    def replace_all(self, find, replacement, options):
        self.status = ""
        shown, compiled = pattern_of(find, options)
        matches = all_matches(compiled, self.text, self.within)
        if not matches:
            self.status = "Unable to find " + message_text(shown) + (" in selection" if self.within else "")
            return
        for region in reversed(matches):
            self.replace_region(region, replacement, options & PRESERVE)
        self.status = "Made 1 replacement" if len(matches) == 1 else "Made %d replacements" % len(matches)


def is_upper(c):
    return c.lower() != c


def preserve_case(matched, replacement):
    out = list(replacement)
    kinds = set()
    for j in range(min(len(matched), len(out))):
        if is_upper(matched[j]):
            out[j] = out[j].upper()
            kinds.add("upper")
        else:
            out[j] = out[j].lower()
            kinds.add("other")
    if len(kinds) == 1:
        rest = str.upper if "upper" in kinds else str.lower
        for j in range(len(matched), len(out)):
            out[j] = rest(out[j])
    return "".join(out)


for line in sys.stdin:
    case = json.loads(line)
    within = [(min(r), max(r)) for r in case["within"]]
    buffer = Buffer(case["text"], [tuple(r) for r in case["sel"]], within)
    for op in case["ops"]:
        kind, find, options = op["op"], op["find"], op["options"]
        if kind == "next":
            buffer.find_next(find, options)
        elif kind == "all":
            buffer.find_all(find, options)
        elif kind == "replace":
            buffer.replace_next(find, op["with"], options)
        else:
            buffer.replace_all(find, op["with"], options)
        print(json.dumps([buffer.text, [list(r) for r in buffer.sel], buffer.status]))
