#pragma once
// Where a caret is drawn and what it looks like: a bar, a line along the top
// for overwrite, or over a block that the text painter fills, from the
// view's caret flags and metrics. All lengths in layout pixels.

#include <cstdint>

#include "tandril/text/control/carets/caret_control.h"

struct caret_metrics {
    bool block = false;
    bool overwrite = false;
    bool empty = true;
    double y = 0;  // the line top, the selection border's half added
    double line_height = 0;
    double char_width = 0;
    int32_t extra_top = 0;
    int32_t extra_bottom = 0;
    int32_t extra_width = 0;
    double padding_top = 0;
    double padding_bottom = 0;
    int32_t selection_border = 0;
};

struct caret_shape {
    int32_t kind = caret_bar;
    // Whether the colour is the scheme's underline of a block caret rather
    // than its caret colour.
    bool underline_colour = false;
    double top = 0;
    double bottom = 0;
    double width = 0;
};

caret_shape shape_caret(caret_metrics const& m);
