/*
 * Fills four tables of function slots from Cairo, Pango, PangoCairo and FreeType. While the
 * program's static objects are initialised, bind_cairo_libraries is handed to
 * start_load_time_work; it expands one function list per table and sends each name through that
 * library's px_lookup function. The failure counter is final only once that binding has ended.
 */
#include "render/cairo_binding.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include <pango/pangocairo.h>
#include FT_FREETYPE_H

#include <mutex>

#include "core/load_time_work.h"
#include "render/cairo_tables.inc"

std::atomic<int> cairo_binding_failures{0};

// The tables stand above bound_at_load because the initialisers of one file run in order of
// definition: the binding must not store into a table that is still to be constructed.
cairo_function_table cairo_api;
pango_function_table pango_api;
pangocairo_function_table pangocairo_api;
freetype_function_table freetype_api;

void* px_lookup_cairo_symbol(char const* name) {
    // A local static is constructed on the first call, so the lookup does not depend on the
    // initialisation order of other files.
    static bound_library library("libcairo.so", "libcairo.so.2");
    return lookup_bound_symbol(library, name, false, nullptr, "Unable to load %s from libcairo.so\n",
                               &cairo_binding_failures);
}

void* px_lookup_pango_symbol(char const* name, bool optional) {
    static bound_library library("libpango-1.0.so", "libpango-1.0.so.0");
    return lookup_bound_symbol(library, name, optional, nullptr, "Unable to load %s from libpango-1.0.so\n",
                               &cairo_binding_failures);
}

void* px_lookup_pangocairo_symbol(char const* name) {
    static bound_library library("libpangocairo-1.0.so", "libpangocairo-1.0.so.0");
    return lookup_bound_symbol(library, name, false, nullptr, "Unable to load %s from libpangocairo-1.0.so\n",
                               &cairo_binding_failures);
}

void* px_lookup_freetype_symbol(char const* name) {
    static bound_library library("libfreetype.so.6", "libfreetype.so");
    return lookup_bound_symbol(library, name, false, nullptr, "Unable to load %s from libfreetype.so\n", nullptr);
}

void bind_cairo_libraries() {
    static std::once_flag bound;
    // A second caller blocks until a running binding is done, so the slots have been bound
    // whenever this function returns.
    std::call_once(bound, [] {
// The slot's own name becomes the symbol text, so a table member must be spelled exactly like the
// library function.
#define CORVANE_REQUIRED(name) cairo_api.name.bind(px_lookup_cairo_symbol(#name));
#define CORVANE_OPTIONAL(name) CORVANE_REQUIRED(name)
#include "render/cairo_functions.inc"
#undef CORVANE_REQUIRED
#undef CORVANE_OPTIONAL
#define CORVANE_REQUIRED(name) pango_api.name.bind(px_lookup_pango_symbol(#name, false));
// A missing optional function binds null, which looks the same as a slot not yet filled: testing
// it goes through wait_for_load_time_work each time.
#define CORVANE_OPTIONAL(name) pango_api.name.bind(px_lookup_pango_symbol(#name, true));
#include "render/pango_functions.inc"
#undef CORVANE_REQUIRED
#undef CORVANE_OPTIONAL
#define CORVANE_REQUIRED(name) pangocairo_api.name.bind(px_lookup_pangocairo_symbol(#name));
#define CORVANE_OPTIONAL(name) CORVANE_REQUIRED(name)
#include "render/pangocairo_functions.inc"
#undef CORVANE_REQUIRED
#undef CORVANE_OPTIONAL
#define CORVANE_REQUIRED(name) freetype_api.name.bind(px_lookup_freetype_symbol(#name));
#define CORVANE_OPTIONAL(name) CORVANE_REQUIRED(name)
#include "render/freetype_functions.inc"
#undef CORVANE_REQUIRED
#undef CORVANE_OPTIONAL
    });
}

namespace {

// Bound while the program loads, beside main's first steps; a caller that
// finds a slot still empty waits for the binding.
[[maybe_unused]] bool const bound_at_load = (start_load_time_work(bind_cairo_libraries), true);

}  // namespace
