#!/usr/bin/env python3
"""Independent readings of XML property lists for the plist reader's tests.

  list ROOT...            the XML property lists under the folders, one a line
  generate SEED COUNT     COUNT generated documents, each followed by a NUL byte
  compare SEED COUNT      reads our readings of those documents (one JSON text or
                          "ERROR message" a line) and compares them with plistlib
  compare-files           reads "path<TAB>JSON" lines and compares each with
                          plistlib and, when plistutil is installed, with libplist

Prints one line per disagreement and exits 1 when there is any.
"""
import json
import os
import plistlib
import random
import shutil
import subprocess
import sys


def is_xml_plist(path):
    try:
        with open(path, "rb") as f:
            head = f.read(512)
    except OSError:
        return False
    head = head.lstrip(b"\xef\xbb\xbf").lstrip()
    return head.startswith(b"<?xml") or head.startswith(b"<!DOCTYPE plist") or head.startswith(b"<plist")


def list_files(roots):
    for root in roots:
        for folder, _, names in os.walk(root):
            for name in sorted(names):
                path = os.path.join(folder, name)
                if name.endswith((".tmLanguage", ".plist", ".tmPreferences", ".tmTheme")) and is_xml_plist(path):
                    print(path)


ESCAPES = {"<": "&lt;", ">": "&gt;", "&": "&amp;", '"': "&quot;", "'": "&apos;"}
PLAIN = "abcxyz019_-./ éü漢字🙂"


def text_piece(rng):
    """A string's value and one way of writing it in XML."""
    choice = rng.randrange(8)
    if choice == 0:
        return "", ""
    if choice == 1:
        blanks = "".join(rng.choice(" \t\n") for _ in range(rng.randint(1, 3)))
        return blanks, blanks
    if choice == 2:
        c = rng.choice(list(ESCAPES))
        return c, ESCAPES[c]
    if choice == 3:
        code = rng.choice([0x41, 0x3C, 0xE9, 0x263A, 0x1F642])
        return chr(code), rng.choice(["&#%d;" % code, "&#x%X;" % code, "&#x%x;" % code])
    if choice == 4:
        s = "".join(rng.choice(PLAIN + "<&>") for _ in range(rng.randint(1, 6)))
        return s, "<![CDATA[" + s + "]]>"
    s = "".join(rng.choice(PLAIN) for _ in range(rng.randint(1, 8)))
    return s, s


def string_text(rng):
    """Text runs, CDATA sections and comments, whose texts join. A run of
    blanks alone beside a comment or a CDATA section is left out: the XML
    parser drops blanks that a tag follows."""
    pieces = []
    for _ in range(rng.randint(1, 4)):
        if pieces and rng.randrange(4) == 0:
            pieces.append(("", "<!-- c -->"))
        else:
            pieces.append(text_piece(rng))
    runs, run = [], []
    for value, xml in pieces + [("", "<")]:
        if xml.startswith("<"):
            runs.append((run, xml))
            run = []
        else:
            run.append((value, xml))
    if len(runs) > 1 or pieces[-1][1].startswith("<"):
        raw = ["".join(x for _, x in r) for r, _ in runs]
        if any(text and not text.strip(" \t\n") for text in raw):
            return string_text(rng)
    return "".join(v for v, _ in pieces), "".join(x for _, x in pieces)


def gap(rng):
    return rng.choice(["", "\n", "\n  ", " ", "<!-- note -->", "\n<!-- a\ncomment -->\n"])


def element(rng, depth):
    kind = rng.randrange(7) if depth < 5 else rng.choice([2, 3, 4])
    if kind == 0:
        items = {}
        parts = []
        for _ in range(rng.randrange(5)):
            key, key_xml = string_text(rng)
            # An empty key needs a CDATA section: without one it is refused.
            if key in items or (key == "" and "CDATA" not in key_xml):
                continue
            value, xml = element(rng, depth + 1)
            items[key] = value
            parts.append(gap(rng) + "<key>" + key_xml + "</key>" + gap(rng) + xml)
        if not parts and rng.randrange(2):
            return {}, "<dict/>"
        return items, "<dict>" + "".join(parts) + gap(rng) + "</dict>"
    if kind == 1:
        items = []
        parts = []
        for _ in range(rng.randrange(4)):
            value, xml = element(rng, depth + 1)
            items.append(value)
            parts.append(gap(rng) + xml)
        return items, "<array>" + "".join(parts) + gap(rng) + "</array>"
    if kind in (2, 3):
        value, xml = string_text(rng)
        if not xml and rng.randrange(2):
            return "", "<string/>"
        return value, "<string>" + xml + "</string>"
    if kind == 4:
        n = rng.choice([0, 1, -1, 7, 42, -123456, 2147483647, -2147483648])
        return n, "<integer>%d</integer>" % n
    if kind == 5:
        return True, "<true/>"
    return False, rng.choice(["<false/>", "<false></false>"])


def document(rng):
    value, xml = element(rng, 0)
    head = ""
    if rng.randrange(3) == 0:
        head += "\ufeff"
    if rng.randrange(2):
        head += '<?xml version="1.0" encoding="UTF-8"?>\n'
    if rng.randrange(2):
        head += ('<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" '
                 '"http://www.apple.com/DTDs/PropertyList-1.0.dtd">\n')
    if rng.randrange(3) == 0:
        head += "<!-- before the root -->\n"
    return head + '<plist version="1.0">' + gap(rng) + xml + gap(rng) + "</plist>\n"


def documents(seed, count):
    rng = random.Random(seed)
    return [document(rng) for _ in range(count)]


def normalised(value):
    """plistlib's reading in the shape of our JSON: integers, text, lists, dicts."""
    if isinstance(value, dict):
        return {k: normalised(v) for k, v in value.items()}
    if isinstance(value, list):
        return [normalised(v) for v in value]
    return value


def plistlib_reading(data):
    try:
        return normalised(plistlib.loads(data, fmt=plistlib.FMT_XML))
    except Exception as e:  # noqa: BLE001 - any refusal is an answer
        return "ERROR " + type(e).__name__


def libplist_reading(path):
    """libplist's reading, as the XML it writes back."""
    done = subprocess.run(["plistutil", "-i", path, "-f", "xml"], capture_output=True)
    if done.returncode != 0:
        return "ERROR plistutil"
    return plistlib_reading(done.stdout)


def ours(line):
    return line[len("ERROR "):] if line.startswith("ERROR ") else json.loads(line)


def compare_generated(seed, count):
    docs = documents(seed, count)
    lines = sys.stdin.read().split("\n")
    bad = 0
    for i, doc in enumerate(docs):
        theirs = plistlib_reading(doc.encode("utf-8"))
        mine = ours(lines[i]) if i < len(lines) else "ERROR missing"
        if mine != theirs:
            bad += 1
            print("document %d differs:\n%s\nplistlib: %r\nours:     %r" % (i, doc, theirs, mine))
    return bad


def compare_files():
    bad = 0
    have_plistutil = shutil.which("plistutil") is not None
    for line in sys.stdin.read().splitlines():
        path, _, text = line.partition("\t")
        mine = ours(text)
        with open(path, "rb") as f:
            readings = [("plistlib", plistlib_reading(f.read()))]
        if have_plistutil:
            readings.append(("libplist", libplist_reading(path)))
        for who, theirs in readings:
            if mine != theirs:
                bad += 1
                print("%s: %s reads it otherwise" % (path, who))
    return bad


def main():
    mode = sys.argv[1]
    if mode == "list":
        list_files(sys.argv[2:])
        return 0
    if mode == "generate":
        out = sys.stdout.buffer
        for doc in documents(int(sys.argv[2]), int(sys.argv[3])):
            out.write(doc.encode("utf-8") + b"\0")
        return 0
    if mode == "compare":
        return 1 if compare_generated(int(sys.argv[2]), int(sys.argv[3])) else 0
    if mode == "compare-files":
        return 1 if compare_files() else 0
    print("unknown mode " + mode)
    return 2


if __name__ == "__main__":
    sys.exit(main())
