#include "ui/control/themed_control.h"

#include <cmath>
#include <limits>

#include "render/render_context.h"
#include "render/texture_functions.h"
#include "render/ui_scale.h"

theme_class themed_control_class;

namespace {

// A hit mask wider or higher than this is not drawn: such a frame is no
// control's real size.
constexpr double largest_mask_side = 1 << 15;

void declare_themed_control() {
    ensure_theme_class(&control_class);
    add_compound_properties("layer0", &themed_control::layer_of<0>, &themed_control::writable_layer<0>,
                            &texture_box_class, &themed_control_class);
    add_compound_properties("layer1", &themed_control::layer_of<1>, &themed_control::writable_layer<1>,
                            &texture_box_class, &themed_control_class);
    add_compound_properties("layer2", &themed_control::layer_of<2>, &themed_control::writable_layer<2>,
                            &texture_box_class, &themed_control_class);
    add_compound_properties("layer3", &themed_control::layer_of<3>, &themed_control::writable_layer<3>,
                            &texture_box_class, &themed_control_class);
    add_property_impl("content_margin", &themed_control::content_margin, &themed_control::set_content_margin, rect{},
                      &themed_control_class);
    add_property_impl("hit_test_level", &themed_control::hit_test_level, &themed_control::set_hit_test_level, 0.0f,
                      &themed_control_class);
    add_property_impl("blur", &themed_control::blur, &themed_control::set_blur, false, &themed_control_class);
    add_property_impl("tint_index", &themed_control::tint_index, &themed_control::set_tint_index, -1,
                      &themed_control_class);
    add_property_impl("tint_modifier", &themed_control::tint_modifier, &themed_control::set_tint_modifier,
                      packed_color{0}, &themed_control_class);
    themed_control_class.finalise();
}

theme_class_registration themed_control_registration(&themed_control_class, "themed_control", &control_class,
                                                     &declare_themed_control);

}  // namespace

themed_control::themed_control() {
    for (texture_box& layer : layers) layer.set_owner(this);
}

themed_control::~themed_control() = default;

bool themed_control::on_hover_enter() {
    add_attributes(attr_hover, true);
    return true;
}

bool themed_control::on_hover_leave() {
    remove_attributes(attr_hover, true);
    return true;
}

void themed_control::draw(px_render_context* context, rect) { draw_layers(context, bounds()); }

size_constraints_answer themed_control::size_constraints(double, double) {
    vec2 const size{margin.x0 + margin.x1, margin.y0 + margin.y1};
    double const inf = std::numeric_limits<double>::infinity();
    return {size, {inf, inf}, size};
}

void themed_control::on_window_changed() {
    control::on_window_changed();
    update_layer_tints();
}

void themed_control::layout() { hit_mask.clear(); }

void themed_control::set_content_margin(rect logical) {
    // A margin that is no number would make the frames laid out in it none.
    if (!std::isfinite(logical.x0) || !std::isfinite(logical.y0) || !std::isfinite(logical.x1) ||
        !std::isfinite(logical.y1)) {
        return;
    }
    rect const device{to_device_pixels(logical.x0), to_device_pixels(logical.y0), to_device_pixels(logical.x1),
                      to_device_pixels(logical.y1)};
    if (device == margin) return;
    margin = device;
    set_needs_layout();
    if (parent()) parent()->child_size_changed(this);
}

void themed_control::set_tint_index(int index) {
    if (index == tint_index_) return;
    tint_index_ = index;
    update_layer_tints();
}

void themed_control::set_tint_color(packed_color c) {
    if (c == tint_color_) return;
    tint_color_ = c;
    set_lightness_attributes(color::from_rgba32(c.rgba));
    update_layer_tints();
}

void themed_control::set_tint_modifier(packed_color c) {
    if (c == tint_modifier_) return;
    tint_modifier_ = c;
    update_layer_tints();
}

void themed_control::set_blur(bool on) {
    if (on == blur_) return;
    blur_ = on;
    invalidate();
}

void themed_control::set_opacity(float value) {
    if (value == opacity_) return;
    opacity_ = value;
    invalidate();
}

uint32_t blended_tint(packed_color tint_colour, packed_color modifier_colour) {
    color const tint = color::from_rgba32(tint_colour.rgba);
    color const modifier = color::from_rgba32(modifier_colour.rgba);
    float const keep = 1 - modifier.a;
    color const blended{tint.r * keep + modifier.r * modifier.a, tint.g * keep + modifier.g * modifier.a,
                        tint.b * keep + modifier.b * modifier.a, tint.a};
    return blended.to_rgba32();
}

void themed_control::update_layer_tints() {
    uint32_t const packed = blended_tint(tint_color_, tint_modifier_);
    for (int i = 0; i < 4; ++i) layers[i].set_override_tint(i == tint_index_ ? packed : no_override_tint);
}

void themed_control::draw_layers(px_render_context* context, rect r) {
    if (opacity_ == 0) return;
    for (texture_box& layer : layers) {
        float const own = layer.opacity();
        if (own == 0) continue;
        if (opacity_ == 1) {
            layer.draw(context, r);
            continue;
        }
        layer.set_owner(nullptr);
        layer.set_opacity(own * opacity_);
        layer.draw(context, r);
        layer.set_opacity(own);
        layer.set_owner(this);
    }
}

bool themed_control::render_hit_mask(int32_t w, int32_t h, double dx, double dy) {
    uint32_t const slot = px_create_texture(w, h, true);
    std::unique_ptr<px_render_context> context = px_create_texture_render_context(slot, 1.0);
    pixel_buffer pixels;
    bool read = false;
    if (context) {
        context->translate(dx, dy);
        rect const size = bounds();
        draw(context.get(), size);
        read = context->get_pixel_buffer(&pixels);
    }
    if (read) {
        hit_mask.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
        for (int32_t j = 0; j < h; ++j) {
            uint32_t const* row = pixels.pixels + static_cast<std::size_t>(j) * pixels.stride;
            for (int32_t i = 0; i < w; ++i) hit_mask[static_cast<std::size_t>(j) * w + i] = row[i] >> 24;
        }
        mask_width = w;
        mask_height = h;
    }
    context.reset();
    if (slot != 0) px_release_texture(slot);
    return read;
}

bool themed_control::contains_point(double x, double y) {
    if (hit_test_level_ <= 0) return true;
    rect const f = frame();
    double const left = std::floor(f.x0), top = std::floor(f.y0);
    double const width = std::ceil(f.x1) - left, height = std::ceil(f.y1) - top;
    if (!(width >= 0 && height >= 0 && width <= largest_mask_side && height <= largest_mask_side)) return false;
    int32_t const w = static_cast<int32_t>(width), h = static_cast<int32_t>(height);
    double const dx = f.x0 - left, dy = f.y0 - top;
    if (hit_mask.empty() || mask_width != w || mask_height != h) {
        if (!render_hit_mask(w, h, dx, dy)) return false;
    }
    double const px = x + dx, py = y + dy;
    if (!(px >= 0 && px < w && py >= 0 && py < h)) return false;
    return hit_test_level_ * 255 <= hit_mask[static_cast<std::size_t>(py) * w + static_cast<std::size_t>(px)];
}
