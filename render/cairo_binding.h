#pragma once
// The Cairo, Pango, PangoCairo and FreeType bindings: each library opened by
// its plain file name and then by its versioned name, every function the
// drawing and font code calls bound by name while the program loads. Code
// that calls them includes the library headers and then
// "render/cairo_tables.inc" in its .cc file.
//
// Only GDK, GTK and GIO say that a library is missing; a missing Cairo,
// Pango or PangoCairo library shows as one line per required function.

#include <atomic>

// Required Cairo, Pango and PangoCairo functions not found; start-up refuses
// to go on when it is not 0. FreeType failures are only reported.
extern std::atomic<int> cairo_binding_failures;

// The address of a function, or null (after reporting a required one).
void* px_lookup_cairo_symbol(char const* name);
void* px_lookup_pango_symbol(char const* name, bool optional);
void* px_lookup_pangocairo_symbol(char const* name);
void* px_lookup_freetype_symbol(char const* name);

// Fills the Cairo, Pango and PangoCairo tables, then FreeType's. Runs while
// the program loads; later calls do nothing, so a binding that must come
// after this one calls it first.
void bind_cairo_libraries();
