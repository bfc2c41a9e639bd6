/*
 * Hands out an Xlib display as an opaque pointer and flushes each fake key, which could otherwise
 * wait in Xlib's output buffer.
 */
#include "bench/platform/window_peers/xtest_key.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

void* xtest_open(void) { return XOpenDisplay(NULL); }

void xtest_key_a(void* connection, int press) {
    Display* display = connection;
    XTestFakeKeyEvent(display, XKeysymToKeycode(display, XK_a), press ? True : False, 0);
    XFlush(display);
}

void xtest_close(void* connection) { XCloseDisplay(connection); }
