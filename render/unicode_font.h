#pragma once
// UnicodeFont: the measuring font of text layout. It answers advances, line
// metrics and glyph boxes of UTF-32 text and draws UTF-32 ranges; advances
// of single code points are cached, since layout asks for the same few
// characters over and over.

#include "core/basic_hash_set.h"
#include "core/integer_hash.h"
#include "render/color.h"
#include "render/geometry.h"

class Canvas;

// Code points as keys of the core's hash tables.
struct code_point_hash_traits {
    static unsigned long hash(char32_t cp) { return hash_integer(cp); }
    static unsigned long hash(std::pair<char32_t, float> const& entry) { return hash_integer(entry.first); }
    static bool equal(std::pair<char32_t, float> const& entry, char32_t cp) { return entry.first == cp; }
    static bool equal(std::pair<char32_t, float> const& entry, std::pair<char32_t, float> const& other) {
        return entry.first == other.first;
    }
};

class UnicodeFont {
public:
    UnicodeFont();
    virtual ~UnicodeFont();
    UnicodeFont(UnicodeFont const&) = delete;
    UnicodeFont& operator=(UnicodeFont const&) = delete;

    // The advance of "M".
    virtual float em_width() = 0;
    virtual bool is_monospace() = 0;
    virtual float ascent() = 0;
    virtual float descent() = 0;
    // The advance of [begin, end) measured as one text. The last two
    // arguments are reserved; no font uses them.
    virtual float width(char32_t const* begin, char32_t const* end, int reserved_flags, float reserved_x) = 0;
    // The box of the code point's glyph bitmap.
    virtual rect glyph_bounds(char32_t cp) = 0;
    virtual void draw(Canvas& canvas, char32_t const* begin, char32_t const* end, color text_color,
                      bool show_white_space, color white_space_color, bool faded, float x, float y, float fade_start,
                      float fade_end) = 0;
    // The advance of one code point, measured afresh.
    virtual float advance(char32_t cp) = 0;

    // Measures the code point with `advance` and caches the result.
    float char_width(char32_t cp);
    // The cached advance, measured with char_width on a miss.
    float cached_char_width(char32_t cp);

    // The line height.
    float size = 0;

private:
    static constexpr char32_t first_cached_ascii = 0x20;
    static constexpr float not_measured = -1;

    // U+0020..U+007F; not_measured until measured.
    float ascii_advances[96];
    // Every other code point measured so far. The cache only grows.
    basic_hash_set<std::pair<char32_t, float>, code_point_hash_traits> other_advances;
};
