#pragma once
// The GL resources of one window: the 25 programs, the shared vertex, index
// and instance buffers, the textures made from texture slots, and the
// compiled shaders. Made when the window's GL context is set up, held by
// shared pointer; every call needs that context current except
// texture_released, which may come at any time and only records the slot.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <unordered_map>
#include <vector>

#include "render/opengl/gl_program.h"
#include "render/texture_loader.h"

class font_entry;
class gl_glyph_cache;
class gl_small_glyph_cache;

inline constexpr unsigned gl_program_count = 25;

// Two buffers, each read through a buffer texture of four floats a texel;
// uploads alternate between them so a draw reads one while the next batch
// fills the other.
struct instance_buffer_pair {
    unsigned buffers[2] = {};
    unsigned textures[2] = {};
    int next = 0;
    unsigned bytes = 0;
};

// A texture made from one slot's image at one scale.
struct gl_texture {
    unsigned id = 0;  // 0: nothing to draw
    int32_t width = 0;
    int32_t height = 0;
    int scale_index = 0;                // 0 for 1x, 1 for 2x, 2 for 3x
    uint32_t const* pixels = nullptr;   // the image it was made from

    // Uploads the image upright (its last row becomes the texture's first).
    // False when the id is 0 or GL reports an error.
    bool upload(pixel_buffer const& image, int filter);
};

class gl_render_data_loader : public texture_loader::subscriber {
public:
    explicit gl_render_data_loader(texture_loader* textures);
    ~gl_render_data_loader() override;
    gl_render_data_loader(gl_render_data_loader const&) = delete;
    gl_render_data_loader& operator=(gl_render_data_loader const&) = delete;

    void texture_released(uint32_t slot) override;
    void drop_released_textures();
    // The slot's texture at the scale index, or at the highest lower one
    // with an image (lowering `*scale_index`); uploaded on first use and
    // again when the image changed.
    gl_texture const& texture_for_slot(uint32_t slot, int* scale_index);

    gl_program& program(unsigned index) { return programs[index]; }

    // Dual-source blending is core since OpenGL 3.3; cleared only to build
    // the single-output glyph variants.
    bool dual_source_blending = true;

    // glTexStorage2D is there (OpenGL 4.2, or GL_ARB_texture_storage).
    bool texture_storage = false;

    // Glyph caches by font entry and vertical scale in hundredths, and the
    // small-text caches by font entry.
    std::map<std::pair<font_entry*, unsigned>, std::unique_ptr<gl_glyph_cache>> glyph_caches;
    std::map<font_entry*, std::unique_ptr<gl_small_glyph_cache>> small_glyph_caches;

    // Compiled shaders by name (program name + ".vert" or ".frag").
    std::unordered_map<std::string, unsigned> shaders;

    unsigned strip_buffer = 0;
    unsigned dynamic_buffer = 0;
    unsigned dynamic_capacity = 0;  // bytes
    unsigned element_buffer = 0;
    unsigned element_capacity = 0;  // bytes
    instance_buffer_pair glyph_instances{{}, {}, 0, 393216};
    instance_buffer_pair rect_instances{{}, {}, 0, 49152};
    instance_buffer_pair line_instances{{}, {}, 0, 81920};
    instance_buffer_pair stencil_quads{{}, {}, 0, 2048};

private:
    texture_loader* textures;
    gl_program programs[gl_program_count];
    std::vector<gl_texture> slot_textures;
    std::vector<uint32_t> released;
};
