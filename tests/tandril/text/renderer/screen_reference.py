"""The glyph screen of the pixel test drawn by pycairo and PangoCairo from
the drawing rules alone: the walk places each token (tab stops on the
column, a wrapped source row one tab right of the wrap indent, a fold's
placeholder by the font height), the guide stack follows the indentation,
and the passes paint in their order: token and placeholder backgrounds, the
line highlight, rulers, the filled region as its outline polygon, the
region underline, the block caret, the guides, then the text, a part cut by
a highlight drawn whole and clipped.

Reads the screen as JSON on standard input; prints the ARGB32 image as hex.
"""

import json
import math
import sys

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

screen = json.load(sys.stdin)
A, T, FH = screen["advance"], screen["tab"], screen["font_height"]
PT, PB, WRAP = screen["padding_top"], screen["padding_bottom"], screen["wrap"]
W, H = screen["width"], screen["height"]
ROW = FH + PT + PB
colours = screen["colours"]
kinds = {"k": "keyword", "q": "string", "w": "text", "s": "text"}


def placeholder_width(h):
    return 22 if h < 28 else 30 if h < 44 else 44 if h < 70 else 58


# The walk: pieces (position, text, kind, x0, row top, x1), placeholders,
# guide segments and the caret line's guide stack.
pieces, placeholders, segments = [], [], []
fold_a, fold_b = screen["fold"]
x = column = y = wrap_indent = 0.0
leading = True
level, counters = 0, [0] * 32
open_segments = {}
previous_level = 0
caret_line_stack = None
position = 0
line = 0


def row_event(n):
    global previous_level
    for i in range(n):
        seg = open_segments.get(i)
        if seg is not None and i < previous_level:
            seg[1] = y + PT + ROW
        else:
            seg = [y + PT, y + PT + ROW, i, counters[i] if i < 32 else -1]
            open_segments[i] = seg
            segments.append(seg)
    for i in list(open_segments):
        if i >= n:
            del open_segments[i]
    previous_level = n


def set_level(n):
    global level
    if n < level:
        for i in range(n, level + 1):
            if i < 32:
                counters[i] += 1
    level = n


def tab_width(col):
    return math.ceil((col + 0.001) / T) * T - col


for text, kind in screen["tokens"]:
    source = True  # every scope is "source.test ..."; none is a comment
    if text == "\n":
        pieces.append((position, text, kind, x, y, x + A))
        x = column = wrap_indent = 0.0
        leading = True
        y += ROW
        position += 1
        line += 1
        continue
    if text[0] == "\t":
        for _ in text:
            w = tab_width(column)
            pieces.append((position, "\t", kind, x, y, x + w))
            if leading and screen["indent_subsequent_lines"]:
                wrap_indent += w
            x += w
            column += w
            position += 1
        continue
    # Cut at the fold: the part before, the placeholder, the part after.
    parts = [(position, text)]
    if position < fold_a < position + len(text):
        cut = fold_a - position
        parts = [(position, text[:cut]), None, (fold_b, text[fold_b - position:])]
    for part in parts:
        if part is None:
            pw = placeholder_width(FH)
            placeholders.append((x, y + PT, pw, kind))
            x += pw
            column += pw
            continue
        start, chars = part
        w = len(chars) * A
        if leading:
            leading = False
            set_level(math.ceil((column - 1) / T))
            row_event(level)
            if line == screen["caret_line"]:
                caret_line_stack = (level, counters[:level])
        if x + w >= WRAP:
            x = wrap_indent + (T if source else 0)
            y += ROW
            row_event(level)
        pieces.append((start, chars, kind, x, y, x + w))
        x += w
        column += w
    position += len(text)
layout_height = y + ROW

surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
c = cairo.Context(surface)
c.set_antialias(cairo.ANTIALIAS_NONE)


def rgb(packed):
    return ((packed & 0xFF) / 255.0, (packed >> 8 & 0xFF) / 255.0, (packed >> 16 & 0xFF) / 255.0)


def fill(packed, x0, y0, x1, y1):
    c.set_source_rgb(*rgb(packed))
    c.rectangle(x0, y0, x1 - x0, y1 - y0)
    c.fill()


def vline(packed, x0, y0, y1, dash=None, gap=None):
    """A one-pixel vertical line at x0 over [y0, y1). A solid line moves to
    the pixel centre, so it covers column x0; a stippled one keeps its
    coordinates, so its stroke centred on x0 covers column x0 - 1, and its
    dashes count from y 0 (their phase is the line's start)."""
    if dash is None:
        fill(packed, x0, y0, x0 + 1, y1)
        return
    for yy in range(int(y0), int(y1)):
        if yy % (dash + gap) < dash:
            fill(packed, x0 - 1, yy, x0, yy + 1)


fill(0xFFFFFFFF, 0, 0, W, H)
# Token backgrounds: floor(x0) to ceil(x1) + 1 over the row; a line feed's
# to the clip's right edge + 1.
for start, chars, kind, x0, top, x1 in pieces:
    if kind == "q":
        right = W + 1 if chars == "\n" else math.ceil(x1) + 1
        fill(colours["string_background"], math.floor(x0), top, right, top + ROW)
# Placeholder backgrounds from the glyph top, a row high.
for px, gy, pw, kind in placeholders:
    if kind == "q":
        fill(colours["string_background"], px, gy, px + pw, gy + ROW)
# The caret line's highlight, widened and heightened by one.
caret_row_top = [p for p in pieces if p[0] == screen["caret"]][0][4]
fill(colours["line_highlight"], 0, caret_row_top, W + 1, caret_row_top + ROW)
# Rulers from 0 to the text's height plus one.
for rx, style in screen["rulers"]:
    dash = {"solid": (None, None), "dotted": (1, 1), "stippled": (3, 2)}[style]
    vline(colours["rulers"], math.floor(rx), 0, math.floor(layout_height + 1), *dash)


def spans_of(a, b):
    spans = []
    for start, chars, kind, x0, top, x1 in pieces:
        end = start + len(chars)
        if end <= a or start >= b:
            continue
        lo = x0 + (max(a, start) - start) * A if chars[0] != "\t" else x0
        hi = x0 + (min(b, end) - start) * A if chars[0] != "\t" else x1
        lo, hi = math.floor(lo), math.ceil(hi)
        if lo == 0:
            lo = -1
        if spans and abs(spans[-1][0] - top) < 0.001:
            spans[-1][2] = hi
        else:
            spans.append([top, lo, hi])
    return spans


def outline(spans, a=1, b=0):
    """The clockwise polygon of a region's row spans."""
    first = spans[0]
    points = [(first[1] - b, first[0] - b), (first[2] + b, first[0] - b)]
    left = []
    for i, (top, x0, x1) in enumerate(spans):
        if i + 1 == len(spans):
            points.append((x1 + b, top + ROW + a))
            left.append((x0 - b, top + ROW + a))
            break
        nx0, nx1 = spans[i + 1][1], spans[i + 1][2]
        if nx1 > x1:
            points += [(x1 + b, top + ROW - b), (nx1 + b, top + ROW - b)]
        elif nx1 < x1:
            points += [(x1 + b, top + ROW + a), (nx1 + b, top + ROW + a)]
        if nx0 != x0:
            left += [(x0 - b, top + ROW - b), (nx0 - b, top + ROW - b)]
        else:
            left.append((x0 - b, top + ROW))
    return points + left[::-1]


c.set_source_rgb(*rgb(colours["region"]))
for i, (px, py) in enumerate(outline(spans_of(*screen["filled"]))):
    (c.line_to if i else c.move_to)(px, py)
c.close_path()
c.fill()
# The region underline: a one-pixel line at the glyph top plus the font
# height from floor(x0) to ceil(x1).
for top, x0, x1 in spans_of(*screen["underlined"]):
    fill(colours["underline"], max(x0, 0), top + PT + FH, x1, top + PT + FH + 1)
bx0, by0, bx1, by1 = screen["block_caret"]
fill(colours["caret"], bx0, by0, bx1, by1)
# Guides: the caret's innermost level in the active colour, the levels
# around it in the stack colour, the rest dashed in the guide colour.
count, ids = caret_line_stack
for gy0, gy1, lvl, block in segments:
    in_stack = lvl < count and block == ids[lvl]
    gx, top = lvl * T, gy0 - PT + 2
    if in_stack and lvl == count - 1:
        vline(colours["active_guide"], gx, top, gy1)
    elif in_stack:
        vline(colours["stack_guide"], gx, top, gy1)
    else:
        vline(colours["guide"], gx, top, gy1, 1, 1)

# The text, each piece at its x0 and glyph top; a piece cut by the bracket
# highlight is drawn whole twice, clipped to each part.
c.set_antialias(cairo.ANTIALIAS_DEFAULT)
layout = PangoCairo.create_layout(c)
options = cairo.FontOptions()
options.set_antialias(cairo.ANTIALIAS_GRAY)
PangoCairo.context_set_font_options(layout.get_context(), options)
description = Pango.FontDescription()
description.set_family("DejaVu Sans Mono")
description.set_size(int(screen["font_pixels"] * 0.75 * 1024))
layout.set_font_description(description)
p, q = screen["brackets"]
highlighted = [(p, p + 1), (q - 1, q)]


def show(chars, x0, gy, packed, clip=None):
    c.save()
    if clip:
        c.rectangle(clip[0], 0, clip[1] - clip[0], H)
        c.clip()
    layout.set_text(chars, -1)
    c.set_source_rgb(*rgb(packed))
    c.move_to(x0, gy)
    PangoCairo.show_layout(c, layout)
    c.restore()


for start, chars, kind, x0, top, x1 in pieces:
    if chars in ("\n", "\t"):
        continue
    own = colours[kinds[kind]]
    end = start + len(chars)
    cuts = sorted({start, end} | {v for r in highlighted for v in r if start < v < end})
    parts = []
    for lo, hi in zip(cuts, cuts[1:]):
        lit = any(a <= lo and hi <= b for a, b in highlighted)
        parts.append((lo, hi, colours["bracket"] if lit else own))
    if len(parts) == 1:
        show(chars, x0, top + PT, parts[0][2])
        continue
    for lo, hi, packed in parts:
        show(chars, x0, top + PT, packed, (x0 + (lo - start) * A, x0 + (hi - start) * A))

surface.flush()
sys.stdout.write(bytes(surface.get_data()).hex())
