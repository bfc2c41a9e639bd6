"""The text host's window in its "plain-text" look drawn by pycairo and
PangoCairo, against a screenshot of it: black DejaVu Sans Mono at 15 pixels
with gray antialiasing on white, one line a row 18 pixels high from the top,
the text one pixel in from the left, a tab reaching the next stop of four
characters.

Reads {"shot": PNG path, "text": the buffer} as JSON on standard input and
prints "edges E wrong W" and, when W > 0, the first wrong pixel: a pixel is
wrong when a channel differs by more than 2 where the reference has an edge
(its 3 x 3 neighbourhood is not one colour), or differs at all elsewhere.
"""

import json
import sys

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

ADVANCE, ROW, TAB = 9, 18, 4

asked = json.load(sys.stdin)
shot = cairo.ImageSurface.create_from_png(asked["shot"])
W, H = shot.get_width(), shot.get_height()
surface = cairo.ImageSurface(cairo.FORMAT_RGB24, W, H)
c = cairo.Context(surface)
c.set_source_rgb(1, 1, 1)
c.paint()

layout = PangoCairo.create_layout(c)
options = cairo.FontOptions()
options.set_antialias(cairo.ANTIALIAS_GRAY)
PangoCairo.context_set_font_options(layout.get_context(), options)
description = Pango.FontDescription()
description.set_family("DejaVu Sans Mono")
description.set_size(int(15 * 0.75 * Pango.SCALE))
layout.set_font_description(description)
c.set_source_rgb(0, 0, 0)

for row, line in enumerate(asked["text"].split("\n")):
    column = 0
    for piece in line.split("\t"):
        if piece:
            layout.set_text(piece, -1)
            c.move_to(1 + column * ADVANCE, row * ROW)
            PangoCairo.show_layout(c, layout)
        column += len(piece)
        column += TAB - column % TAB
surface.flush()


def pixels(image):
    data, stride = bytes(image.get_data()), image.get_stride()
    return [[data[y * stride + x * 4 : y * stride + x * 4 + 3] for x in range(W)] for y in range(H)]


ours, reference = pixels(shot), pixels(surface)
edges = wrong = 0
first = ""
for y in range(H):
    for x in range(W):
        centre = reference[y][x]
        flat = all(
            reference[ny][nx] == centre
            for ny in range(max(y - 1, 0), min(y + 2, H))
            for nx in range(max(x - 1, 0), min(x + 2, W))
        )
        edges += not flat
        difference = max(abs(a - b) for a, b in zip(ours[y][x], centre))
        if difference > (0 if flat else 2):
            if not wrong:
                first = " at (%d, %d): %s against %s" % (x, y, ours[y][x][::-1].hex(), centre[::-1].hex())
            wrong += 1
print("edges %d wrong %d%s" % (edges, wrong, first))
