#pragma once
// font_entry: a cached, shared record binding a face name, a size, style
// flags and a UI scale to one platform font and to the glyph caches that
// rasterise it. Entries are made on first request and live until exit; the
// use count only tells which were in use when the font list is saved.

#include <cstdint>
#include <memory>
#include <string>
#include <map>
#include <unordered_map>

#include "render/fx_font.h"
#include "render/geometry.h"
#include "render/glyph_cache.h"
#include "render/glyph_run.h"
#include "render/small_glyph_cache.h"

class font_entry {
public:
    font_entry(std::string face, float size, uint32_t flags, double scale);
    font_entry(font_entry const&) = delete;
    font_entry& operator=(font_entry const&) = delete;

    std::string const face;  // as requested, "system" included
    float const size;        // pixels before the UI scale
    uint32_t const flags;    // font style flags (font_options.h)
    double const scale;

    void acquire() { ++use_count; }
    // Dropping the last use frees nothing.
    void release() { --use_count; }
    int32_t uses() const { return use_count; }

    void get_metrics(float* ascent, float* descent);
    float line_height();
    // New runs; free them with free().
    glyph_run* shape_text(char const* begin, char const* end);
    glyph_run* shape_u32(char32_t const* begin, char32_t const* end);
    float text_width(char const* begin, char const* end);
    // The bitmap box of a one-glyph run in the scale-1 glyph cache; the zero
    // rectangle for any other run.
    rect glyph_bounds(glyph_run const& run);
    float em_width() { return font->em_width(); }
    bool is_monospace() { return font->is_monospace(); }

    fx_font* platform_font() { return font.get(); }
    bool has_font() const { return font != nullptr; }
    // The glyph cache of a vertical device scale of 1 or more, keyed by
    // int(scale * 100) and made on first use.
    glyph_cache& glyph_cache_for(float device_scale);
    small_glyph_cache& small_glyphs() { return *small_cache; }

private:
    friend font_entry* get_font(char const* face, uint32_t flags, float size, double scale);

    int32_t use_count = 1;
    std::unique_ptr<fx_font> font;
    std::unordered_map<uint32_t, std::unique_ptr<glyph_cache>> glyph_caches;
    std::unique_ptr<small_glyph_cache> small_cache;
};

// Finds or makes the entry; every call adds one use. A face that is not
// installed falls back to "Monospace" with one log line per face name.
font_entry* get_font(char const* face, uint32_t flags, float size, double scale);
// The same at the current UI scale.
font_entry* get_font(char const* face, uint32_t flags, float size);

inline constexpr float default_ui_font_size() { return 11; }

struct ui_font_spec {
    char const* face = nullptr;
    float size = 0;
    int32_t flags = 0;
};

// Size 0 with `large` becomes 14. Without a face: ("Monospace", 0, size or
// 10) for monospace, else ("system", flags, size or 11); with one: (face,
// flags, size or 11).
ui_font_spec resolve_ui_font(char const* face, int32_t flags, bool monospace, bool large, float size);

// The cache, ordered by face (byte-wise), size, flags and scale.
struct font_cache_key {
    std::string face;
    float size;
    uint32_t flags;
    double scale;
    bool operator<(font_cache_key const& other) const;
};
std::map<font_cache_key, std::unique_ptr<font_entry>>& font_cache();
