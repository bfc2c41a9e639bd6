#pragma once
// A short HTML snippet shown as one line: its runs (bold, italic,
// monospace, underline, links) measured with a text font from the theme and
// a monospace font from the owner, laid side by side, drawn with underlines
// and monospace backgrounds, faded out at the right edge when too long.
// Clicks on links run commands or open web pages.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "html/html_line_control.h"
#include "html/line_runs.h"
#include "render/color.h"
#include "render/glyph_run.h"
#include "ui/control/control.h"
#include "ui/font/font_descriptor.h"

extern theme_class html_line_control_class;

class html_line_label : public control, public html_line_control {
public:
    html_line_label();
    ~html_line_label() override;

    ::theme_class* theme_class() const override { return &html_line_control_class; }
    bool on_input(input_event const& event) override;
    bool cursor(int* out, double x, double y) override;
    void draw(px_render_context* context, rect dirty) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void on_style_changed() override;

    // html_line_control
    void set_html(std::string const& html) override;
    std::string first_link_target() override;
    rect first_link_rect() override;
    // The monospace font, which is then locked against the theme's faces.
    void set_font(std::string const& face, float size, uint32_t flags) override;
    void set_text_colour(uint32_t packed) override { set_fg(packed_color{packed}); }

    void set_rem_font_size(float size);
    // The painting step; colours red in the low byte.
    void draw_runs(px_render_context* context, uint32_t fg, uint32_t link, uint32_t monospace,
                   uint32_t monospace_background, rect area);
    // As draw(), with another text colour (before the opacity).
    void draw_in_fg(px_render_context* context, packed_color fg, rect dirty);

    // Theme properties.
    std::string font_face() const { return text_font.face(); }
    void set_font_face(std::string face);
    font_size_t font_size() const { return text_font.size(); }
    void set_font_size(font_size_t size);
    bool font_flag() const { return false; }
    void ignore_font_flag(bool) {}
    packed_color fg() const { return fg_; }
    void set_fg(packed_color c);
    packed_color link_color() const { return link_color_; }
    void set_link_color(packed_color c);
    packed_color monospace_color() const { return monospace_color_; }
    void set_monospace_color(packed_color c);
    packed_color monospace_background_color() const { return monospace_background_; }
    void set_monospace_background_color(packed_color c);
    float opacity() const { return opacity_; }
    void set_opacity(float value);

    std::vector<rect> const& run_rects() const { return rects; }
    float monospace_pixel_size() const { return monospace_size; }

private:
    struct line_metrics {
        double baseline, text_top, text_bottom, monospace_top, monospace_bottom;
    };
    struct font_cache {
        std::optional<font_descriptor> fonts[4];
        std::string face;
        float size = -1;
        uint32_t style = 0;
    };

    font_entry* run_font(uint8_t flags);
    void choose_monospace_size();
    line_metrics metrics();
    void measure();
    void drop_measurement();
    bool cache_stale(font_cache const& cache, font_descriptor& source);
    float rem_size() const;

    std::string html_;
    minihtml::line_run_list runs;
    std::vector<rect> rects;
    // Each run as measured, drawn without shaping it again; null without a font.
    std::vector<owned_glyph_run> shaped;
    font_descriptor text_font;
    font_descriptor monospace_font;
    float monospace_size = 0;
    double content_width = 0, content_height = 0;
    font_cache text_fonts, monospace_fonts;
    packed_color fg_{0xff000000};
    packed_color link_color_{0xffff0000};
    packed_color monospace_color_{0};
    packed_color monospace_background_{0};
    float opacity_ = 1;
    float rem_font_size = 0;
};
