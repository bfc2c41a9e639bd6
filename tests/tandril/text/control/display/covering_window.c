// For nanosleep under a strict C standard.
#define _POSIX_C_SOURCE 200809L

#include "tests/tandril/text/control/display/covering_window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdlib.h>
#include <time.h>

// Holds one X connection and at most one window on it. Opening only connects; mapping creates the
// window, and mapping and unmapping both poll the server until it reports the wanted state.
struct covering_window {
    Display* display;
    Window window;
};

struct covering_window* covering_window_open(char const* display_name) {
    Display* display = XOpenDisplay(display_name);
    if (!display) return NULL;
    struct covering_window* cover = calloc(1, sizeof *cover);
    if (!cover) {
        XCloseDisplay(display);
        return NULL;
    }
    cover->display = display;
    return cover;
}

void covering_window_close(struct covering_window* cover) {
    if (!cover) return;
    // The window is 0 until the first map, so a cover never mapped has only its connection to
    // close.
    if (cover->window) XDestroyWindow(cover->display, cover->window);
    XCloseDisplay(cover->display);
    free(cover);
}

static int wait_for_state(struct covering_window* cover, int state) {
    for (int waited = 0; waited < 10000; waited += 20) {
        XWindowAttributes now = {0};
        // This round trip also flushes the queued map or unmap request, so no XFlush is needed;
        // 10000 / 20 allows 500 polls.
        if (XGetWindowAttributes(cover->display, cover->window, &now) && now.map_state == state) return 1;
        struct timespec const pause = {0, 20 * 1000 * 1000};
        nanosleep(&pause, NULL);
    }
    return 0;
}

int covering_window_map(struct covering_window* cover, int x, int y, unsigned width, unsigned height) {
    XSetWindowAttributes attributes = {0};
    attributes.override_redirect = True;
    attributes.background_pixel = 0xff00ffu;
    int const screen = DefaultScreen(cover->display);
    // Mapping again replaces the earlier window rather than moving it.
    if (cover->window) XDestroyWindow(cover->display, cover->window);
    cover->window = XCreateWindow(cover->display, RootWindow(cover->display, screen), x, y, width, height, 0,
                                  CopyFromParent, InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel,
                                  &attributes);
    XMapRaised(cover->display, cover->window);
    return wait_for_state(cover, IsViewable);
}

// Needs an earlier map, as there is no window before it. The window is only hidden; the next map
// or the close destroys it.
int covering_window_unmap(struct covering_window* cover) {
    XUnmapWindow(cover->display, cover->window);
    return wait_for_state(cover, IsUnmapped);
}
