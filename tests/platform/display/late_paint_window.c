/* A program whose own window is painted late: it maps its top-level window
 * without a background (mapping it paints nothing); once the server says it
 * is mapped, it shows a large override-redirect window beside it, painted at
 * once as a splash or another program's window would be, and fills its own
 * window a number of milliseconds later. The damage timing harness must time
 * a start to that fill, not to the map nor to the other window's paint.
 *
 *     late_paint_window DELAY_MS */

#define _DEFAULT_SOURCE

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    int const delay_ms = atoi(argv[1]);
    Display* display = XOpenDisplay(NULL);
    if (!display) return 3;
    int const screen = DefaultScreen(display);
    Window const root = RootWindow(display, screen);

    XSetWindowAttributes other_attributes;
    other_attributes.override_redirect = True;
    other_attributes.background_pixel = WhitePixel(display, screen);
    Window const other = XCreateWindow(display, root, 900, 600, 300, 300, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &other_attributes);

    XSetWindowAttributes own_attributes;
    own_attributes.background_pixmap = None;
    own_attributes.event_mask = StructureNotifyMask;
    Window const window = XCreateWindow(display, root, 0, 0, 400, 300, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWBackPixmap | CWEventMask, &own_attributes);
    /* The harness knows a program's window by its pid. */
    long const pid = getpid();
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
                    (unsigned char const*)&pid, 1);
    XMapWindow(display, window);
    GC const gc = XCreateGC(display, window, 0, NULL);
    XSetForeground(display, gc, BlackPixel(display, screen));
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == MapNotify && event.xmap.window == window) break;
    }
    XMapWindow(display, other);
    XFlush(display);
    usleep(delay_ms * 1000);
    XFillRectangle(display, window, gc, 0, 0, 400, 300);
    XFlush(display);
    for (;;) {
        XEvent event;
        XNextEvent(display, &event);
    }
}
