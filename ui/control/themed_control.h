#pragma once
// The base of the controls a theme draws: four texture layers that theme
// rules fill in ("layer0.tint", "layer2.opacity", ...), content margins,
// a tint that code gives one of the layers, an opacity over all of them,
// and a hit test that can follow the alpha of the control's own drawing.
// It sets the "hover" attribute while the pointer rests on it and paints
// inside its frame.

#include <cstdint>
#include <vector>

#include "render/color.h"
#include "ui/control/control.h"
#include "ui/control/texture_box.h"

extern theme_class themed_control_class;

// A tint with a modifier blended over it by the modifier's own alpha; the
// tint's alpha is kept.
uint32_t blended_tint(packed_color tint, packed_color modifier);

class themed_control : public control {
public:
    themed_control();
    ~themed_control() override;

    ::theme_class* theme_class() const override { return &themed_control_class; }

    bool on_hover_enter() override;
    bool on_hover_leave() override;
    bool draws_outside_frame() override { return false; }
    // The layers over (0, 0, width, height); the dirty area is not used.
    void draw(px_render_context* context, rect dirty) override;
    // The margins as minimum and preferred size, no maximum.
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    bool contains_point(double x, double y) override;
    void on_window_changed() override;
    // Drops the hit mask; a themed control places no children of its own.
    void layout() override;

    // Logical lengths, stored in device pixels; an equal margin changes
    // nothing, another asks for layout and tells the parent.
    virtual void set_content_margin(rect logical);
    // The layer (0 to 3) that takes the tint; any other index tints none.
    virtual void set_tint_index(int index);
    // Also sets the one lightness attribute the colour calls for.
    virtual void set_tint_color(packed_color c);

    rect content_margin() const { return margin; }
    int tint_index() const { return tint_index_; }
    packed_color tint_color() const { return tint_color_; }
    // Blended over the tint colour by its own alpha; the alpha is kept.
    void set_tint_modifier(packed_color c);
    packed_color tint_modifier() const { return tint_modifier_; }
    // Kept and reported only; nothing draws differently.
    void set_blur(bool on);
    bool blur() const { return blur_; }
    // Above 0: only pixels whose alpha reaches level x 255 hit.
    void set_hit_test_level(float level) { hit_test_level_ = level; }
    float hit_test_level() const { return hit_test_level_; }
    // Multiplies every layer's opacity while drawing; set by code only.
    void set_opacity(float value);
    float opacity() const { return opacity_; }

    texture_box const& layer(int i) const { return layers[i]; }
    template <int i>
    texture_box const& layer_of() const {
        return layers[i];
    }
    template <int i>
    texture_box& writable_layer() {
        return layers[i];
    }
    // Layer 0 to 3.
    texture_box& layer_at(int i) { return layers[i]; }

    // Layers from layer0 up, each whose opacity is not 0, at the control's
    // opacity; drawing below opacity 1 asks for no redraw.
    void draw_layers(px_render_context* context, rect r);
    // The tint colour with the modifier blended in, as layer tint_index's
    // override tint; every other layer's override cleared.
    void update_layer_tints();

private:
    // Draws the control alone into a mask of w x h alpha bytes; false
    // when its pixels cannot be read.
    bool render_hit_mask(int32_t w, int32_t h, double dx, double dy);

    rect margin;
    texture_box layers[4];
    float opacity_ = 1;
    float hit_test_level_ = 0;
    std::vector<uint8_t> hit_mask;
    int32_t mask_width = 0;
    int32_t mask_height = 0;
    bool blur_ = false;
    int tint_index_ = -1;
    packed_color tint_color_{0x00ffffffu};
    packed_color tint_modifier_{0};
};
