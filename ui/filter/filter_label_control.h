#pragma once
// One line of a filter row: the characters the filter matched drawn bold in
// the match colour, and a text too wide for the label shortened with "…"
// so that matched characters, word starts and path separators stay. In a
// selected table row the selected colours apply.

#include <memory>
#include <string>

#include "core/fuzzy_match.h"
#include "core/ref_counted.h"
#include "render/color.h"
#include "ui/control/control.h"
#include "ui/filter/filter_font_descriptor.h"

class font_entry_measurer;

extern theme_class filter_label_control_class;

class filter_label_control : public control {
public:
    filter_label_control(bool large, bool monospace);
    ~filter_label_control() override;

    ::theme_class* theme_class() const override { return &filter_label_control_class; }
    bool on_input(input_event const&) override { return false; }
    void draw(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void on_style_changed() override;
    void on_scale_changed(double) override;

    // Write `matched` first: the size follows both.
    void set_text(substring text);
    std::string const& text() const { return text_; }
    match_positions matched;

    // The control whose parent table row decides the selected colours.
    void set_row(control* row) { row_ = row; }
    void set_base_font_size(float size) { base_font_size = size; }
    void set_blend_color(packed_color c);
    float font_size();
    float ascent() { return font_.ascent(); }

    // Theme properties.
    filter_font_descriptor const& font_descriptor() const { return font_; }
    filter_font_descriptor& writable_font_descriptor();
    packed_color fg() const { return fg_; }
    void set_fg(packed_color c) { set_colour(&fg_, c); }
    packed_color match_fg() const { return match_fg_; }
    void set_match_fg(packed_color c) { set_colour(&match_fg_, c); }
    packed_color bg() const { return bg_; }
    void set_bg(packed_color c) { bg_ = c; }
    packed_color selected_fg() const { return selected_fg_; }
    void set_selected_fg(packed_color c) { set_colour(&selected_fg_, c); }
    packed_color selected_match_fg() const { return selected_match_fg_; }
    void set_selected_match_fg(packed_color c) { set_colour(&selected_match_fg_, c); }
    packed_color selected_bg() const { return selected_bg_; }
    void set_selected_bg(packed_color c) { selected_bg_ = c; }
    bool fg_blend() const { return fg_blend_; }
    void set_fg_blend(bool on);

private:
    void set_colour(packed_color* field, packed_color c);
    // Renews the glyph fonts when the descriptor's font changed.
    void ensure_fonts();
    void size_changed();

    filter_font_descriptor font_;
    std::unique_ptr<filter_font_descriptor> match_font_;
    SP<font_entry_measurer> normal_glyphs;
    SP<font_entry_measurer> match_glyphs;
    std::string text_;
    control* row_ = nullptr;
    float base_font_size = 0;
    packed_color blend_{0};
    packed_color fg_{0xff000000};
    packed_color match_fg_{0xff000000};
    packed_color bg_{0xffffffff};
    packed_color selected_fg_{0xff000000};
    packed_color selected_match_fg_{0xff000000};
    packed_color selected_bg_{0xffffffff};
    bool fg_blend_ = false;
    bool has_size = false;
    // The bold characters the cached size was measured with.
    match_positions measured_matched;
    vec2 cached_size;
};
