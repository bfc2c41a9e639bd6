"""The glyph screen of the pixel test drawn by pycairo and PangoCairo from
the drawing rules alone: the walk places each token (tab stops on the
column, a wrapped source row one tab right of the line's indentation, a
fold's placeholder by the font height), the guide stack follows the
indentation, and the passes paint in their order: token and placeholder
backgrounds, the line highlight, rulers, the filled region as its outline
polygon, the region underlines (solid and squiggly), the outlined region
as the border of its polygon, the block caret, the
guides, the selections as rounded outline polygons, then the text, a part
cut by a highlight drawn whole and clipped, identifiers in the colour their
hash picks from the list foreground.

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
kinds = {"k": "keyword", "q": "string", "w": "text", "c": "text", "s": "text"}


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
pending_blank = None
caret_line_stack = None
position = 0
line = 0


def row_event(n):
    """Guides run on along open levels; a new one reaches up over the blank
    rows just before it."""
    global previous_level, pending_blank
    for i in range(n):
        seg = open_segments.get(i)
        if seg is not None and i < previous_level:
            seg[1] = y + PT + ROW
        else:
            top = pending_blank if pending_blank is not None else y + PT
            seg = [top, y + PT + ROW, i, counters[i] if i < 32 else -1]
            open_segments[i] = seg
            segments.append(seg)
    for i in list(open_segments):
        if i >= n:
            del open_segments[i]
    previous_level = n
    pending_blank = None


def set_level(n):
    global level
    if n < level:
        for i in range(n, level + 1):
            if i < 32:
                counters[i] += 1
    level = n


def tab_width(col):
    return math.ceil((col + 0.001) / T) * T - col


hashes = {}
for text, kind, hashed in screen["tokens"]:
    # Every scope is "source.test ..."; the comment's fail the source test.
    source = kind != "c"
    if text == "\n":
        if leading and pending_blank is None:
            pending_blank = y + PT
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
    if kind == "w":
        hashes[position] = hashed
    position += len(text)
layout_height = y + ROW
FOCUSED = screen["focused"]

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
# The caret line's highlight, widened and heightened by one, in the
# unfocused colour without focus.
caret_row_top = [p for p in pieces if p[0] == screen["caret"]][0][4]
highlight = colours["line_highlight" if FOCUSED else "unfocused_highlight"]
fill(highlight, 0, caret_row_top, W + 1, caret_row_top + ROW)
# Rulers from 0 to the text's height plus one.
for rx, style in screen["rulers"]:
    dash = {"solid": (None, None), "dotted": (1, 1), "stippled": (3, 2)}[style]
    vline(colours["rulers"], math.floor(rx), 0, math.floor(layout_height + 1), *dash)


def pieces_in(a, b):
    """(row top, floor(x0), ceil(x1)) of each piece cut to [a, b)."""
    for start, chars, kind, x0, top, x1 in pieces:
        end = start + len(chars)
        if end <= a or start >= b:
            continue
        lo = x0 + (max(a, start) - start) * A if chars[0] != "\t" else x0
        hi = x0 + (min(b, end) - start) * A if chars[0] != "\t" else x1
        yield top, math.floor(lo), math.ceil(hi)


def spans_of(a, b):
    """One span a row; a span from x 0 starts at -1."""
    spans = []
    for top, lo, hi in pieces_in(a, b):
        if lo == 0:
            lo = -1
        if spans and abs(spans[-1][0] - top) < 0.001:
            spans[-1][2] = hi
        else:
            spans.append([top, lo, hi])
    return spans


def outline(spans, a=1, b=0):
    """The clockwise polygon of a region's row spans; a point in line with
    the two before it replaces the last one."""
    points = []

    def add(p):
        if len(points) >= 2 and (points[-2][0] == points[-1][0] == p[0] or points[-2][1] == points[-1][1] == p[1]):
            points[-1] = p
        else:
            points.append(p)

    first = spans[0]
    add((first[1] - b, first[0] - b))
    add((first[2] + b, first[0] - b))
    left = []
    for i, (top, x0, x1) in enumerate(spans):
        if i + 1 == len(spans):
            add((x1 + b, top + ROW + a))
            left.append((x0 - b, top + ROW + a))
            break
        nx0, nx1 = spans[i + 1][1], spans[i + 1][2]
        if nx1 > x1:
            add((x1 + b, top + ROW - b))
            add((nx1 + b, top + ROW - b))
        elif nx1 < x1:
            add((x1 + b, top + ROW + a))
            add((nx1 + b, top + ROW + a))
        if nx0 != x0:
            left += [(x0 - b, top + ROW - b), (nx0 - b, top + ROW - b)]
        else:
            left.append((x0 - b, top + ROW))
    for p in left[::-1]:
        add(p)
    if len(points) > 2 and points[-1][0] == points[-2][0] == points[0][0]:
        points.pop()
    return points


def inset(points, d):
    """An axis-parallel clockwise polygon moved d inwards: each vertex by the
    right-hand normals of its two edges, once for a vertex inside a run."""
    n = len(points)

    def normal(p, q):
        dx, dy = q[0] - p[0], q[1] - p[1]
        if dx > 0:
            return (0, d)
        if dx < 0:
            return (0, -d)
        return (-d, 0) if dy > 0 else (d, 0)

    moved = []
    for i in range(n):
        prev, cur, nxt = points[i - 1], points[i], points[(i + 1) % n]
        a, b = normal(prev, cur), normal(cur, nxt)
        shift = a if a == b else (a[0] + b[0], a[1] + b[1])
        moved.append((cur[0] + shift[0], cur[1] + shift[1]))
    return moved


def rounded_path(points, radius):
    """The polygon with each corner cut by the radius along both edges (half
    an edge when the edge is shorter than two radii) and joined by a
    quadratic curve through the corner."""
    n = len(points)

    def cut(p, q):
        d = math.hypot(q[0] - p[0], q[1] - p[1])
        return (radius if 2 * radius < d else d / 2) / d

    def towards(p, q, f):
        return (p[0] + (q[0] - p[0]) * f, p[1] + (q[1] - p[1]) * f)

    for i in range(n):
        prev, corner, nxt = points[i - 1], points[i], points[(i + 1) % n]
        start = towards(corner, prev, cut(corner, prev))
        end = towards(corner, nxt, cut(corner, nxt))
        (c.line_to if i else c.move_to)(*start)
        # The quadratic through the corner as a cubic.
        c1 = towards(start, corner, 2 / 3)
        c2 = towards(end, corner, 2 / 3)
        c.curve_to(c1[0], c1[1], c2[0], c2[1], end[0], end[1])
    c.close_path()


# Region shapes take the selection's corners.
RADIUS = min(ROW / 2, screen["corner_radius"])
c.set_antialias(cairo.ANTIALIAS_DEFAULT)
c.set_source_rgb(*rgb(colours["region"]))
rounded_path(outline(spans_of(*screen["filled"])), RADIUS)
c.fill()
c.set_antialias(cairo.ANTIALIAS_NONE)
# The region underline: a one-pixel line at the glyph top plus the font
# height from floor(x0) to ceil(x1).
for top, x0, x1 in pieces_in(*screen["underlined"]):
    fill(colours["underline"], x0, top + PT + FH, x1, top + PT + FH + 1)
# The squiggly underline of each piece, one pixel higher: a zigzag of
# width 3 through points 2 apart, 1 above and below, each step set pixel by
# pixel up to the next point.
for top, x0, x1 in pieces_in(*screen["squiggled"]):
    yq = top + PT + FH - 1
    zig = []
    xx = x0
    while xx < x1:
        zig.append((xx, yq - 1 if len(zig) % 2 == 0 else yq + 1))
        xx += 2
    for (ax, ay), (bx, by) in zip(zig, zig[1:]):
        for t in range(2):
            fill(colours["squiggle"], ax + t, ay + t * (1 if by > ay else -1),
                 ax + t + 1, ay + t * (1 if by > ay else -1) + 1)
# The outlined region: no fill, a border of width 1 (the selection's border
# width being 0) stroked along the outline moved half a pixel inwards.
c.set_antialias(cairo.ANTIALIAS_DEFAULT)
rounded_path(inset(outline(spans_of(*screen["outlined"])), 0.5), RADIUS)
c.set_source_rgb(*rgb(colours["outline"]))
c.set_line_width(1)
c.stroke()
c.set_antialias(cairo.ANTIALIAS_NONE)
if FOCUSED:
    bx0, by0, bx1, by1 = screen["block_caret"]
    fill(colours["caret"], bx0, by0, bx1, by1)
# Guides: the caret's innermost level in the active colour, the levels
# around it in the stack colour, the rest dashed in the guide colour;
# without focus there is no caret stack.
count, ids = caret_line_stack if FOCUSED else (0, [])
for gy0, gy1, lvl, block in segments:
    in_stack = lvl < count and block == ids[lvl]
    gx, top = lvl * T, gy0 - PT + 2
    if in_stack and lvl == count - 1:
        vline(colours["active_guide"], gx, top, gy1)
    elif in_stack:
        vline(colours["stack_guide"], gx, top, gy1)
    else:
        vline(colours["guide"], gx, top, gy1, 1, 1)

# Unfocused, the two selections in the inactive colour, each its own
# rounded polygon; with the border width 0 the edges sit one pixel below
# the last row.
if not FOCUSED:
    c.set_antialias(cairo.ANTIALIAS_DEFAULT)
    c.set_source_rgb(*rgb(colours["inactive_selection"]))
    for a, b in screen["selections"]:
        rounded_path(outline(spans_of(a, b)), RADIUS)
        c.fill()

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
highlighted = [(p, p + 1), (q - 1, q)] if FOCUSED else []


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
    own = colours[kinds[kind]] if kind != "w" else screen["listed"][hashes[start]]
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
