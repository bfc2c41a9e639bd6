#pragma once
// A face of the engine over a platform font: metrics rounded up to whole
// device pixels and, like widths, divided by the scale the font was made
// for, so that layout works in CSS px. Widths are kept per piece of text,
// since a document is laid out again for every new width with the same
// pieces, and shaping dominates layout.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "html/engine_interfaces.h"

namespace minihtml {

class px_font_face : public font_face {
public:
    // Takes over one use of the font, given back when the face is destroyed.
    px_font_face(font_entry* font, double scale);
    ~px_font_face() override;
    px_font_face(px_font_face const&) = delete;
    px_font_face& operator=(px_font_face const&) = delete;

    double ascent() override { return ascent_; }
    double descent() override { return descent_; }
    double text_width(char const* begin, char const* end) override;
    font_entry* platform_font() override { return font; }

private:
    struct piece_hash {
        using is_transparent = void;
        size_t operator()(std::string_view piece) const { return std::hash<std::string_view>()(piece); }
    };
    // Emptied once it holds this many pieces.
    static constexpr size_t most_widths = 1 << 16;

    font_entry* font;
    double scale;
    std::unordered_map<std::string, double, piece_hash, std::equal_to<>> widths;
    float ascent_ = 0, descent_ = 0;
};

}  // namespace minihtml
