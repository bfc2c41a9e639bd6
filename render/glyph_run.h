#pragma once
// glyph_run: text shaped into positioned glyphs. One malloc'd block, a
// 12-byte header followed by `count` glyphs; the holder frees it with free().

#include <cstdint>
#include <cstdlib>
#include <memory>

// key: the platform glyph id in the low 16 bits, the index of the font among
// those the shaping font met so far in the high 16 bits. x is the pen
// position plus the glyph's offset; cluster is the index of the code point
// that starts the glyph's cluster.
struct positioned_glyph {
    uint32_t key;
    float x;
    float y;
    uint32_t cluster;
};

struct glyph_run {
    float width;   // total advance in pixels
    float height;  // the font's ascent plus descent
    uint32_t count;

    positioned_glyph* glyphs() { return reinterpret_cast<positioned_glyph*>(this + 1); }
    positioned_glyph const* glyphs() const { return reinterpret_cast<positioned_glyph const*>(this + 1); }
};

static_assert(sizeof(glyph_run) == 12 && sizeof(positioned_glyph) == 16);

inline uint32_t glyph_id_of(uint32_t key) { return key & 0xffff; }
inline uint32_t font_index_of(uint32_t key) { return key >> 16; }

// A run of `count` glyphs with its header zeroed; aborts when memory is out.
glyph_run* allocate_glyph_run(uint32_t count);

struct glyph_run_free {
    void operator()(glyph_run* run) const { std::free(run); }
};
// A run its holder frees.
using owned_glyph_run = std::unique_ptr<glyph_run, glyph_run_free>;
