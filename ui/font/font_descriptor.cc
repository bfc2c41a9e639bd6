#include "ui/font/font_descriptor.h"

#include <algorithm>

#include "render/font_entry.h"
#include "render/font_face.h"

theme_class font_descriptor_class;

namespace {

void declare_font_descriptor() {
    add_property_impl("face", &font_descriptor::face, &font_descriptor::set_face, std::string(),
                      &font_descriptor_class);
    add_property_impl("size", &font_descriptor::size, &font_descriptor::set_size, font_size_t{},
                      &font_descriptor_class);
    add_property_impl("bold", &font_descriptor::bold, &font_descriptor::set_bold, false, &font_descriptor_class);
    add_property_impl("italic", &font_descriptor::italic, &font_descriptor::set_italic, false,
                      &font_descriptor_class);
    font_descriptor_class.finalise();
}

theme_class_registration font_descriptor_registration(&font_descriptor_class, "font_descriptor", nullptr,
                                                      &declare_font_descriptor);

}  // namespace

font_descriptor::font_descriptor(font_descriptor const& other)
    : face_(other.face_), size_(other.size_), style_(other.style_), changed_(other.changed_),
      locked_(other.locked_), rem_source(other.rem_source) {}

font_descriptor& font_descriptor::operator=(font_descriptor const& other) {
    if (this == &other) return *this;
    if (font_) font_->release();
    font_ = nullptr;
    face_ = other.face_;
    size_ = other.size_;
    style_ = other.style_;
    changed_ = other.changed_;
    locked_ = other.locked_;
    rem_source = other.rem_source;
    return *this;
}

font_descriptor::~font_descriptor() {
    if (font_) font_->release();
}

void font_descriptor::drop_font() {
    if (font_) font_->release();
    font_ = nullptr;
    changed_ = true;
}

void font_descriptor::set_face(std::string face) {
    if (locked_ || face == face_) return;
    face_ = std::move(face);
    drop_font();
}

void font_descriptor::set_size(font_size_t size) {
    if (locked_ && size.unit != font_size_t::rem) return;
    if (size == size_) return;
    size_ = size;
    drop_font();
}

void font_descriptor::set_bold(bool on) {
    if (locked_) return;
    uint32_t const next = on ? style_ | 1u : style_ & ~1u;
    if (next == style_) return;
    style_ = next;
    drop_font();
}

void font_descriptor::set_italic(bool on) {
    if (locked_) return;
    uint32_t const next = on ? style_ | 2u : style_ & ~2u;
    if (next == style_) return;
    style_ = next;
    drop_font();
}

void font_descriptor::set_style(uint32_t flags) {
    if (flags == (style_ & ~3u)) return;
    style_ = flags | (style_ & 3u);
    drop_font();
}

void font_descriptor::set_rem_source(std::function<float()> source) {
    rem_source = std::move(source);
    drop_font();
}

float font_descriptor::pixel_size() const {
    if (size_.unit != font_size_t::rem) return size_.value;
    return size_.value * (rem_source ? rem_source() : 0.0f);
}

font_descriptor::resolved_spec font_descriptor::resolve() const {
    float pixels = pixel_size();
    // 0 keeps the font layer's default size; a theme's huge size would make
    // the glyph caches rasterise and keep glyphs of that size.
    pixels = pixels > 0 ? std::clamp(pixels, 1.0f, largest_font_pixel_size) : 0.0f;
    ui_font_spec const spec = resolve_ui_font(face_.empty() ? nullptr : face_.c_str(),
                                              static_cast<int32_t>(style_), false, false, pixels);
    return {spec.face, spec.size, static_cast<uint32_t>(spec.flags)};
}

font_entry* font_descriptor::font() {
    if (!font_) {
        resolved_spec const spec = resolve();
        font_ = get_font(spec.face, spec.flags, spec.size);
    }
    return font_;
}

std::string font_descriptor::face_name() {
    if (face_.empty() || face_ == "system") return "system";
    font_entry* f = font();
    if (!f) return "system";
    // The font layer falls back to "Monospace" for a face it does not have.
    return font_face_exists(f->face) ? font_family_of(f->face) : "Monospace";
}

bool font_descriptor::matches(font_entry const* f) const {
    if (!f) return false;
    resolved_spec const spec = resolve();
    return f->face == spec.face && f->size == spec.size && f->flags == spec.flags;
}

float font_descriptor::font_size() {
    font_entry* f = font();
    return f ? f->size : 0;
}

int font_descriptor::ascent() {
    font_entry* f = font();
    if (!f) return 0;
    float ascent = 0, descent = 0;
    f->get_metrics(&ascent, &descent);
    return static_cast<int>(ascent);
}
