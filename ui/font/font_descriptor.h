#pragma once
// The font a theme gives a control: face, size (pixels or rem), bold and
// italic as theme properties ("font.face", "font.size", ...), plus the
// rendering flags of the theme's font options. The owner installs the rem
// source that says how many pixels 1 rem is. The font is made on first use
// and the descriptor holds one use of it, given back whenever a change
// drops it and when the descriptor goes; a drop is remembered until the
// owner clears the report. While locked, themes change only rem sizes.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/font/font_size.h"
#include "ui/theme/theme_class.h"

class font_entry;

extern theme_class font_descriptor_class;

// The largest pixel size a descriptor's font is made at.
inline constexpr float largest_font_pixel_size = 512;

class font_descriptor {
public:
    font_descriptor() = default;
    // Face, size, style, flags and rem source; no font of its own.
    font_descriptor(font_descriptor const& other);
    font_descriptor& operator=(font_descriptor const& other);
    ~font_descriptor();

    std::string face() const { return face_; }
    void set_face(std::string face);
    font_size_t size() const { return size_; }
    void set_size(font_size_t size);
    bool bold() const { return (style_ & 1) != 0; }
    void set_bold(bool on);
    bool italic() const { return (style_ & 2) != 0; }
    void set_italic(bool on);
    // The given flags with the current bold and italic kept.
    void set_style(uint32_t flags);
    uint32_t style() const { return style_; }
    void set_rem_source(std::function<float()> source);

    bool locked() const { return locked_; }
    void set_locked(bool on) { locked_ = on; }

    // The size's value, times the rem source's answer for rem sizes.
    float pixel_size() const;
    // The font for face, style and pixel size (0 for the font layer's
    // default, else limited to 1..512), made when missing; null when the
    // font layer makes none.
    font_entry* font();
    // "system" for the system face, else the family of the font made.
    std::string face_name();
    // Whether the font has the face, size and style this descriptor
    // resolves to.
    bool matches(font_entry const* f) const;
    float font_size();
    int ascent();

    bool changed() const { return changed_; }
    void clear_changed() { changed_ = false; }

private:
    struct resolved_spec {
        char const* face;
        float size;
        uint32_t flags;
    };
    resolved_spec resolve() const;
    void drop_font();

    std::string face_;
    font_size_t size_;
    uint32_t style_ = 0;
    font_entry* font_ = nullptr;
    bool changed_ = false;
    bool locked_ = false;
    // Copyable, since copies of a descriptor take it along.
    std::function<float()> rem_source;
};
