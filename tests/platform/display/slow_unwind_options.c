/* GLib is built without frame pointers: only the slow unwinder sees the
 * loader's frames that the quark-table suppression of gtk_test_calls.c
 * matches (the file chooser's tests). Only this program asks for it: with
 * software OpenGL's compiler registering its frames, the slow unwinder
 * deadlocks on the unwinder's own lock. */
char const* __asan_default_options(void);
char const* __asan_default_options(void) { return "fast_unwind_on_malloc=0"; }
