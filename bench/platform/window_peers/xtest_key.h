#pragma once
/* Presses and releases the key "a" through XTEST on a display connection of
 * its own (C, so that no X11 header reaches the benchmark's C++). */

#ifdef __cplusplus
extern "C" {
#endif

void* xtest_open(void);
void xtest_key_a(void* connection, int press);
void xtest_close(void* connection);

#ifdef __cplusplus
}
#endif
