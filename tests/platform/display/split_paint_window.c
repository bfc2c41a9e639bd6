/* A window that answers each key as a program scrolling its text would:
 * it moves the shown pixels with XCopyArea and flushes, then paints the
 * rest (a filled band) a number of milliseconds later. The damage timing
 * harness must time the key to that band, not to the copy.
 *
 *     split_paint_window DELAY_MS */

#define _DEFAULT_SOURCE

#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int const delay_ms = atoi(argv[1]);
    Display* display = XOpenDisplay(NULL);
    if (!display) return 3;
    int const screen = DefaultScreen(display);
    Window const window = XCreateSimpleWindow(display, RootWindow(display, screen), 0, 0, 400, 300, 0,
                                              BlackPixel(display, screen), WhitePixel(display, screen));
    /* The harness knows a program's window by its pid. */
    long const pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char const*)&pid, 1);
    XSelectInput(display, window, KeyPressMask | ExposureMask);
    XMapWindow(display, window);
    GC const gc = XCreateGC(display, window, 0, NULL);
    unsigned long const colours[2] = {BlackPixel(display, screen), WhitePixel(display, screen)};
    int presses = 0;
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == Expose && event.xexpose.count == 0) {
            XSetForeground(display, gc, colours[0]);
            XFillRectangle(display, window, gc, 0, 0, 400, 300);
        } else if (event.type == KeyPress) {
            XCopyArea(display, window, window, gc, 8, 0, 392, 300, 0, 0);
            XFlush(display);
            usleep(delay_ms * 1000);
            XSetForeground(display, gc, colours[++presses % 2]);
            XFillRectangle(display, window, gc, 392, 0, 8, 300);
            XFlush(display);
        }
    }
}
