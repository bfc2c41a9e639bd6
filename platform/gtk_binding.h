#pragma once
// The GDK, GTK and GIO bindings: each library opened by its plain file name
// and then by its versioned name, every function the platform layer calls
// bound by name while the program loads (after the Cairo table, see
// render/cairo_binding.h). Code that calls them includes the GTK headers and
// then "platform/gtk_tables.inc" in its .cc file.

#include <atomic>

// Required GDK, GTK and GIO functions not found; px_init fails when it is
// not 0.
extern std::atomic<int> gtk_binding_failures;

// The address of a function, or null. A library that opens under neither
// name says so once; a required function that is missing says so and counts.
void* px_lookup_gdk_symbol(char const* name, bool optional);
void* px_lookup_gtk_symbol(char const* name, bool optional);
void* px_lookup_gio_symbol(char const* name, bool optional);

// Binds the Cairo tables first, then fills the GDK, GTK and GIO tables.
// Runs while the program loads; later calls do nothing.
void bind_gtk_libraries();
