#pragma once
// The font of a filter row's label: one face and size for proportional
// rows and another ("mono_face", "mono_size") for monospace rows, so one
// theme styles both kinds; large labels default to a bigger size. The
// owner installs the base size that relative sizes multiply. While locked,
// themes change only relative sizes.

#include <cstdint>
#include <functional>
#include <string>

#include "ui/font/font_size.h"
#include "ui/theme/theme_class.h"

class font_entry;

extern theme_class filter_font_descriptor_class;

class filter_font_descriptor {
public:
    filter_font_descriptor(bool large, bool monospace) : large_(large), monospace_(monospace) {}
    // Everything but the cached font.
    filter_font_descriptor(filter_font_descriptor const& other);
    filter_font_descriptor& operator=(filter_font_descriptor const&) = delete;
    ~filter_font_descriptor();

    bool large() const { return large_; }
    bool monospace() const { return monospace_; }
    std::string face() const { return face_; }
    void set_face(std::string face);
    font_size_t size() const { return size_; }
    void set_size(font_size_t size);
    uint32_t style() const { return style_; }
    void set_style(uint32_t style);
    // The theme's render options; the italic bit stays. True when the
    // options changed.
    bool apply_font_options(uint32_t bits);
    bool locked() const { return locked_; }
    void set_locked(bool on) { locked_ = on; }
    void set_base_size_source(std::function<float()> source);

    float effective_size() const;
    // Made on first use; null when the font layer makes none.
    font_entry* font();
    float ascent();

    // Theme properties: each pair applies only to its kind of descriptor.
    std::string theme_face() const { return face_; }
    void set_theme_face(std::string face);
    font_size_t theme_size() const { return size_; }
    void set_theme_size(font_size_t size);
    void set_theme_mono_face(std::string face);
    void set_theme_mono_size(font_size_t size);
    bool italic() const { return (style_ & 2) != 0; }
    void set_italic(bool on) { set_style(on ? style_ | 2u : style_ & ~2u); }

private:
    void drop_font();

    bool large_;
    bool monospace_;
    std::string face_;
    font_size_t size_;
    uint32_t style_ = 0;
    bool locked_ = false;
    font_entry* font_ = nullptr;
    std::function<float()> base_size;
};
