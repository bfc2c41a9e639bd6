#pragma once
// Draws one decoded image at its natural size over a checkerboard, centred
// when it is smaller than the control, and a line of text in its place
// while there is none (loading, or the image failed). It is the content a
// scroll area moves, and asks for a margin around the image, so a large
// one scrolls with a border of background on every side. Main thread only.

#include <cstdint>

#include "render/color.h"
#include "render/color_modifier.h"
#include "render/decoded_image.h"
#include "ui/control/control.h"
#include "ui/font/font_descriptor.h"
#include "ui/scroll/scroll_interfaces.h"

extern theme_class basic_image_control_class;

class basic_image_control : public control, public scroll_target {
public:
    basic_image_control();
    ~basic_image_control() override;

    ::theme_class* theme_class() const override { return &basic_image_control_class; }
    bool on_input(input_event const& event) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void draw(px_render_context* context, rect dirty) override;

    // scroll_target: the area places the frame, the position is kept apart.
    void set_scroll_container(scroller*) override {}
    void on_visible_rect_changed(rect, rect) override { invalidate(); }
    void set_position(vec2 p) override { scrolled_to = p; }
    vec2 position() override { return scrolled_to; }
    vec2 step_size() override { return {-1, -1}; }
    bool background_is_light() override;
    bool scroll_bar_color(uint32_t*) override { return false; }

    // The pixels become the shown image (the old texture released); false,
    // with the failed mark set, when no texture can be made of them.
    bool show_image(decoded_image const& image);
    // Drops the image and shows "Failed to load image".
    void show_failure();
    void set_bytes_read(uint64_t bytes) { bytes_read_ = bytes; }

    bool has_image() const { return texture_ != 0; }
    uint32_t texture() const { return texture_; }
    int32_t image_width() const { return width_; }
    int32_t image_height() const { return height_; }
    bool failed() const { return failed_; }
    uint64_t bytes_read() const { return bytes_read_; }
    // Where the image is drawn in a control of this width and height.
    rect image_rect(double width, double height) const;
    // The theme's background, foreground and accent colours; false when the
    // control has no theme.
    bool theme_colors(packed_color out[3]) const;

    color_modifier background_modifier() const { return background_modifier_; }
    void set_background_modifier(color_modifier modifier);

    // The placeholder's text and squares of the checkerboard.
    static constexpr char loading_text[] = "Loading image...";
    static constexpr char failed_text[] = "Failed to load image";
    static constexpr uint32_t checker_light = 0xffffffff;
    static constexpr uint32_t checker_dark = 0xffc8c8c8;
    static constexpr float checker_cell = 8;
    // Around the image on each side, in logical units.
    static constexpr double inner_margin = 10;

private:
    void release_texture();
    void draw_placeholder(px_render_context* context, uint32_t foreground);

    vec2 scrolled_to;
    uint32_t texture_ = 0;
    int32_t width_ = 0;
    int32_t height_ = 0;
    color_modifier background_modifier_;
    bool failed_ = false;
    uint64_t bytes_read_ = 0;
    font_descriptor font_;
};
