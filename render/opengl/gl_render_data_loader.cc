/*
 * Owns the GL objects that drawing shares and turns texture slots into GL textures on demand.
 * texture_for_slot keeps one texture per slot and uploads again when the scale or the image's
 * address differs. A released slot is only noted when the news comes; drop_released_textures
 * deletes its texture later, when the context is current.
 */
#include "render/opengl/gl_render_data_loader.h"

#include <algorithm>

#include "core/log.h"
#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_glyph_cache.h"
#include "render/opengl/gl_small_glyph_cache.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_tables.inc"

gl_render_data_loader::gl_render_data_loader(texture_loader* textures) : textures(textures) {
    if (textures) textures->add_subscriber(this);
}

namespace {

void delete_pair(instance_buffer_pair& pair) {
    gl_api.glDeleteBuffers(2, pair.buffers);
    gl_api.glDeleteTextures(2, pair.textures);
    pair = {{}, {}, 0, pair.bytes};
}

}  // namespace

// Unsubscribes first, so that no release reaches a half-destroyed loader. The GL context must
// still be current for the deletions.
gl_render_data_loader::~gl_render_data_loader() {
    if (textures) textures->remove_subscriber(this);
    glyph_caches.clear();
    small_glyph_caches.clear();
    // Without a bound GL nothing below was ever made.
    if (!gl_api.glDeleteBuffers) return;
    unsigned const buffers[] = {strip_buffer, dynamic_buffer, element_buffer};
    gl_api.glDeleteBuffers(3, buffers);
    for (instance_buffer_pair* pair : {&glyph_instances, &rect_instances, &line_instances, &stencil_quads})
        delete_pair(*pair);
    for (gl_texture& texture : slot_textures)
        if (texture.id) gl_api.glDeleteTextures(1, &texture.id);
    for (auto const& [name, shader] : shaders) gl_api.glDeleteShader(shader);
    for (gl_program& p : programs) p.reset();
}

// A slot past the end never had a texture here, so there is nothing to delete.
void gl_render_data_loader::texture_released(uint32_t slot) {
    if (slot < slot_textures.size()) released.push_back(slot);
}

// A slot listed twice does no harm, as its id is 0 the second time. Clearing the pixel address
// also forces a new upload if another image lands at the same address.
void gl_render_data_loader::drop_released_textures() {
    for (uint32_t slot : released) {
        gl_texture& texture = slot_textures[slot];
        if (texture.id) gl_api.glDeleteTextures(1, &texture.id);
        texture = {};
    }
    released.clear();
}

// The reference lasts only until a call with a higher slot, which may move the vector.
gl_texture const& gl_render_data_loader::texture_for_slot(uint32_t slot, int* scale_index) {
    if (slot >= slot_textures.size()) slot_textures.resize(size_t(slot) + 1);
    gl_texture& entry = slot_textures[slot];
    pixel_buffer image = textures ? textures->pixels(slot, *scale_index) : pixel_buffer{};
    // Asked for index 2 with an image only at 0, this steps through 1 to 0 and the caller sees 0.
    while (!image.pixels) {
        if (*scale_index <= 0) return entry;
        --*scale_index;
        image = textures->pixels(slot, *scale_index);
    }
    if (entry.id && entry.scale_index == *scale_index && entry.pixels == image.pixels) return entry;
    GLint max_side = 0;
    gl_api.glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_side);
    if (image.width > max_side || image.height > max_side) {
        static bool logged = false;
        if (!logged)
            CORVANE_LOG_HERE << "OpenGL: an image of " << image.width << " x " << image.height
                             << " pixels is larger than the largest texture (" << max_side << ")";
        logged = true;
        // The entry keeps whatever it held before, and the log line appears once per process.
        return entry;
    }
    unsigned id = 0;
    gl_api.glGenTextures(1, &id);
    if (entry.id) gl_api.glDeleteTextures(1, &entry.id);
    entry = {};
    entry.id = id;
    if (entry.upload(image, GL_LINEAR)) {
        entry.scale_index = *scale_index;
        entry.pixels = image.pixels;
    } else {
        // Emptying the entry makes the next call try the upload again.
        gl_api.glDeleteTextures(1, &entry.id);
        entry = {};
    }
    return entry;
}

// The stride counts pixels, not bytes. Of three rows, row 0 is copied to row 2.
bool gl_texture::upload(pixel_buffer const& image, int filter) {
    if (id == 0) return false;
    gl_api.glBindTexture(GL_TEXTURE_2D, id);
    gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // GL's first row is the bottom one.
    std::vector<uint32_t> flipped(size_t(image.height) * size_t(image.stride));
    for (int32_t row = 0; row < image.height; ++row)
        std::copy_n(image.pixels + size_t(row) * image.stride, image.stride,
                    flipped.data() + size_t(image.height - 1 - row) * image.stride);
    gl_api.glPixelStorei(GL_UNPACK_ROW_LENGTH, image.stride);
    gl_api.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, image.width, image.height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                        flipped.data());
    // The row length is context-wide state and would skew later uploads if left set.
    gl_api.glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    if (check_gl_error()) return false;
    width = image.width;
    height = image.height;
    return true;
}
