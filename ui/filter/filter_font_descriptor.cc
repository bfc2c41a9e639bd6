/*
 * Holds a face, a size and style bits, and resolves them to a font_entry when font() is first
 * called. Setters that change one of these release the cached entry, so the next font() builds a
 * new one. The theme's proportional and monospace properties end in the same set_face() and
 * set_size(), filtered by the descriptor's kind, which is why both pairs share their getters.
 */
#include "ui/filter/filter_font_descriptor.h"

#include <algorithm>

#include "render/font_entry.h"
#include "ui/font/font_descriptor.h"

theme_class filter_font_descriptor_class;

namespace {

void declare_filter_font_descriptor() {
    add_property_impl("face", &filter_font_descriptor::theme_face, &filter_font_descriptor::set_theme_face,
                      std::string(), &filter_font_descriptor_class);
    add_property_impl("size", &filter_font_descriptor::theme_size, &filter_font_descriptor::set_theme_size,
                      font_size_t{}, &filter_font_descriptor_class);
    add_property_impl("mono_face", &filter_font_descriptor::theme_face, &filter_font_descriptor::set_theme_mono_face,
                      std::string(), &filter_font_descriptor_class);
    add_property_impl("mono_size", &filter_font_descriptor::theme_size, &filter_font_descriptor::set_theme_mono_size,
                      font_size_t{}, &filter_font_descriptor_class);
    add_property_impl("italic", &filter_font_descriptor::italic, &filter_font_descriptor::set_italic, false,
                      &filter_font_descriptor_class);
    filter_font_descriptor_class.finalise();
}

theme_class_registration filter_font_descriptor_registration(&filter_font_descriptor_class,
                                                             "filter_font_descriptor", nullptr,
                                                             &declare_filter_font_descriptor);

}  // namespace

// font_ stays null in the copy: the pointer stands for one reference, which two destructors would
// otherwise both release. The base size source is copied with whatever it captured, so the copy
// must not use it after that object is gone.
filter_font_descriptor::filter_font_descriptor(filter_font_descriptor const& other)
    : large_(other.large_), monospace_(other.monospace_), face_(other.face_), size_(other.size_),
      style_(other.style_), locked_(other.locked_), base_size(other.base_size) {}

filter_font_descriptor::~filter_font_descriptor() {
    if (font_) font_->release();
}

void filter_font_descriptor::drop_font() {
    if (font_) font_->release();
    font_ = nullptr;
}

void filter_font_descriptor::set_face(std::string face) {
    if (locked_ || face == face_) return;
    face_ = std::move(face);
    drop_font();
}

void filter_font_descriptor::set_size(font_size_t size) {
    // A relative size passes the lock, so the text can still scale with the base size.
    if (locked_ && size.unit != font_size_t::rem) return;
    if (size == size_) return;
    size_ = size;
    drop_font();
}

void filter_font_descriptor::set_style(uint32_t style) {
    if (locked_ || style == style_) return;
    style_ = style;
    drop_font();
}

// The two low style bits are left out of the comparison. With style 0x12, bits 0x10 count as
// unchanged and keep the font, while 0x20 gives style 0x22 and drops it. The lock is not
// consulted.
bool filter_font_descriptor::apply_font_options(uint32_t bits) {
    bool const changed = bits != (style_ & ~3u);
    style_ = bits | (style_ & 2u);
    if (changed) drop_font();
    return changed;
}

void filter_font_descriptor::set_base_size_source(std::function<float()> source) {
    // Two functions cannot be compared, so the font is dropped on every call.
    base_size = std::move(source);
    drop_font();
}

void filter_font_descriptor::set_theme_face(std::string face) {
    if (!monospace_) set_face(std::move(face));
}

void filter_font_descriptor::set_theme_size(font_size_t size) {
    if (!monospace_) set_size(size);
}

void filter_font_descriptor::set_theme_mono_face(std::string face) {
    if (monospace_) set_face(std::move(face));
}

void filter_font_descriptor::set_theme_mono_size(font_size_t size) {
    if (monospace_) set_size(size);
}

float filter_font_descriptor::effective_size() const {
    // A size of 1.5 rem over a base of 12 gives 18; other units pass their value through unscaled.
    if (size_.unit != font_size_t::rem) return size_.value;
    return size_.value * (base_size ? base_size() : default_ui_font_size());
}

font_entry* filter_font_descriptor::font() {
    // A null result is not remembered as a failure, so the next call tries again.
    if (!font_) {
        // A size of 0.4 is raised to 1, while 0, a negative size or a NaN becomes 0 because the >
        // 0 test fails.
        float pixels = effective_size();
        // As for other labels: 0 keeps the default, a huge size is limited.
        pixels = pixels > 0 ? std::clamp(pixels, 1.0f, largest_font_pixel_size) : 0.0f;
        ui_font_spec const spec = resolve_ui_font(face_.empty() ? nullptr : face_.c_str(),
                                                  static_cast<int32_t>(style_), monospace_, large_, pixels);
        font_ = get_font(spec.face, static_cast<uint32_t>(spec.flags), spec.size);
    }
    return font_;
}

float filter_font_descriptor::ascent() {
    font_entry* f = font();
    if (!f) return 0;
    float ascent = 0, descent = 0;
    f->get_metrics(&ascent, &descent);
    return ascent;
}
