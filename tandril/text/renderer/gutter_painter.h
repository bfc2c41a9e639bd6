#pragma once
// The gutter's painter: line numbers, region icons, mini-diff bars and the
// marks of deleted lines, one laid-out line at a time, and the width of the
// line-number column it needs.

#include <cstdint>
#include <vector>

#include "tandril/text/control/interfaces/token_renderer.h"
#include "tandril/text/renderer/layout_sinks.h"

class px_render_context;

// The number column's right edge: the digits of the line count (two at
// least) or none, and the mini-diff margin, in device pixels.
double gutter_text_width(bool line_numbers, int64_t line_count, double zero_width, double mini_diff_margin);

class gutter_painter {
public:
    gutter_painter(default_gutter_renderer const& gutter, std::vector<gutter_icon> const& icons);

    // x of the gutter's right edge, and the room between it and the text.
    double width() const { return width_; }
    double margin() const { return margin_; }

    void draw_line(Canvas& canvas, line_entry const& line, bool caret_row, bool marked_row);
    void draw_deleted_marks(Canvas& canvas, line_entry const& line);

private:
    // 0 unchanged, 1 modified, 5 and 6 deleted before and after, others
    // added; -1 outside the list.
    int64_t state_of(int64_t line) const;
    void draw_image(Canvas& canvas, uint32_t texture, uint32_t tint, rect const& r);

    default_gutter_renderer const& gutter;
    std::vector<gutter_icon> const& icons;
    bool show_numbers;
    bool show_diff;
    double number_right;
    double width_;
    double margin_;
    double diff_margin;
    int bar_width;
};
