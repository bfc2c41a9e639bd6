/* See draw_into_image.h. */
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include "tests/platform/window/display/draw_into_image.h"

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <string.h>

/* Has a widget paint into a memory surface through functions looked up by name, then copies the
   words out. symbol() searches only libraries the process has already loaded, since RTLD_NOLOAD
   makes dlopen return null for the others. */
static void* symbol(char const* name) {
    static char const* const libraries[] = {"libgtk-3.so.0", "libgdk-3.so.0", "libcairo.so.2"};
    for (size_t i = 0; i < sizeof libraries / sizeof libraries[0]; ++i) {
        void* library = dlopen(libraries[i], RTLD_LAZY | RTLD_NOLOAD);
        void* found = library ? dlsym(library, name) : NULL;
        if (found) return found;
    }
    return NULL;
}

/* The name is used only inside __typeof__ and as a string, so the header gives the type and
   nothing is left to link. */
#define CALL(name) ((__typeof__(&name))symbol(#name))

int draw_into_image(void* drawing_area, int width, int height, int const* rects, int count, unsigned* pixels) {
    if (!CALL(cairo_image_surface_create) || !CALL(g_signal_emit_by_name)) return 0;
    cairo_surface_t* surface = CALL(cairo_image_surface_create)(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = CALL(cairo_create)(surface);
    for (int i = 0; i < count; ++i)
        CALL(cairo_rectangle)(cr, rects[4 * i], rects[4 * i + 1], rects[4 * i + 2], rects[4 * i + 3]);
    /* With a count of 0 the path is empty, which clips everything away. */
    CALL(cairo_clip)(cr);
    gboolean handled = FALSE;
    CALL(g_signal_emit_by_name)(drawing_area, "draw", cr, &handled);
    CALL(cairo_destroy)(cr);
    CALL(cairo_surface_flush)(surface);
    unsigned char const* data = CALL(cairo_image_surface_get_data)(surface);
    int const stride = CALL(cairo_image_surface_get_stride)(surface);
    /* Copied row by row because the surface's stride may exceed 4 * width, while pixels is packed. */
    for (int y = 0; y < height; ++y) memcpy(pixels + (size_t)y * width, data + (size_t)y * stride, 4 * (size_t)width);
    CALL(cairo_surface_destroy)(surface);
    return 1;
}
