/*
 * Keeps the off-screen framebuffer of an OpenGL window and hands it to GDK. A draw calls
 * bind_window_framebuffer, paints, then calls present_window_framebuffer, with the names and sizes
 * shared through px_window_gl_state. Each bind also restarts an idle timer whose callback deletes
 * the framebuffer, so a later bind has to be ready to make it anew.
 */
#include "platform/window_gl_framebuffer.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>

#include "platform/gtk_tables.inc"
#include "platform/idle_release_timer.h"
#include "platform/px_window_record.h"
#include "platform/window_gl_state.h"
#include "render/opengl/gl_headers.inc"
#include "render/opengl/gl_tables.inc"

namespace {

// The framebuffer goes after a second in which the window did not draw.
constexpr int release_idle_ms = 1000;

void make_current(px_window_t* window) {
    gdk_api.gdk_gl_context_make_current(static_cast<GdkGLContext*>(window->gl_context));
}

// Works on the framebuffer bound to GL_FRAMEBUFFER, so the caller binds it first. Only one of the
// two attachment names is nonzero, and that one decides the branch.
void allocate_attachment(px_window_gl_state& state, int width, int height) {
    if (state.colour_texture) {
        gl_api.glBindTexture(GL_TEXTURE_2D, state.colour_texture);
        gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        // The default minifying filter wants mipmaps; with level 0 alone the texture would be
        // incomplete when sampled.
        gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        gl_api.glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        // A null pointer reserves storage without filling it, so the contents are undefined until
        // the draw paints them.
        gl_api.glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
        gl_api.glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, state.colour_texture, 0);
        gl_api.glBindTexture(GL_TEXTURE_2D, 0);
    } else {
        gl_api.glBindRenderbuffer(GL_RENDERBUFFER, state.colour_renderbuffer);
        gl_api.glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
        gl_api.glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                         state.colour_renderbuffer);
    }
}

}  // namespace

void bind_window_framebuffer(px_window_t* window, int width, int height) {
    px_window_gl_state& state = *window->gl_state;
    bool const made = state.framebuffer == 0;
    if (made) {
        state.framebuffer_width = state.framebuffer_height = 0;
        gl_api.glGenFramebuffers(1, &state.framebuffer);
        if (window->alpha_visual) {
            gl_api.glGenTextures(1, &state.colour_texture);
        } else {
            gl_api.glGenRenderbuffers(1, &state.colour_renderbuffer);
        }
    }
    gl_api.glBindFramebuffer(GL_FRAMEBUFFER, state.framebuffer);
    // A window at 1600x1200 that draws again at that size keeps its storage; at 1601x1200 the
    // storage is allocated again under the same GL name.
    if (made || state.framebuffer_width != uint32_t(width) || state.framebuffer_height != uint32_t(height)) {
        state.framebuffer_width = uint32_t(width);
        state.framebuffer_height = uint32_t(height);
        allocate_attachment(state, width, height);
    }
    if (!state.release_timer) {
        // The callback holds the bare window pointer and reads gl_state when it fires, so the
        // timer must be stopped before either goes; delete_window_framebuffer does that.
        state.release_timer = std::make_unique<idle_release_timer>(release_idle_ms, [window] {
            // The timer fires outside a draw, when another window's context may be current.
            make_current(window);
            delete_window_framebuffer(*window->gl_state);
        });
    }
    state.release_timer->used();
}

void present_window_framebuffer(px_window_t* window, cairo_t* cr, int scale, int width, int height) {
    px_window_gl_state const& state = *window->gl_state;
    GdkWindow* target = gtk_api.gtk_widget_get_window(static_cast<GtkWidget*>(window->drawing_area));
    if (state.colour_texture) {
        gdk_api.gdk_cairo_draw_from_gl(cr, target, int(state.colour_texture), GL_TEXTURE, scale, 0, 0, width, height);
    } else {
        gdk_api.gdk_cairo_draw_from_gl(cr, target, int(state.colour_renderbuffer), GL_RENDERBUFFER, scale, 0, 0,
                                       width, height);
    }
    // GDK may switch to its own paint context while compositing, so the window's is made current
    // again for whatever GL work follows.
    make_current(window);
}

void delete_window_framebuffer(px_window_gl_state& state) {
    // The timer is stopped but kept, and the next bind starts it again.
    if (state.release_timer) state.release_timer->stop();
    if (state.framebuffer) gl_api.glDeleteFramebuffers(1, &state.framebuffer);
    if (state.colour_texture) gl_api.glDeleteTextures(1, &state.colour_texture);
    if (state.colour_renderbuffer) gl_api.glDeleteRenderbuffers(1, &state.colour_renderbuffer);
    // A zero framebuffer name is what makes the next bind create everything afresh.
    state.framebuffer = state.colour_texture = state.colour_renderbuffer = 0;
    state.framebuffer_width = state.framebuffer_height = 0;
}
