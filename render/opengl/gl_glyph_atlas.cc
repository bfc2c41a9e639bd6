/*
 * Packs bitmaps into square textures. add tries the last page, opens another when place finds no
 * room, then uploads the pixels; earlier pages are not tried again. Shelf positions count down
 * from the top of a page, and add converts them to GL's bottom-up rows. Textures live until the
 * destructor, which needs the GL context current.
 */
#include "render/opengl/gl_glyph_atlas.h"

#include <algorithm>

#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_tables.inc"

gl_glyph_atlas::~gl_glyph_atlas() {
    for (page const& p : pages) gl_api.glDeleteTextures(1, &p.texture);
}

void gl_glyph_atlas::make_page() {
    page p;
    gl_api.glGenTextures(1, &p.texture);
    gl_api.glBindTexture(GL_TEXTURE_2D, p.texture);
    // Bitmaps are packed without a gap, and nearest filtering keeps neighbouring ones from
    // blending into each other.
    gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (texture_storage && gl_api.glTexStorage2D) {
        gl_api.glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, GLsizei(page_side), GLsizei(page_side));
    } else {
        gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
        gl_api.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, GLsizei(page_side), GLsizei(page_side), 0, GL_BGRA,
                            GL_UNSIGNED_BYTE, nullptr);
    }
    pages.push_back(p);
}

// With a side of 256, cursor_x 250, shelf_y 0 and shelf_height 20, a 10 by 12 bitmap does not fit
// the row: a shelf of height 12 opens at shelf_y 20 and x is 0. add then uploads it at y = 256 -
// 12 - 20 = 224.
bool gl_glyph_atlas::place(page& p, uint32_t w, uint32_t h, uint32_t* x) {
    if (page_side < h + p.shelf_y) return false;
    if (page_side < w + p.cursor_x) {
        if (page_side < h + p.shelf_y + p.shelf_height) return false;
        p.shelf_y += p.shelf_height;
        p.shelf_height = h;
        *x = 0;
        p.cursor_x = w;
        return true;
    }
    *x = p.cursor_x;
    p.cursor_x += w;
    p.shelf_height = std::max(p.shelf_height, h);
    return true;
}

gl_atlas_place gl_glyph_atlas::add(uint32_t const* pixels, uint32_t w, uint32_t h) {
    if (w > page_side || h > page_side) return {};
    if (pages.empty()) make_page();
    uint32_t x = 0;
    if (!place(pages.back(), w, h, &x)) {
        make_page();
        if (!place(pages.back(), w, h, &x)) return {};
    }
    page const& p = pages.back();
    uint32_t const y = page_side - h - p.shelf_y;
    gl_api.glBindTexture(GL_TEXTURE_2D, p.texture);
    gl_api.glTexSubImage2D(GL_TEXTURE_2D, 0, GLint(x), GLint(y), GLsizei(w), GLsizei(h), GL_BGRA, GL_UNSIGNED_BYTE,
                           pixels);
    return {p.texture, x, y};
}
