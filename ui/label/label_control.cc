#include "ui/label/label_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/render_context.h"
#include "render/ui_scale.h"
#include "ui/control/tool_tip.h"

theme_class label_control_class;

namespace {

void declare_label_control() {
    ensure_theme_class(&control_class);
    add_compound_properties("font", &label_control::font, &label_control::writable_font, &font_descriptor_class,
                            &label_control_class);
    add_property_impl("fg", &label_control::fg, &label_control::set_fg, packed_color{0xff000000},
                      &label_control_class);
    add_property_alias("color", &label_control::fg, &label_control::set_fg, &label_control_class);
    add_property_impl("shadow_color", &label_control::shadow_color, &label_control::set_shadow_color,
                      packed_color{0xff000000}, &label_control_class);
    add_property_impl("shadow_offset", &label_control::shadow_offset, &label_control::set_shadow_offset, vec2{0, 0},
                      &label_control_class);
    add_property_impl("opacity", &label_control::opacity, &label_control::set_opacity, 1.0f, &label_control_class);
    add_property_impl("faded", &label_control::faded, &label_control::set_faded, false, &label_control_class);
    label_control_class.finalise();
}

theme_class_registration label_control_registration(&label_control_class, "label_control", &control_class,
                                                    &declare_label_control);

uint32_t with_opacity(packed_color c, float opacity) {
    uint32_t const alpha = c.rgba >> 24;
    uint32_t const scaled = static_cast<uint32_t>(static_cast<float>(alpha) * opacity);
    return (c.rgba & 0x00ffffffu) | (std::min<uint32_t>(scaled, 255) << 24);
}

}  // namespace

class label_control::text_follower : public stream_listener {
public:
    text_follower(label_control* label, stream_source<std::string>* source) : label(label), source(source) {
        source->subscribe(this);
    }
    ~text_follower() override {
        if (source) source->unsubscribe(this);
    }
    void on_changed() override { label->set_text(substring(source->current())); }
    void on_unsubscribed(stream_source_base*) override { source = nullptr; }

private:
    label_control* label;
    stream_source<std::string>* source;
};

label_control::label_control(substring text) : min_fade_start(to_device_pixels(5)), text_(text.str()) {
    font_.set_rem_source([this]() -> float {
        if (base_font_size != 0) return base_font_size;
        if (::theme* t = current_theme(); t && t->font_size() != 0) return static_cast<float>(t->font_size());
        return default_ui_font_size();
    });
}

label_control::~label_control() = default;

SP<control> label_control::create_tool_tip(tool_tip_request const& request, double, double) {
    return make_tool_tip_control(const_cast<::theme*>(request.tool_tip_theme), tool_tip_text);
}

void label_control::set_text(substring text) {
    if (text == substring(text_)) return;
    text_ = text.str();
    drop_layout();
    invalidate();
    if (parent()) parent()->child_size_changed(this);
}

void label_control::bind_text(stream_source<std::string>* source) {
    follower = std::make_unique<text_follower>(this, source);
    set_text(substring(source->current()));
}

void label_control::set_min_fade_start(double x) {
    if (x == min_fade_start) return;
    min_fade_start = x;
    invalidate();
}

void label_control::set_fade_width(double width) {
    if (width == fade_width) return;
    fade_width = width;
    invalidate();
}

void label_control::set_fg(packed_color c) {
    if (c == fg_) return;
    fg_ = c;
    invalidate();
}

void label_control::set_shadow_color(packed_color c) {
    if (c == shadow_color_) return;
    shadow_color_ = c;
    invalidate();
}

void label_control::set_shadow_offset(vec2 offset) {
    if (offset == shadow_offset_) return;
    shadow_offset_ = offset;
    invalidate();
    if (parent()) parent()->child_size_changed(this);
}

void label_control::set_opacity(float value) {
    // NaN fails both tests and is stored as 0.
    float const clamped = value >= 1 ? 1.0f : value > 0 ? value : 0.0f;
    if (clamped == opacity_) return;
    opacity_ = clamped;
    invalidate();
}

void label_control::set_faded(bool on) {
    if (on == faded_) return;
    faded_ = on;
    invalidate();
}

glyph_run const* label_control::layout_text() {
    if (!shaped) {
        font_entry* f = font_.font();
        if (!f) return nullptr;
        shaped.reset(f->shape_text(text_.data(), text_.data() + text_.size()));
    }
    return shaped.get();
}

vec2 label_text_size(glyph_run const* run, bool italic, vec2 shadow_offset, bool empty_text, double scale) {
    double const run_width = run ? run->width : 0;
    double const run_height = run ? run->height : 0;
    double width = pixel_ceil(scale, run_width + (italic ? to_device_pixels(1) : 0));
    double height = pixel_ceil(scale, run_height);
    if (shadow_offset.x > 0) width += std::fabs(shadow_offset.x - 1);
    if (shadow_offset.y > 0) height += std::fabs(shadow_offset.y - 1);
    if (empty_text) width = 0;
    return {width, height};
}

size_constraints_answer label_control::size_constraints(double, double) {
    glyph_run const* run = layout_text();
    font_entry* f = font_.font();
    bool const italic = f && (f->flags & font_style::italic) != 0;
    vec2 const size = label_text_size(run, italic, shadow_offset_, text_.empty(), ui_scale());
    return {size, size, size};
}

void label_control::draw(px_render_context* context, rect) { draw_in_colours(context, fg_, shadow_color_); }

void label_control::draw_in_colours(px_render_context* context, packed_color text, packed_color shadow) {
    if (opacity_ == 0) return;
    glyph_run const* run = layout_text();
    font_entry* f = font_.font();
    if (!run || !f) return;
    uint32_t const text_colour = with_opacity(text, opacity_);
    uint32_t const shadow_colour = with_opacity(shadow, opacity_);
    bool const has_shadow = !(shadow_offset_ == vec2{0, 0});

    bool faded_range = false;
    double fade_from = 0, fade_to = 0;
    if (faded_) {
        double const frame_width = frame().x1 - frame().x0;
        double const w = fade_width >= 0 && fade_width < frame_width ? fade_width : frame_width;
        if (size_constraints(0, 0).preferred.x > w + 0.0001) {
            faded_range = true;
            fade_from = std::max(min_fade_start, w - to_device_pixels(8));
            fade_to = w;
        }
    }
    if (!faded_range) {
        if (has_shadow) context->draw_glyphs(f, shadow_colour, run, 1, shadow_offset_.x, shadow_offset_.y);
        context->draw_glyphs(f, text_colour, run, 0, 0, 0);
        return;
    }
    if (has_shadow) {
        context->draw_glyphs_faded(f, shadow_colour, run, 1, shadow_offset_.x, shadow_offset_.y,
                                   static_cast<float>(fade_from - shadow_offset_.x),
                                   static_cast<float>(fade_to - shadow_offset_.x));
    }
    context->draw_glyphs_faded(f, text_colour, run, 0, 0, 0, static_cast<float>(fade_from),
                               static_cast<float>(fade_to));
}

void label_control::on_style_changed() {
    ::theme* t = current_theme();
    int32_t style = t ? t->default_font_style() : 0;
    if (style == -1) style = 0;
    font_.set_style(static_cast<uint32_t>(style));
    if (!font_.changed()) return;
    font_.clear_changed();
    drop_layout();
    invalidate();
    if (parent()) parent()->child_size_changed(this);
}

void label_control::on_scale_changed(double) {
    if (parent()) parent()->child_size_changed(this);
}
