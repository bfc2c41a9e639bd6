"""Filter rows drawn by pycairo and PangoCairo from the drawing rules
alone: on white, each row's characters one by one, each advancing by its
own width in its face (hinted metrics), the matched ones bold in the match
colour, the others regular in the text colour, spaces only advancing.

Reads the rows as JSON on standard input; prints the ARGB32 image as hex.
"""

import json
import sys

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

screen = json.load(sys.stdin)
W, H, RH = screen["width"], screen["height"], screen["row_height"]


def rgb(packed):
    return ((packed & 0xFF) / 255.0, (packed >> 8 & 0xFF) / 255.0, (packed >> 16 & 0xFF) / 255.0)


surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
c = cairo.Context(surface)
c.set_source_rgb(1, 1, 1)
c.paint()

layout = PangoCairo.create_layout(c)
options = cairo.FontOptions()
options.set_antialias(cairo.ANTIALIAS_GRAY)
options.set_hint_metrics(cairo.HINT_METRICS_ON)
PangoCairo.context_set_font_options(layout.get_context(), options)
faces = {}
for bold in (False, True):
    description = Pango.FontDescription()
    description.set_family(screen["face"])
    description.set_size(int(screen["font_pixels"] * 0.75 * 1024))
    description.set_weight(Pango.Weight.BOLD if bold else Pango.Weight.NORMAL)
    faces[bold] = description

for r, row in enumerate(screen["rows"]):
    matched = set(row["matched"])
    x = 0
    for i, ch in enumerate(row["text"]):
        bold = i in matched
        layout.set_font_description(faces[bold])
        layout.set_text(ch, -1)
        if ch != " ":
            c.set_source_rgb(*rgb(screen["match_fg"] if bold else screen["fg"]))
            c.move_to(x, r * RH)
            PangoCairo.show_layout(c, layout)
        x += layout.get_extents()[1].width / Pango.SCALE

surface.flush()
sys.stdout.write(bytes(surface.get_data()).hex())
