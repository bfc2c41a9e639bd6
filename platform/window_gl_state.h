#pragma once
// What a window painting through OpenGL keeps besides its GL context: its
// render data and the framebuffer it paints into, which GDK then composites.
// Made with the context, gone with it. Main thread.

#include <cstdint>
#include <memory>

#include "platform/idle_release_timer.h"
#include "render/opengl/gl_render_data.h"

struct px_window_gl_state {
    std::unique_ptr<gl_render_data> render_data;
    // GL names, 0 for none; the texture is the colour attachment of a window
    // with an alpha visual, the renderbuffer that of any other.
    unsigned framebuffer = 0;
    unsigned colour_texture = 0;
    unsigned colour_renderbuffer = 0;
    // The device size the attachment was last allocated for.
    uint32_t framebuffer_width = 0, framebuffer_height = 0;
    // Frees the framebuffer once the window stops drawing for a while.
    std::unique_ptr<idle_release_timer> release_timer;
};
