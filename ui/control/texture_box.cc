#include "ui/control/texture_box.h"

#include <algorithm>
#include <cmath>

#include "render/render_context.h"
#include "render/texture_functions.h"
#include "render/ui_scale.h"
#include "ui/control/control.h"

theme_class texture_box_class;

namespace {

void declare_texture_box() {
    add_property_impl("texture", &texture_box::texture, &texture_box::set_texture, 0u, &texture_box_class);
    add_property_impl("tint", &texture_box::tint, &texture_box::set_tint, packed_color{0xffffffffu},
                      &texture_box_class);
    add_property_impl("opacity", &texture_box::opacity, &texture_box::set_opacity, 0.0f, &texture_box_class);
    add_property_impl("draw_center", &texture_box::draw_center, &texture_box::set_draw_center, true,
                      &texture_box_class);
    add_property_impl("inner_margin", &texture_box::inner_margin, &texture_box::set_inner_margin, rect{},
                      &texture_box_class);
    add_property_impl("repeat", &texture_box::repeat, &texture_box::set_repeat, false, &texture_box_class);
    texture_box_class.finalise();
}

theme_class_registration texture_box_registration(&texture_box_class, "texture_box", nullptr,
                                                  &declare_texture_box);

bool is_inset(double v) { return v >= 0 && std::isfinite(v); }

}  // namespace

texture_box::~texture_box() {
    if (texture_ != 0) px_release_texture(texture_);
}

void texture_box::changed() {
    if (owner_) owner_->invalidate();
}

void texture_box::set_texture(uint32_t slot) {
    if (slot == texture_) return;
    if (texture_ != 0) px_release_texture(texture_);
    texture_ = slot;
    if (texture_ != 0) px_retain_texture(texture_);
    changed();
}

void texture_box::set_tint(packed_color c) {
    if (c == tint_) return;
    tint_ = c;
    if (override_tint_ == no_override_tint) changed();
}

void texture_box::set_override_tint(uint32_t c) {
    if (c == override_tint_) return;
    override_tint_ = c;
    changed();
}

void texture_box::set_opacity(float value) {
    if (value == opacity_) return;
    opacity_ = value;
    changed();
}

void texture_box::set_draw_center(bool on) {
    if (on == draw_center_) return;
    draw_center_ = on;
    changed();
}

void texture_box::set_repeat(bool on) {
    if (on == repeat_) return;
    repeat_ = on;
    changed();
}

void texture_box::set_inner_margin(rect margin) {
    if (margin == inner_margin_) return;
    inner_margin_ = margin;
    changed();
}

void texture_box::draw(px_render_context* context, rect r) const {
    rect const m = inner_margin_;
    if (!is_inset(m.x0) || !is_inset(m.y0) || !is_inset(m.x1) || !is_inset(m.y1)) return;
    if (!(r.x1 - r.x0 >= m.x0 + m.x1) || !(r.y1 - r.y0 >= m.y0 + m.y1)) return;

    uint32_t const colour = override_tint_ != no_override_tint ? override_tint_ : tint_.rgba;
    // NaN and values beyond 0..1 must not wrap the alpha byte.
    float const alpha = static_cast<float>(colour >> 24) * opacity_;
    uint32_t const scaled = alpha >= 255 ? 255u : alpha > 0 ? static_cast<uint32_t>(alpha) : 0u;
    texture_style style(static_cast<int>(texture_), 0);
    style.colour = (colour & 0x00ffffffu) | scaled << 24;
    if (repeat_) style.flags = 1;

    if (m.x0 == 0 && m.y0 == 0 && m.x1 == 0 && m.y1 == 0) {
        context->fill_rect(style, r);
        return;
    }
    double const scale = ui_scale();
    rect const insets = pixel_round(context->device_scale(), rect{m.x0 * scale, m.y0 * scale, m.x1 * scale,
                                                                  m.y1 * scale});
    rect const source = style.source;
    double const xs[4] = {r.x0, r.x0 + insets.x0, r.x1 - insets.x1, r.x1};
    double const ys[4] = {r.y0, r.y0 + insets.y0, r.y1 - insets.y1, r.y1};
    double const us[4] = {source.x0, source.x0 + m.x0, source.x1 - m.x1, source.x1};
    double const vs[4] = {source.y0, source.y0 + m.y0, source.y1 - m.y1, source.y1};
    context->begin_rect_batch();
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1 && !draw_center_) continue;
            style.source = {us[j], vs[i], us[j + 1], vs[i + 1]};
            context->fill_rect(style, {xs[j], ys[i], xs[j + 1], ys[i + 1]});
        }
    }
    context->end_rect_batch();
}
