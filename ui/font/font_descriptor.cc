#include "ui/font/font_descriptor.h"

#include "render/font_entry.h"

theme_class font_descriptor_class;

namespace {

void declare_font_descriptor() {
    add_property_impl("face", &font_descriptor::face, &font_descriptor::set_face, std::string(),
                      &font_descriptor_class);
    add_property_impl("size", &font_descriptor::size, &font_descriptor::set_size, 0.0f, &font_descriptor_class);
    add_property_impl("bold", &font_descriptor::bold, &font_descriptor::set_bold, false, &font_descriptor_class);
    add_property_impl("italic", &font_descriptor::italic, &font_descriptor::set_italic, false,
                      &font_descriptor_class);
    font_descriptor_class.finalise();
}

theme_class_registration font_descriptor_registration(&font_descriptor_class, "font_descriptor", nullptr,
                                                      &declare_font_descriptor);

}  // namespace

void font_descriptor::note_change() {
    resolved = nullptr;
    change_seen = true;
}

void font_descriptor::set_face(std::string face) {
    if (face == face_) return;
    face_ = std::move(face);
    note_change();
}

void font_descriptor::set_size(float size) {
    if (size == size_) return;
    size_ = size;
    note_change();
}

void font_descriptor::set_bold(bool on) {
    uint32_t const next = on ? flags | 1u : flags & ~1u;
    if (next == flags) return;
    flags = next;
    note_change();
}

void font_descriptor::set_italic(bool on) {
    uint32_t const next = on ? flags | 2u : flags & ~2u;
    if (next == flags) return;
    flags = next;
    note_change();
}

void font_descriptor::set_style(int32_t style) {
    uint32_t const next = (static_cast<uint32_t>(style) & ~3u) | (flags & 3u);
    if (next == flags) return;
    flags = next;
    note_change();
}

float font_descriptor::resolved_size() {
    if (size_ != 0) return size_;
    if (base_size) {
        float const base = base_size();
        if (base != 0) return base;
    }
    return default_ui_font_size();
}

font_entry* font_descriptor::font() {
    if (!resolved) {
        ui_font_spec const spec =
            resolve_ui_font(face_.empty() ? nullptr : face_.c_str(), static_cast<int32_t>(flags), false, false,
                            resolved_size());
        resolved = get_font(spec.face, static_cast<uint32_t>(spec.flags), spec.size);
    }
    return resolved;
}
