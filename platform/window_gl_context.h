#pragma once
// The OpenGL context of a window that asked for OpenGL, with the render
// data it draws with: made when its drawing area is realised, released when
// it is unrealised. A failure is
// logged, told to the user once the realisation is over, and leaves this
// window and every later one painting in software. Main thread.

struct px_window_t;

void px_window_init_gl(px_window_t* window);
void px_window_release_gl(px_window_t* window);
// Set by the first failure.
bool opengl_failed_in_process();
