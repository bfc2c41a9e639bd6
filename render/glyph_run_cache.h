#pragma once
// glyph_run_cache: shaped runs of one font cached per code point and per
// multi-code-point cluster, from which widths are summed and text is drawn
// in batches of up to 32 glyphs. Unprintable code points are shaped as
// their replacement text and drawn at a quarter of the text's opacity.

#include <cstdint>
#include <string>
#include <unordered_map>

#include "render/geometry.h"
#include "render/glyph_run.h"

class font_entry;
class px_render_context;

class glyph_run_cache {
public:
    // Takes one use of the entry for the cache's life.
    glyph_run_cache(font_entry* font, uint32_t unprintable_flags);
    ~glyph_run_cache();
    glyph_run_cache(glyph_run_cache const&) = delete;
    glyph_run_cache& operator=(glyph_run_cache const&) = delete;

    font_entry* font() const { return entry; }
    uint32_t unprintable_flags() const { return flags; }

    glyph_run const* code_point_run(char32_t cp);
    // A line feed measures as a space, a sara am as the matching sign aa.
    float code_point_width(char32_t cp);
    float width_utf8(char const* begin, char const* end);
    float width_u32(char32_t const* begin, char32_t const* end);
    glyph_run const* cluster_run_utf8(char const* begin, char const* end);
    glyph_run const* cluster_run_u32(char32_t const* begin, char32_t const* end);
    // The glyph box of the code point's run; zero unless it has one glyph.
    rect code_point_box(char32_t cp);
    // Returns the code point's width.
    float draw_code_point(px_render_context& context, uint32_t colour, char32_t cp, double x, double y);
    void draw_utf8(px_render_context& context, uint32_t colour, char const* begin, char const* end,
                   bool show_white_space, uint32_t white_space_colour, bool faded, double x, double y,
                   float fade_start, float fade_end);
    void draw_u32(px_render_context& context, uint32_t colour, char32_t const* begin, char32_t const* end,
                  bool show_white_space, uint32_t white_space_colour, bool faded, double x, double y,
                  float fade_start, float fade_end);

    // How many code points and clusters have been shaped so far.
    std::size_t code_points_shaped() const { return code_point_runs.size(); }
    std::size_t clusters_shaped() const { return utf8_clusters.size() + u32_clusters.size(); }

    static constexpr uint32_t batch_capacity = 32;

private:
    struct code_point_hash {
        std::size_t operator()(char32_t cp) const;
    };
    struct bytes_hash {
        std::size_t operator()(std::string const& text) const;
        std::size_t operator()(std::u32string const& text) const;
    };

    font_entry* entry;
    int32_t line_height;
    bool monospace;
    uint32_t flags;
    // ASCII is looked up here first; the map holds every run.
    glyph_run* ascii_runs[128] = {};
    std::unordered_map<char32_t, glyph_run*, code_point_hash> code_point_runs;
    std::unordered_map<std::string, glyph_run*, bytes_hash> utf8_clusters;
    std::unordered_map<std::u32string, glyph_run*, bytes_hash> u32_clusters;
};

// The program-wide cache of the entry, with no unprintable flags.
glyph_run_cache& shared_glyph_run_cache(font_entry* font);

// UTF-8 to UTF-32, an undecodable byte sequence giving U+FFFD; never reads
// past end.
std::u32string decode_utf8_replacing(char const* begin, char const* end);
