#pragma once
// One GL window's drawing state: its loader (shared GL resources) and the
// two vertex arrays, which GL contexts never share. Main thread only, with
// the window's GL context current.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "render/geometry.h"
#include "render/opengl/gl_render_data_loader.h"

class gl_render_data {
public:
    explicit gl_render_data(std::shared_ptr<gl_render_data_loader> loader);
    ~gl_render_data();
    gl_render_data(gl_render_data const&) = delete;
    gl_render_data& operator=(gl_render_data const&) = delete;

    // Builds the programs, vertex arrays and instance buffers; false with
    // the reason when the context is older than OpenGL 4.1, an entry point
    // is missing or a step fails.
    bool initialize(std::string* error);
    // Deletes textures released since the last frame and sets every
    // program's viewport.
    void begin_frame(double width, double height);

    gl_render_data_loader& loader() { return *shared_loader; }
    gl_program& program(unsigned index) { return shared_loader->program(index); }

    void draw_quad();
    void draw_quad_instances(unsigned count);
    // A strip of `segments` quads (2 * segments + 2 vertices), instanced.
    void draw_strip_instances(unsigned count, unsigned segments);
    void upload_instances(instance_buffer_pair& pair, void const* data, size_t bytes);

    // The dynamic vertex array, for polygons.
    void bind_dynamic_vertices();
    // Grows the buffer (discarding its contents) when it holds fewer.
    void ensure_dynamic_vertices(size_t count);
    void upload_points(vec2 const* points, size_t count, size_t first);
    void upload_indices(uint16_t const* indices, size_t count);
    void draw_indexed(unsigned mode, size_t count);

private:
    std::shared_ptr<gl_render_data_loader> shared_loader;
    unsigned strip_array = 0;
    unsigned dynamic_array = 0;
};
