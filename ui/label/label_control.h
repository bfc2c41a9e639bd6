#pragma once
// One line of text in a themable font, colour, shadow and opacity. Text
// wider than the label can fade out at its right end instead of ending in a
// cut glyph. A label can follow a string stream, and show a tool tip.

#include <memory>
#include <string>

#include "render/color.h"
#include "render/glyph_run.h"
#include "ui/control/control.h"
#include "ui/font/font_descriptor.h"
#include "ui/observe/stream_source.h"

extern theme_class label_control_class;

class label_control : public control {
public:
    explicit label_control(substring text);
    ~label_control() override;

    ::theme_class* theme_class() const override { return &label_control_class; }
    bool on_input(input_event const&) override { return false; }
    void const* has_tool_tip(double, double) override { return tool_tip_text.empty() ? nullptr : &tool_tip_text; }
    SP<control> create_tool_tip(tool_tip_request const& request, double, double) override;
    void draw(px_render_context* context, rect dirty) override;
    bool draws_outside_frame() override { return !(shadow_offset_ == vec2{0, 0}); }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void on_style_changed() override;
    void on_scale_changed(double) override;
    // Stores a differing text and tells the parent its size may change.
    virtual void set_text(substring text);

    std::string const& text() const { return text_; }
    // Follows the stream: its current value now and every later one.
    void bind_text(stream_source<std::string>* source);
    void set_tool_tip(std::string text) { tool_tip_text = std::move(text); }
    std::string const& tool_tip() const { return tool_tip_text; }
    // The label's own size of 1 rem; takes effect when the font is next made.
    void set_font_size(float size) { base_font_size = size; }
    void set_min_fade_start(double x);
    void set_fade_width(double width);

    // Theme properties.
    font_descriptor const& font() const { return font_; }
    font_descriptor& writable_font() { return font_; }
    packed_color fg() const { return fg_; }
    void set_fg(packed_color c);
    packed_color shadow_color() const { return shadow_color_; }
    void set_shadow_color(packed_color c);
    vec2 shadow_offset() const { return shadow_offset_; }
    void set_shadow_offset(vec2 offset);
    float opacity() const { return opacity_; }
    void set_opacity(float value);
    bool faded() const { return faded_; }
    void set_faded(bool on);

protected:
    // Draws as draw() does, in the given colours (before the opacity).
    void draw_in_colours(px_render_context* context, packed_color text, packed_color shadow);
    // The shaped text, made when missing; null when no font resolves.
    glyph_run const* layout_text();
    void drop_layout() { shaped.reset(); }

private:
    class text_follower;

    font_descriptor font_;
    packed_color fg_{0xff000000};
    packed_color shadow_color_{0xff000000};
    vec2 shadow_offset_{0, 0};
    bool faded_ = false;
    double min_fade_start;
    double fade_width = -1;
    float opacity_ = 1;
    owned_glyph_run shaped;
    std::string text_;
    std::string tool_tip_text;
    float base_font_size = 0;
    std::unique_ptr<text_follower> follower;
};

// The width and height a label's text takes: the run's size pixel-ceiled at
// the scale, with the italic allowance and the shadow's extra.
vec2 label_text_size(glyph_run const* run, bool italic, vec2 shadow_offset, bool empty_text, double scale);
