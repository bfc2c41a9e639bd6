/*
 * Brings a window's GL context to the point where it can draw, then offers the uploads and draw
 * calls its painting is built on. initialize has to succeed first: it fills whatever the loader
 * does not hold yet and records this context's two vertex arrays. Quads, strips and their
 * instances come from one fixed buffer of grid points that the vertex shaders stretch into place.
 * Polygons go through the dynamic array instead: bind it, upload points and indices, then draw.
 * Per-instance data reaches the shaders through buffer textures.
 */
#include "render/opengl/gl_render_data.h"

#include <cstdio>
#include <vector>

#include "render/opengl/gl_binding.h"
#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_programs.h"
#include "render/opengl/gl_tables.inc"

gl_render_data::gl_render_data(std::shared_ptr<gl_render_data_loader> loader) : shared_loader(std::move(loader)) {}

// The entry point is null when the GL library was never bound. Arrays that were never made are 0,
// which GL ignores on deletion. The buffers behind the arrays belong to the loader and stay.
gl_render_data::~gl_render_data() {
    unsigned const arrays[] = {strip_array, dynamic_array};
    if (gl_api.glDeleteVertexArrays) gl_api.glDeleteVertexArrays(2, arrays);
}

namespace {

// The context's version as major * 10 + minor; 0 when unreadable.
int context_version() {
    auto const version = reinterpret_cast<char const*>(gl_api.glGetString(GL_VERSION));
    int major = 0, minor = 0;
    // "4.1.0" gives 41. A string that does not begin with a number, such as "OpenGL ES 3.2", gives
    // 0, which initialize turns down as too old.
    if (!version || std::sscanf(version, "%d.%d", &major, &minor) != 2) return 0;
    return major * 10 + minor;
}

bool has_extension(char const* name) {
    GLint count = 0;
    gl_api.glGetIntegerv(GL_NUM_EXTENSIONS, &count);
    for (GLint i = 0; i < count; ++i) {
        auto const extension = reinterpret_cast<char const*>(gl_api.glGetStringi(GL_EXTENSIONS, GLuint(i)));
        if (extension && std::string(extension) == name) return true;
    }
    return false;
}

// Describes tightly packed pairs of floats for attribute 0. GL stores the description and the
// buffer then bound to GL_ARRAY_BUFFER in the bound vertex array, so both must be bound before
// this call.
void set_position_attribute() {
    gl_api.glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    gl_api.glEnableVertexAttribArray(0);
}

// Fills only the empty halves, so a pair the loader already holds passes untouched. On failure
// both halves go and the pair returns to empty, keeping its byte size, so a later attempt starts
// afresh.
bool make_pair(instance_buffer_pair& pair, std::string* error) {
    for (int half = 0; half < 2; ++half) {
        if (pair.buffers[half]) continue;
        gl_api.glGenBuffers(1, &pair.buffers[half]);
        gl_api.glGenTextures(1, &pair.textures[half]);
        gl_api.glBindBuffer(GL_TEXTURE_BUFFER, pair.buffers[half]);
        gl_api.glBindTexture(GL_TEXTURE_BUFFER, pair.textures[half]);
        bool failed = check_gl_error(error);
        if (!failed) {
            gl_api.glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, pair.buffers[half]);
            failed = check_gl_error(error);
        }
        if (!failed) {
            gl_api.glBufferData(GL_TEXTURE_BUFFER, pair.bytes, nullptr, GL_DYNAMIC_DRAW);
            failed = check_gl_error(error);
        }
        if (failed) {
            gl_api.glDeleteBuffers(2, pair.buffers);
            gl_api.glDeleteTextures(2, pair.textures);
            pair = {{}, {}, 0, pair.bytes};
            return false;
        }
    }
    gl_api.glBindTexture(GL_TEXTURE_BUFFER, 0);
    gl_api.glBindBuffer(GL_TEXTURE_BUFFER, 0);
    return true;
}

}  // namespace

bool gl_render_data::initialize(std::string* error) {
    if (!bind_gl_library(error)) return false;
    int const version = context_version();
    if (version < 41) {
        auto const text = reinterpret_cast<char const*>(gl_api.glGetString(GL_VERSION));
        *error = std::string("OpenGL 4.1 is not available (the context has ") + (text ? text : "no version") + ")";
        return false;
    }
    gl_render_data_loader& loader = *shared_loader;
    // Both tests are needed: a driver may hand out a pointer for a function that the current
    // context does not support.
    loader.texture_storage = gl_api.glTexStorage2D && (version >= 42 || has_extension("GL_ARB_texture_storage"));
    if (!build_gl_program_table(loader, error)) return false;

    gl_api.glGenVertexArrays(1, &strip_array);
    gl_api.glBindVertexArray(strip_array);
    if (loader.strip_buffer) {
        gl_api.glBindBuffer(GL_ARRAY_BUFFER, loader.strip_buffer);
    } else {
        std::vector<float> strip;
        // Makes 129 pairs of points, (i, 1) then (i, 0). The first four, (0,1) (0,0) (1,1) (1,0),
        // are the unit square used for quads; the whole row serves strips of up to 128 segments.
        for (int i = 0; i <= 128; ++i) strip.insert(strip.end(), {float(i), 1, float(i), 0});
        gl_api.glGenBuffers(1, &loader.strip_buffer);
        gl_api.glBindBuffer(GL_ARRAY_BUFFER, loader.strip_buffer);
        gl_api.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(strip.size() * sizeof(float)), strip.data(), GL_STATIC_DRAW);
    }
    if (check_gl_error(error)) return false;
    set_position_attribute();
    if (check_gl_error(error)) return false;

    gl_api.glGenVertexArrays(1, &dynamic_array);
    gl_api.glBindVertexArray(dynamic_array);
    if (!loader.dynamic_buffer) {
        gl_api.glGenBuffers(1, &loader.dynamic_buffer);
        gl_api.glBindBuffer(GL_ARRAY_BUFFER, loader.dynamic_buffer);
        gl_api.glBufferData(GL_ARRAY_BUFFER, 512, nullptr, GL_DYNAMIC_DRAW);
        loader.dynamic_capacity = 512;
    }
    gl_api.glBindBuffer(GL_ARRAY_BUFFER, loader.dynamic_buffer);
    set_position_attribute();
    if (!loader.element_buffer) {
        gl_api.glGenBuffers(1, &loader.element_buffer);
        gl_api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, loader.element_buffer);
        gl_api.glBufferData(GL_ELEMENT_ARRAY_BUFFER, 256, nullptr, GL_DYNAMIC_DRAW);
        loader.element_capacity = 256;
    }
    // The element buffer binding is part of the vertex array, so it is made for this window's
    // array even when the buffer already existed.
    gl_api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, loader.element_buffer);
    if (check_gl_error(error)) return false;

    for (instance_buffer_pair* pair :
         {&loader.glyph_instances, &loader.rect_instances, &loader.line_instances, &loader.stencil_quads})
        if (!make_pair(*pair, error)) return false;
    if (strip_array == 0 || dynamic_array == 0) {
        *error = "no vertex array";
        return false;
    }
    return true;
}

// A uniform belongs to its program and is set on the one in use, hence the use() before each
// viewport. The last program is left in use.
void gl_render_data::begin_frame(double width, double height) {
    shared_loader->drop_released_textures();
    for (unsigned i = 0; i < gl_program_count; ++i) {
        gl_program& p = program(i);
        p.use();
        p.set_uniform("viewport", float(width), float(height));
    }
}

void gl_render_data::draw_quad() {
    gl_api.glBindVertexArray(strip_array);
    gl_api.glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

void gl_render_data::draw_quad_instances(unsigned count) {
    gl_api.glBindVertexArray(strip_array);
    gl_api.glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(count));
}

void gl_render_data::draw_strip_instances(unsigned count, unsigned segments) {
    gl_api.glBindVertexArray(strip_array);
    gl_api.glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, GLsizei(2 * segments + 2), GLsizei(count));
}

// Takes the two halves in turn and leaves the chosen buffer texture bound for the draw that
// follows. The bytes must fit the pair's fixed size, as nothing grows here: at 48 bytes an
// instance, 393216 bytes hold 8192.
void gl_render_data::upload_instances(instance_buffer_pair& pair, void const* data, size_t bytes) {
    int const i = pair.next;
    pair.next = 1 - pair.next;
    gl_api.glBindTexture(GL_TEXTURE_BUFFER, pair.textures[i]);
    gl_api.glBindBuffer(GL_TEXTURE_BUFFER, pair.buffers[i]);
    gl_api.glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA32F, pair.buffers[i]);
    gl_api.glBufferSubData(GL_TEXTURE_BUFFER, 0, GLsizeiptr(bytes), data);
}

void gl_render_data::bind_dynamic_vertices() { gl_api.glBindVertexArray(dynamic_array); }

// A vertex is two floats, 8 bytes, so the first 512 bytes hold 64. The buffer is left bound either
// way, and upload_points relies on that.
void gl_render_data::ensure_dynamic_vertices(size_t count) {
    gl_render_data_loader& loader = *shared_loader;
    gl_api.glBindBuffer(GL_ARRAY_BUFFER, loader.dynamic_buffer);
    if (loader.dynamic_capacity >= 8 * count) return;
    gl_api.glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(8 * count), nullptr, GL_DYNAMIC_DRAW);
    loader.dynamic_capacity = unsigned(8 * count);
}

// When points arrive in parts, call ensure_dynamic_vertices with the total first. Otherwise, with
// 512 bytes, a first 50 points fit, but the next 50 need 800 bytes, and growing throws the first
// part away.
void gl_render_data::upload_points(vec2 const* points, size_t count, size_t first) {
    ensure_dynamic_vertices(first + count);
    std::vector<float> floats;
    floats.reserve(2 * count);
    for (size_t i = 0; i < count; ++i) floats.insert(floats.end(), {float(points[i].x), float(points[i].y)});
    gl_api.glBufferSubData(GL_ARRAY_BUFFER, GLintptr(8 * first), GLsizeiptr(8 * count), floats.data());
}

// Call bind_dynamic_vertices first, since the binding made here lands in whichever vertex array is
// bound. Each upload replaces the indices from the start of the buffer.
void gl_render_data::upload_indices(uint16_t const* indices, size_t count) {
    gl_render_data_loader& loader = *shared_loader;
    size_t const bytes = 2 * count;
    gl_api.glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, loader.element_buffer);
    if (loader.element_capacity < bytes) {
        gl_api.glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(bytes), nullptr, GL_DYNAMIC_DRAW);
        loader.element_capacity = unsigned(bytes);
    }
    gl_api.glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(bytes), indices);
}

// The null pointer is an offset of 0 into the element buffer of the bound vertex array.
void gl_render_data::draw_indexed(unsigned mode, size_t count) {
    gl_api.glDrawElements(mode, GLsizei(count), GL_UNSIGNED_SHORT, nullptr);
}
