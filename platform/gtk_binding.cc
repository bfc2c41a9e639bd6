/*
 * Resolves GDK, GTK and GIO functions by name into one table per library. Each lookup keeps its
 * library in a function-local static, constructed at the first lookup and shared by later ones.
 * Binding is started while the program's globals are initialised, and a once-flag lets other
 * callers ask for it again without repeating the work. Missing required names from all three
 * libraries add to one counter, so its value is final only after binding has finished.
 */
#include "platform/gtk_binding.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <mutex>

#include "core/load_time_work.h"
#include "platform/gtk_tables.inc"
#include "render/cairo_binding.h"

// Constant-initialised, so a count made while other globals are still being constructed is not
// reset afterwards.
std::atomic<int> gtk_binding_failures{0};

gdk_function_table gdk_api;
gtk_function_table gtk_api;
gio_function_table gio_api;

// GDK's per-function text names "libgdk-3.0.so" while its library text names
// "libgdk-3.so": both are kept as they have always read.
void* px_lookup_gdk_symbol(char const* name, bool optional) {
    static bound_library library("libgdk-3.so", "libgdk-3.so.0");
    return lookup_bound_symbol(library, name, optional, "Unable to load libgdk-3.so\n",
                               "Unable to load %s from libgdk-3.0.so\n", &gtk_binding_failures);
}

void* px_lookup_gtk_symbol(char const* name, bool optional) {
    static bound_library library("libgtk-3.so", "libgtk-3.so.0");
    return lookup_bound_symbol(library, name, optional, "Unable to load libgtk-3.so\n",
                               "Unable to load %s from libgtk-3.so\n", &gtk_binding_failures);
}

void* px_lookup_gio_symbol(char const* name, bool optional) {
    static bound_library library("libgio-2.0.so", "libgio-2.0.so.0");
    return lookup_bound_symbol(library, name, optional, "Unable to load libgio-2.0.so\n",
                               "Unable to load %s from libgio-2.0.so\n", &gtk_binding_failures);
}

void bind_gtk_libraries() {
    static std::once_flag bound;
    // A caller that arrives during the binding blocks here until it is done.
    std::call_once(bound, [] {
        bind_cairo_libraries();
// An entry x in the list becomes gdk_api.x.bind(px_lookup_gdk_symbol("x", false)), so the slot and
// the symbol looked up share one spelling.
#define CORVANE_REQUIRED(name) gdk_api.name.bind(px_lookup_gdk_symbol(#name, false));
#define CORVANE_OPTIONAL(name) gdk_api.name.bind(px_lookup_gdk_symbol(#name, true));
#include "platform/gdk_functions.inc"
#undef CORVANE_REQUIRED
#undef CORVANE_OPTIONAL
#define CORVANE_REQUIRED(name) gtk_api.name.bind(px_lookup_gtk_symbol(#name, false));
#define CORVANE_OPTIONAL(name) gtk_api.name.bind(px_lookup_gtk_symbol(#name, true));
#include "platform/gtk_functions.inc"
#undef CORVANE_REQUIRED
#undef CORVANE_OPTIONAL
#define CORVANE_REQUIRED(name) gio_api.name.bind(px_lookup_gio_symbol(#name, false));
#define CORVANE_OPTIONAL(name) gio_api.name.bind(px_lookup_gio_symbol(#name, true));
#include "platform/gio_functions.inc"
#undef CORVANE_REQUIRED
#undef CORVANE_OPTIONAL
    });
}

namespace {

// Beside main's first steps; a caller that finds a slot still empty waits.
[[maybe_unused]] bool const bound_at_load = (start_load_time_work(bind_gtk_libraries), true);

}  // namespace
