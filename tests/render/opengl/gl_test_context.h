#pragma once
// An OpenGL 4.1 core context for the GL drawing tests: on the display rig's
// Xvfb with Mesa's software GL, current on a small pbuffer, and a
// framebuffer of a chosen size to draw into and read back. Tests skip when
// no rig or no such context can be had.

#include <cstdint>
#include <string>
#include <vector>

struct glx_probe;

namespace test_support {

class gl_test_context {
public:
    gl_test_context();
    ~gl_test_context();
    gl_test_context(gl_test_context const&) = delete;
    gl_test_context& operator=(gl_test_context const&) = delete;

    // Empty when the context is current, else why there is none.
    std::string const& error() const { return failure; }
    void make_current();

private:
    glx_probe* probe = nullptr;
    std::string failure;
};

// A colour attachment of width x height, bound as the draw and read target
// while it lives.
class gl_test_target {
public:
    gl_test_target(int width, int height);
    ~gl_test_target();
    gl_test_target(gl_test_target const&) = delete;
    gl_test_target& operator=(gl_test_target const&) = delete;

    // Premultiplied ARGB words, top row first, as the software context
    // writes them.
    std::vector<uint32_t> read() const;
    // One pixel (x from the left, y from the top), which waits for drawing.
    uint32_t read_pixel(int x, int y) const;

private:
    int width;
    int height;
    unsigned framebuffer = 0;
    unsigned texture = 0;
};

}  // namespace test_support
