/*
 * Gives a window its GDK OpenGL context and render data, and takes them away again.
 * px_window_init_gl creates the context, realises it, makes it current and only then initialises
 * the render data. A step that fails goes through one helper, which logs it, queues a message for
 * the user and turns OpenGL off for the window and, by a process-wide flag, for later ones.
 * px_window_release_gl undoes a successful start in reverse and does nothing for a window without
 * a context.
 */
#include "platform/window_gl_context.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <dlfcn.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <memory>
#include <string>

#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/gtk_tables.inc"
#include "platform/px_window_record.h"
#include "platform/window_gl_framebuffer.h"
#include "platform/window_gl_state.h"
#include "render/interface_settings.h"
#include "render/opengl/gl_binding.h"
#include "render/opengl/gl_errors.h"
#include "render/opengl/gl_render_data.h"
#include "render/opengl/gl_render_data_loader.h"
#include "render/texture_loader.h"

namespace {

// Set by fail() and not cleared again here, so one failure holds for the rest of the process.
bool failed_in_process = false;
bool information_logged = false;

constexpr unsigned gl_vendor = 0x1F00, gl_renderer = 0x1F01, gl_version = 0x1F02,
                   gl_shading_language_version = 0x8B8C;

// The driver's text for one of the context's strings; GL is found by name.
std::string gl_string(unsigned name) {
    using get_string = unsigned char const* (*)(unsigned);
    // Looked up once and kept. The library handle is not closed, which keeps the pointer valid; if
    // the library or the symbol is missing, the result is null and every string reads as empty.
    static auto* const get = [] {
        void* gl = dlopen("libGL.so.1", RTLD_LAZY);
        return reinterpret_cast<get_string>(gl ? dlsym(gl, "glGetString") : nullptr);
    }();
    // glGetString answers for the current context, so callers must have made one current first.
    unsigned char const* text = get ? get(name) : nullptr;
    return text ? reinterpret_cast<char const*>(text) : "";
}

void log_context_information() {
    if (information_logged) return;
    information_logged = true;
    CORVANE_LOG_HERE << "OpenGL Context Information:";
    CORVANE_LOG_HERE << "  GL API Version: " << gl_string(gl_version);
    CORVANE_LOG_HERE << "  GLSL Version: " << gl_string(gl_shading_language_version);
    CORVANE_LOG_HERE << "  Vendor: " << gl_string(gl_vendor);
    CORVANE_LOG_HERE << "  Renderer: " << gl_string(gl_renderer);
}

void on_message_response(GtkWidget* dialog, int, gpointer) { gtk_api.gtk_widget_destroy(dialog); }

// Shown from the main queue, after the realisation that failed has returned.
void tell_user(std::string text) {
    // The closure owns its copy of the text, because the GError it came from is freed long before
    // the queue runs.
    px_run_on_main_thread(
        [text = std::move(text)] {
            std::string const message = "Failed to initialize OpenGL rendering:\n" + text;
            // The message goes in as an argument to "%s", so a percent sign in a driver's text is
            // printed and not read as a format.
            GtkWidget* dialog = gtk_api.gtk_message_dialog_new(nullptr, GtkDialogFlags(0), GTK_MESSAGE_ERROR,
                                                               GTK_BUTTONS_OK, "%s", message.c_str());
            gtk_api.gtk_window_set_title(reinterpret_cast<GtkWindow*>(dialog), "OpenGL");
            g_signal_connect_data(dialog, "response", G_CALLBACK(on_message_response), nullptr, nullptr,
                                  GConnectFlags(0));
            gtk_api.gtk_widget_show(dialog);
        },
        0);
}

// Switches the window to software painting but releases nothing: each caller still frees the
// context, error and state it holds. The stage goes to the log only, the text to both log and
// dialog.
void fail(px_window_t* window, char const* stage, std::string const& text) {
    CORVANE_LOG_HERE << stage << text;
    window->use_opengl = false;
    failed_in_process = true;
    tell_user(text);
}

}  // namespace

bool opengl_failed_in_process() { return failed_in_process; }

void px_window_init_gl(px_window_t* window) {
    // A window made before the first failure but realised after it does not
    // try again (and tell the user again).
    if (failed_in_process) window->use_opengl = false;
    if (!window->use_opengl) return;
    char const* const creation = "OpenGL: Error on context creation: ";
    // Both entry points are needed, one to make the context and the other to composite what it
    // painted, so a null entry for either counts as a failure with no further text.
    if (!gdk_api.gdk_cairo_draw_from_gl || !gdk_api.gdk_window_create_gl_context) {
        fail(window, creation, "");
        return;
    }
    GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(static_cast<GtkWidget*>(window->drawing_area));
    GError* error = nullptr;
    // Without a GdkWindow the error stays null too, and the failure below is reported with an
    // empty text.
    GdkGLContext* context = gdk_window ? gdk_api.gdk_window_create_gl_context(gdk_window, &error) : nullptr;
    if (!context || error) {
        // The text is copied into a std::string during the call, so the error can be freed right
        // after it.
        fail(window, creation, error ? error->message : "");
        if (error) g_error_free(error);
        if (context) g_object_unref(context);
        return;
    }
    // Version and debug flag are requests that GDK reads while realising, so they have to come
    // before gdk_gl_context_realize.
    gdk_api.gdk_gl_context_set_required_version(context, 4, 1);
    if (ui_settings().rendering_debug_log) gdk_api.gdk_gl_context_set_debug_enabled(context, TRUE);
    if (!gdk_api.gdk_gl_context_realize(context, &error)) {
        fail(window, creation, error ? error->message : "");
        if (error) g_error_free(error);
        g_object_unref(context);
        return;
    }
    window->gl_context = context;
    gdk_api.gdk_gl_context_make_current(context);
    log_context_information();
    // Debug output needs the GL table; a failure to bind it is reported
    // by the initialisation below.
    if (ui_settings().rendering_debug_log && bind_gl_library(nullptr)) enable_gl_debug_output();
    auto state = std::make_unique<px_window_gl_state>();
    state->render_data =
        std::make_unique<gl_render_data>(std::make_shared<gl_render_data_loader>(process_texture_loader()));
    std::string reason;
    if (!state->render_data->initialize(&reason)) {
        fail(window, "OpenGL: Error on data initialization: ", reason);
        // The state is destroyed while the context is still current, so its destructors run with
        // the context their GL objects belong to.
        state.reset();
        gdk_api.gdk_gl_context_clear_current();
        window->gl_context = nullptr;
        g_object_unref(context);
        return;
    }
    // Ownership passes to the window's raw pointer; px_window_release_gl deletes it.
    window->gl_state = state.release();
}

void px_window_release_gl(px_window_t* window) {
    if (!window->gl_context) return;
    auto* context = static_cast<GdkGLContext*>(window->gl_context);
    window->gl_context = nullptr;
    // Deleting GL objects acts on the current context, which may by now be another window's.
    gdk_api.gdk_gl_context_make_current(context);
    if (px_window_gl_state* state = window->gl_state) {
        window->gl_state = nullptr;
        // The state holds the framebuffer and its attachment as plain numbers, which its
        // destructor would not give back to GL.
        delete_window_framebuffer(*state);
        delete state;
    }
    gdk_api.gdk_gl_context_clear_current();
    g_object_unref(context);
}
