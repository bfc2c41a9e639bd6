#pragma once
// annotation_pixels: the pixels an inline annotation drew, kept while what
// it draws stays the same, so that a scroll copies them rather than drawing
// its text again. They are kept only where no pixel drawn depends on what
// lay below it (pixels left alone stay so), and only for the software
// context at whole device pixels, where a copy is exactly the drawing.

#include <cstdint>
#include <vector>

#include "core/function.h"
#include "render/geometry.h"

class px_render_context;
class skia_render_context;
class UnicodeFont;

// Everything an inline annotation's drawing reads besides where it stands.
struct annotation_look {
    uint64_t content = 0;  // the HTML control's content generation
    double width = 0, height = 0;
    double ui_scale = 0;
    double css_scale = 0;  // the one the HTML is painted at
    uint32_t background = 0;
    uint32_t bar = 0;
    double left_space = 0;
    double line_height = 0;
    double overhang = 0;
    bool more_mark = false;
    bool dimmed = false;
    UnicodeFont const* mark_font = nullptr;
    uint32_t mark_colour = 0;

    friend bool operator==(annotation_look const&, annotation_look const&) = default;
};

class annotation_pixels {
public:
    // Draws the look at the context's origin from the kept pixels, first
    // drawing them through `draw` (given a context and its dirty rectangle,
    // control coordinates) when the look changed. False, with nothing
    // drawn, when the context or the look cannot be kept: the caller draws.
    bool draw(px_render_context* context, annotation_look const& look,
              function<void(px_render_context*, rect)>& draw);
    // Whether pixels are kept for a look.
    bool holds() const { return usable; }

private:
    // Rows [y0, y1) whose columns [x0, x1) the drawing inked; the others
    // show what lies below. Adjacent rows inked alike share one, so that a copy
    // goes a rectangle at a time.
    struct drawn_block {
        int y0, y1, x0, x1;
    };
    void keep(skia_render_context* software, annotation_look const& look, int w, int h,
              function<void(px_render_context*, rect)>& draw);

    annotation_look kept;
    // Whether `kept` was tried, and whether its pixels could be kept.
    bool tried = false;
    bool usable = false;
    // The context's device scale and subpixel order the pixels are for.
    double kept_scale = 0;
    int kept_order = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    std::vector<drawn_block> blocks;
};
