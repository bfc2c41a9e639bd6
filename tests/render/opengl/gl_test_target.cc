/*
 * Gives a GL test an offscreen RGBA8 texture to draw into and reads the result back as 32-bit
 * pixels. The constructor leaves its framebuffer bound and both reads take whichever framebuffer
 * is bound, so a test that binds another must bind this one again before reading. A GL context has
 * to be current from construction through destruction.
 */
#include "render/opengl/gl_headers.inc"

#include <algorithm>
#include "render/opengl/gl_tables.inc"
#include "tests/render/opengl/gl_test_context.h"

namespace test_support {

gl_test_target::gl_test_target(int width, int height) : width(width), height(height) {
    gl_api.glGenTextures(1, &texture);
    gl_api.glBindTexture(GL_TEXTURE_2D, texture);
    gl_api.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    gl_api.glBindTexture(GL_TEXTURE_2D, 0);
    gl_api.glGenFramebuffers(1, &framebuffer);
    gl_api.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl_api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // A new texture's contents are undefined; tests read undrawn pixels as 0.
    gl_api.glDisable(GL_SCISSOR_TEST);
    gl_api.glClearColor(0, 0, 0, 0);
    gl_api.glClear(GL_COLOR_BUFFER_BIT);
}

gl_test_target::~gl_test_target() {
    gl_api.glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_api.glDeleteFramebuffers(1, &framebuffer);
    gl_api.glDeleteTextures(1, &texture);
}

std::vector<uint32_t> gl_test_target::read() const {
    std::vector<uint32_t> bottom_up(size_t(width) * size_t(height));
    gl_api.glPixelStorei(GL_PACK_ALIGNMENT, 4);
    gl_api.glReadPixels(0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, bottom_up.data());
    std::vector<uint32_t> top_down(bottom_up.size());
    for (int row = 0; row < height; ++row)
        std::copy_n(bottom_up.data() + size_t(row) * width, width,
                    top_down.data() + size_t(height - 1 - row) * width);
    return top_down;
}

uint32_t gl_test_target::read_pixel(int x, int y) const {
    uint32_t pixel = 0;
    // GL counts rows from the bottom: with height 20, y = 0 reads GL row 19, which is the row that
    // read() returns first.
    gl_api.glReadPixels(x, height - 1 - y, 1, 1, GL_BGRA, GL_UNSIGNED_BYTE, &pixel);
    return pixel;
}

}  // namespace test_support
