#pragma once
// Square textures that glyph bitmaps are packed into on shelves: each page
// fills from its top row down, a shelf as high as its tallest bitmap, and a
// new page starts when the last one is full.

#include <cstddef>
#include <cstdint>
#include <vector>

struct gl_atlas_place {
    unsigned texture = 0;  // 0: the bitmap fits no page
    uint32_t x = 0;
    uint32_t y = 0;        // of the bitmap's bottom row, in GL's bottom-up rows
};

class gl_glyph_atlas {
public:
    // `texture_storage`: whether glTexStorage2D may be used (OpenGL 4.2 or
    // GL_ARB_texture_storage); otherwise pages are made with glTexImage2D.
    gl_glyph_atlas(uint32_t side, bool texture_storage) : page_side(side), texture_storage(texture_storage) {}
    ~gl_glyph_atlas();
    gl_glyph_atlas(gl_glyph_atlas const&) = delete;
    gl_glyph_atlas& operator=(gl_glyph_atlas const&) = delete;

    // Pixels are ARGB words, bottom row first, w by h.
    gl_atlas_place add(uint32_t const* pixels, uint32_t w, uint32_t h);

    uint32_t side() const { return page_side; }
    size_t page_count() const { return pages.size(); }

private:
    struct page {
        unsigned texture = 0;
        uint32_t cursor_x = 0;
        uint32_t shelf_y = 0;
        uint32_t shelf_height = 0;
    };

    void make_page();
    bool place(page& p, uint32_t w, uint32_t h, uint32_t* x);

    uint32_t page_side;
    bool texture_storage;
    std::vector<page> pages;
};
