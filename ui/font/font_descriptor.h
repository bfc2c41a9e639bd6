#pragma once
// The font a theme gives a control: face, size, bold and italic as theme
// properties, plus style flags from the theme's font options. The owner
// installs where a size of 0 takes its base size from. The resolved font is
// made on first use; any change drops it and is remembered until the owner
// clears the report.

#include <cstdint>
#include <string>

#include "core/function.h"
#include "ui/theme/theme_class.h"

class font_entry;

extern theme_class font_descriptor_class;

class font_descriptor {
public:
    std::string face() const { return face_; }
    void set_face(std::string face);
    float size() const { return size_; }
    void set_size(float size);
    bool bold() const { return (flags & 1) != 0; }
    void set_bold(bool on);
    bool italic() const { return (flags & 2) != 0; }
    void set_italic(bool on);

    // Replaces the style flags above the two lowest bits (bold and italic).
    void set_style(int32_t style);
    uint32_t style_flags() const { return flags; }

    void set_base_size_function(function<float()> f) { base_size = std::move(f); }
    // The size asked for: the own size, else the owner's base size, else 11.
    float resolved_size();
    // Never null once the font library is up.
    font_entry* font();

    bool changed() const { return change_seen; }
    void clear_changed() { change_seen = false; }

private:
    void note_change();

    std::string face_;
    float size_ = 0;
    uint32_t flags = 0;
    function<float()> base_size;
    font_entry* resolved = nullptr;
    bool change_seen = false;
};
