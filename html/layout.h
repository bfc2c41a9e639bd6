#pragma once
// A styled document laid out for one width: lines of positioned text and
// image runs, the background boxes in painting order, and the outer size.
// The result points into the document (styles, texts, nodes) and must not
// outlive it.

#include <memory>
#include <string>
#include <vector>

#include "core/substring.h"
#include "html/computed_style.h"
#include "render/geometry.h"
#include "render/glyph_run.h"
#include "render/render_context.h"

namespace minihtml {

class document;
class dom_node;

struct layout_run {
    rect r;
    // The rect widened by the padding and borders of the inline elements
    // the run opens or closes, and by its style's vertical padding.
    rect padded;
    computed_style const* style = nullptr;
    substring text;             // empty for images and empty inline blocks
    dom_node* element = nullptr;  // a block, a text node inside an inline, a list item, an img
    double dy = 0;              // the relative offsets of its ancestors
    // The text as `shaped_font` shaped it at the first paint: a layout is
    // painted again at every scroll of its control, with the same text; so a
    // layout is painted on one thread at a time.
    mutable std::shared_ptr<glyph_run const> shaped;
    mutable font_entry const* shaped_font = nullptr;
};

struct layout_line {
    rect r;       // the union of its runs' rects
    rect padded;  // the union of their padded rects
    double baseline = 0;
    std::vector<layout_run> runs;
};

struct layout_box {
    rect r;  // the border box
    uint32_t background = 0;
    float radii[4] = {};  // top-left, top-right, bottom-right, bottom-left
    ::border_style borders;
    dom_node* element = nullptr;
};

struct html_layout {
    std::vector<layout_line> lines;
    std::vector<layout_box> boxes;  // in painting order
    double width = 0;               // of the root block, margins included
    double height = 0;
};

// Lays the document out for `width` px; an unbounded width is the largest
// double. A width that is NaN or negative counts as 0, infinity as the
// largest double.
html_layout layout(document const& doc, double width);

// The layout's invariants: finite coordinates, ordered rects, runs inside
// their line's padded rect and each line's rect the union of its runs.
// Empty when they hold, else the first broken one.
std::string check_layout(html_layout const& result);

}  // namespace minihtml
