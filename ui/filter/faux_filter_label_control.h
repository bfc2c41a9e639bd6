#pragma once
// A plain label in a filter row (an annotation, a key binding, a detail
// line) that takes the row's selected text colour like the row's own
// labels. An annotation that does not fit shows its whole text as a tool
// tip and fades out at its frame's edge.

#include <cstdint>

#include "ui/label/label_control.h"

extern theme_class faux_filter_label_control_class;

class faux_filter_label_control : public label_control {
public:
    explicit faux_filter_label_control(substring text);

    ::theme_class* theme_class() const override { return &faux_filter_label_control_class; }
    void draw(px_render_context* context, rect dirty) override;

    // Characters the annotation takes at least and at most on a row's line.
    uint64_t min_chars() const { return min_chars_; }
    void set_min_chars(uint64_t n);
    uint64_t max_chars() const { return max_chars_; }
    void set_max_chars(uint64_t n);
    void set_row(control* row) { row_ = row; }
    packed_color blend_color;

    // The width (and height) the label takes on the first line of a row
    // given at most `max_chars` characters of `width`.
    vec2 fit_to_width(double max_chars, double width, double height);

    // Theme properties.
    packed_color selected_fg() const { return selected_fg_; }
    void set_selected_fg(packed_color c);
    bool fg_blend() const { return fg_blend_; }
    void set_fg_blend(bool on);
    // Colours other row labels use, accepted so that one rule styles all.
    packed_color ignored_colour() const { return {0}; }
    void ignore_colour(packed_color) {}

private:
    control* row_ = nullptr;
    uint64_t min_chars_ = 0;
    uint64_t max_chars_ = 0;
    packed_color selected_fg_{0xff000000};
    bool fg_blend_ = false;
};
