#pragma once
// One drawn layer of a themed control: a texture multiplied by a tint and
// an opacity, stretched or tiled, and with an inner margin a nine-patch
// (corners at their size, edges and centre stretched or tiled, the centre
// optionally left out). The box holds one use of its texture slot. A
// change asks the owner, when there is one, for a redraw.

#include <cstdint>

#include "render/color.h"
#include "render/geometry.h"
#include "ui/theme/theme_class.h"

class control;
class px_render_context;

extern theme_class texture_box_class;

// The override tint that means none.
inline constexpr uint32_t no_override_tint = 0xffffffffu;

class texture_box {
public:
    texture_box() = default;
    texture_box(texture_box const&) = delete;
    texture_box& operator=(texture_box const&) = delete;
    ~texture_box();

    control* owner() const { return owner_; }
    void set_owner(control* c) { owner_ = c; }

    uint32_t texture() const { return texture_; }
    void set_texture(uint32_t slot);
    packed_color tint() const { return tint_; }
    // Redraws only when no override tint hides it.
    void set_tint(packed_color c);
    uint32_t override_tint() const { return override_tint_; }
    void set_override_tint(uint32_t c);
    float opacity() const { return opacity_; }
    void set_opacity(float value);
    bool draw_center() const { return draw_center_; }
    void set_draw_center(bool on);
    bool repeat() const { return repeat_; }
    void set_repeat(bool on);
    // Nine-patch insets left, top, right, bottom, in texture pixels.
    rect inner_margin() const { return inner_margin_; }
    void set_inner_margin(rect margin);

    // Nothing when the rectangle is smaller than the insets, or when they
    // are not numbers of 0 or more.
    void draw(px_render_context* context, rect r) const;

private:
    void changed();

    control* owner_ = nullptr;
    uint32_t texture_ = 0;
    packed_color tint_{0xffffffffu};
    uint32_t override_tint_ = no_override_tint;
    float opacity_ = 0;
    bool draw_center_ = true;
    bool repeat_ = false;
    rect inner_margin_;
};
