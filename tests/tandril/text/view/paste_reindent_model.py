"""The text paste_and_indent inserts at one target, for the differential
test. One JSON case a line on stdin: {"text", "before", "first_gets_indent"};
one line on stdout, the UTF-8 text to insert in hexadecimal.

The pasted text is split at newlines into pieces. B is the length of the
longest common prefix of the leading spaces and tabs of every piece that is
not blank (empty or only spaces and tabs). Each non-empty piece becomes
`before` (except the first piece when the target did not stand at a line
start) followed by the piece without its first B characters; pieces are
joined by single newlines."""

import json
import sys

BLANK = " \t"


def leading(piece):
    return piece[:len(piece) - len(piece.lstrip(BLANK))]


def common_length(pieces):
    candidate = None
    for piece in pieces:
        if piece.strip(BLANK) == "":
            continue
        blanks = leading(piece)
        if candidate is None:
            candidate = blanks
            continue
        n = 0
        while n < min(len(candidate), len(blanks)) and candidate[n] == blanks[n]:
            n += 1
        candidate = candidate[:n]
    return len(candidate or "")


def reindent(text, before, first_gets_indent):
    pieces = text.split("\n")
    b = common_length(pieces)
    out = []
    for i, piece in enumerate(pieces):
        if piece == "":
            out.append("")
            continue
        prefix = before if (i > 0 or first_gets_indent) else ""
        out.append(prefix + piece[b:])
    return "\n".join(out)


for line in sys.stdin:
    case = json.loads(line)
    print(reindent(case["text"], case["before"], case["first_gets_indent"]).encode().hex())
