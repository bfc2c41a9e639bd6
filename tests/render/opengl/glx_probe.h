#pragma once
// GLX for the GL tests, in C so that the X and GLX headers stay out of the
// C++ tests: an OpenGL 4.1 core context current on a 1 x 1 pbuffer of the
// given display. libGL and libX11 are opened at run time.

#ifdef __cplusplus
extern "C" {
#endif

struct glx_probe;

// Null on failure, with *error set to a static text.
struct glx_probe* glx_probe_create(char const* display_name, char const** error);
void glx_probe_make_current(struct glx_probe* probe);
void glx_probe_destroy(struct glx_probe* probe);

#ifdef __cplusplus
}
#endif
