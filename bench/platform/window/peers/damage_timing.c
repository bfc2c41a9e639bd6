/* Times programs by what reaches the screen, through XDamage on the root
 * window of the rig's display, with keys faked through XTEST.
 *
 *     damage_timing start COUNT PROGRAM [ARGS...]
 *         COUNT times: starts the program and waits for the first damage
 *         of at least 100 x 100 pixels (its window), then ends it.
 *     damage_timing mapped COUNT PROGRAM [ARGS...]
 *         as start, but waits for the MapNotify of a top-level window of
 *         at least 100 x 100 pixels whose _NET_WM_PID is the child's.
 *     damage_timing painted COUNT PROGRAM [ARGS...]
 *         as mapped, then waits for the first damage after that map which
 *         covers at least 100 x 100 pixels of the window itself: what
 *         another window or the window manager's frame draws does not
 *         count.
 *     damage_timing keys COUNT PROGRAM [ARGS...]
 *         starts the program once, waits for its window and a second of
 *         quiet, then COUNT times presses and releases "a" and waits for the
 *         key's paint: the next damage and whatever follows it with less
 *         than 5 ms between two, timed to the last of them. A program that
 *         scrolls may move the shown pixels with a copy that reaches the
 *         screen before the rest of its paint; the first damage alone would
 *         time such a key short.
 *     damage_timing drag COUNT X Y PROGRAM [ARGS...]
 *         starts the program once, waits for its window and a second of
 *         quiet, presses button 1 at the screen point (X, Y) and pulls the
 *         pointer 20 pixels right to start a drag, then COUNT times moves
 *         it 8 pixels on (back and forth over 160) and waits for the next
 *         damage; releases the button at the end.
 *     damage_timing select COUNT X Y PROGRAM [ARGS...]
 *         as drag, but each move takes the pointer 20 pixels down or up
 *         (back and forth over ten steps), so that the selection gains or
 *         loses a row, and waits for damage at least 100 pixels wide (the
 *         row, not the cursor).
 *     damage_timing wheel COUNT X Y PROGRAM [ARGS...]
 *         starts the program once, waits for its window and a second of
 *         quiet, moves the pointer to the screen point (X, Y), then COUNT
 *         times turns the wheel one notch down and waits for the next damage
 *         of at least 100 x 100 pixels (the scrolled text, not the cursor).
 *     damage_timing wheel_in COUNT X Y PROGRAM [ARGS...]
 *         as wheel, with (X, Y) taken from the top left corner of the
 *         program's largest window.
 *     damage_timing settled COUNT PROGRAM [ARGS...]
 *         COUNT times: starts the program and waits until three seconds
 *         pass without damage of at least 100 x 100 pixels (the cursor's is
 *         smaller), then ends it; the time is that of the last such damage,
 *         when the window shows its text as it stays. The wait is long so
 *         that a program busy for more than a second before it shows the
 *         text does not pass for one at rest.
 *     damage_timing pages COUNT PROGRAM [ARGS...]
 *         as keys, with Page Down instead of "a" and the paint starting with
 *         damage of at least 100 x 100 pixels.
 *     damage_timing arrows COUNT PROGRAM [ARGS...]
 *         as keys, with the Right arrow instead of "a".
 *     damage_timing chord COUNT CHORD PROGRAM [ARGS...]
 *         COUNT times: starts the program, waits for its window and three
 *         seconds without damage of at least 100 x 100 pixels (at rest with
 *         what it opened), presses the chord ("ctrl+shift+w": modifiers
 *         and a key joined by "+") and waits for three such seconds again,
 *         then ends it; the time is from the press to the last such damage,
 *         when the window shows what the chord left.
 *     damage_timing resize COUNT PROGRAM [ARGS...]
 *         starts the program once, waits for its window and a second of
 *         quiet, then COUNT times asks the window manager to resize the
 *         window, in turn to 1000 x 700 and 1200 x 850 pixels (the
 *         _NET_MOVERESIZE_WINDOW request `wmctrl -e` sends), and waits
 *         until the damage since the request covers the whole window at its
 *         new size: the program has drawn all of it again.
 *
 * Prints one line per measurement: the milliseconds. */

#define _DEFAULT_SOURCE

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now_ms(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int damage_base;

/* The next damage event at least min_width wide and min_height high, or -1
 * after limit_ms. */
static int wait_for_damage_of(Display* display, Damage damage, int min_width, int min_height, double limit_ms) {
    double const end = now_ms() + limit_ms;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damage_base + XDamageNotify) continue;
            XDamageNotifyEvent const* d = (XDamageNotifyEvent const*)&event;
            XDamageSubtract(display, damage, None, None);
            if (d->area.width >= min_width && d->area.height >= min_height) return 0;
        }
        double const left = end - now_ms();
        if (left <= 0) return -1;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)left + 1);
    }
}

/* Damage less than this apart belongs to one paint. */
enum { paint_gap_ms = 5 };

/* Waits for the next damage at least min_width wide and min_height high
 * and then for whatever damage follows it with less than paint_gap_ms
 * between two; gives the time of the last, or -1 when none came within
 * limit_ms. */
static double wait_for_paint(Display* display, Damage damage, int min_width, int min_height, double limit_ms) {
    if (wait_for_damage_of(display, damage, min_width, min_height, limit_ms) != 0) return -1;
    double last = now_ms();
    while (wait_for_damage_of(display, damage, 0, 0, paint_gap_ms) == 0) last = now_ms();
    return last;
}

/* The next damage event at least min_side square, or -1 after limit_ms. */
static int wait_for_damage(Display* display, Damage damage, int min_side, double limit_ms) {
    return wait_for_damage_of(display, damage, min_side, min_side, limit_ms);
}

/* Waits for quiet_ms without damage, for at most five seconds. */
static void drain(Display* display, Damage damage, double quiet_ms) {
    double const end = now_ms() + 5000;
    while (now_ms() < end && wait_for_damage(display, damage, 0, quiet_ms) == 0) {
    }
    XDamageSubtract(display, damage, None, None);
}

/* Whether the window is at least 100 x 100 pixels and says it belongs to
 * the process. */
static int is_window_of(Display* display, Window window, pid_t pid) {
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.override_redirect ||
        attributes.width < 100 || attributes.height < 100)
        return 0;
    Atom const pid_atom = XInternAtom(display, "_NET_WM_PID", False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = NULL;
    int owned = 0;
    if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format, &items, &after,
                           &data) == Success &&
        data && format == 32 && items == 1)
        owned = (pid_t)(*(unsigned long*)data) == pid;
    if (data) XFree(data);
    return owned;
}

static int ignore_errors(Display* display, XErrorEvent* error) {
    (void)display;
    (void)error;
    return 0;
}

/* The window of the process that the event shows mapped, or None: each
 * top-level window made on the root is watched for its own MapNotify,
 * wherever the window manager puts it. */
static Window mapped_window(Display* display, XEvent const* event, pid_t pid) {
    if (event->type == CreateNotify && !event->xcreatewindow.override_redirect) {
        Window const made = event->xcreatewindow.window;
        XSelectInput(display, made, StructureNotifyMask);
        /* Mapped before the watch began. */
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, made, &attributes) && attributes.map_state != IsUnmapped &&
            is_window_of(display, made, pid))
            return made;
    } else if (event->type == MapNotify && is_window_of(display, event->xmap.window, pid)) {
        return event->xmap.window;
    }
    return None;
}

/* The window's size and where it lies on the root; 0 when it is gone. */
static int window_box(Display* display, Window window, int* x, int* y, int* width, int* height) {
    XWindowAttributes attributes;
    Window child = None;
    if (!XGetWindowAttributes(display, window, &attributes)) return 0;
    if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, x, y, &child)) return 0;
    *width = attributes.width;
    *height = attributes.height;
    return 1;
}

static int min_of(int a, int b) { return a < b ? a : b; }

static int max_of(int a, int b) { return a > b ? a : b; }

/* Whether the damage covers at least 100 x 100 pixels of the window where
 * it lies now. */
static int damages_window(Display* display, Window window, XRectangle const* area) {
    int x = 0, y = 0, width = 0, height = 0;
    if (!window_box(display, window, &x, &y, &width, &height)) return 0;
    int const left = max_of(area->x, x), top = max_of(area->y, y);
    int const right = min_of(area->x + area->width, x + width);
    int const bottom = min_of(area->y + area->height, y + height);
    return right - left >= 100 && bottom - top >= 100;
}

/* Waits for the MapNotify of a window of the process and, when `painted`,
 * then for damage of at least 100 x 100 pixels inside it; -1 after
 * limit_ms. */
static int wait_for_window(Display* display, Damage damage, pid_t pid, int painted, double limit_ms) {
    double const end = now_ms() + limit_ms;
    Window window = None;
    for (;;) {
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == damage_base + XDamageNotify) {
                XDamageNotifyEvent const* d = (XDamageNotifyEvent const*)&event;
                XDamageSubtract(display, damage, None, None);
                if (window != None && d->area.width >= 100 && d->area.height >= 100 &&
                    damages_window(display, window, &d->area))
                    return 0;
            } else if (window == None) {
                window = mapped_window(display, &event, pid);
                if (window != None && !painted) return 0;
            }
        }
        double const left = end - now_ms();
        if (left <= 0) return -1;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, (int)left + 1);
    }
}

static pid_t start(char** argv) {
    pid_t const pid = fork();
    if (pid == 0) {
        int const null_fd = open("/dev/null", 1);
        if (null_fd >= 0) {
            dup2(null_fd, 1);
            dup2(null_fd, 2);
        }
        execvp(argv[0], argv);
        _exit(127);
    }
    return pid;
}

static void stop(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid, NULL, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
}

/* Starts the program and waits for its window and a second of quiet; -1
 * when no window came. */
static pid_t start_settled(Display* display, Damage damage, char** program) {
    pid_t const pid = start(program);
    if (wait_for_damage(display, damage, 100, 20000) != 0) {
        stop(pid);
        return -1;
    }
    drain(display, damage, 1000);
    return pid;
}

static void move_pointer(Display* display, int x, int y) {
    XTestFakeMotionEvent(display, -1, x, y, 0);
    XFlush(display);
}

/* COUNT times runs the step and prints the milliseconds to the next
 * damage at least min_width wide and min_height high, or with `whole_paint`
 * to the end of the paint it starts; 5 when one brought none. */
static int time_steps(Display* display, Damage damage, int count, int min_width, int min_height, int whole_paint,
                      void (*step)(Display*, int, void const*), void const* arg) {
    for (int i = 0; i < count; ++i) {
        double const began = now_ms();
        step(display, i, arg);
        double ended = -1;
        if (whole_paint)
            ended = wait_for_paint(display, damage, min_width, min_height, 5000);
        else if (wait_for_damage_of(display, damage, min_width, min_height, 5000) == 0)
            ended = now_ms();
        if (ended < 0) return 5;
        double const took = ended - began;
        printf("%.3f\n", took);
        fflush(stdout);
        drain(display, damage, 30);
    }
    return 0;
}

/* The drag's i-th motion, back and forth over 160 pixels; arg holds x, y. */
static void drag_step(Display* display, int i, void const* arg) {
    int const* point = (int const*)arg;
    int const k = i % 40;
    int const along = k < 20 ? (k + 1) * 8 : (39 - k) * 8;
    move_pointer(display, point[0] + 20 + along, point[1]);
}

/* The selection's i-th motion, down and back up over ten rows of 20 pixels. */
static void select_step(Display* display, int i, void const* arg) {
    int const* point = (int const*)arg;
    int const k = i % 20;
    int const rows = k < 10 ? k + 1 : 19 - k;
    move_pointer(display, point[0], point[1] + 20 * rows);
}

/* Presses at (X, Y), pulls the pointer 20 pixels right to start the drag
 * and times COUNT steps to the next damage at least min_width wide. */
static int time_drag(Display* display, Damage damage, int count, char** argv,
                     void (*step)(Display*, int, void const*), int min_width) {
    if (!argv[3] || !argv[4] || !argv[5]) return 2;
    int const point[2] = {atoi(argv[3]), atoi(argv[4])};
    int const x = point[0], y = point[1];
    pid_t const pid = start_settled(display, damage, argv + 5);
    if (pid < 0) return 4;
    move_pointer(display, x, y);
    drain(display, damage, 100);
    XTestFakeButtonEvent(display, 1, True, 0);
    XFlush(display);
    drain(display, damage, 100);
    for (int step = 4; step <= 20; step += 4) {
        move_pointer(display, x + step, y);
        usleep(20000);
    }
    drain(display, damage, 300);
    int const result = time_steps(display, damage, count, min_width, 0, 0, step, point);
    XTestFakeButtonEvent(display, 1, False, 0);
    XFlush(display);
    stop(pid);
    return result;
}

/* A key to press and release, or a button to click at a point. */
struct action {
    KeyCode key;
    unsigned button;
    int x, y;
    /* The software cursor's own damage is smaller than a scrolled view's. */
    int min_side;
    /* Timed to the end of the paint rather than its first damage. */
    int whole_paint;
};

static void act(Display* display, int i, void const* arg) {
    (void)i;
    struct action const* a = (struct action const*)arg;
    if (a->key) {
        XTestFakeKeyEvent(display, a->key, True, 0);
        XTestFakeKeyEvent(display, a->key, False, 0);
    } else {
        XTestFakeButtonEvent(display, a->button, True, 0);
        XTestFakeButtonEvent(display, a->button, False, 0);
    }
    XFlush(display);
}


/* The largest top-level client window of the process below `under`, or
 * None. */
static Window find_client(Display* display, Window under, pid_t pid, long* best_area) {
    Window root = None, parent = None, *children = NULL;
    unsigned count = 0;
    Window found = None;
    if (!XQueryTree(display, under, &root, &parent, &children, &count)) return None;
    for (unsigned i = 0; i < count; ++i) {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            is_window_of(display, children[i], pid)) {
            long const area = (long)attributes.width * attributes.height;
            if (area > *best_area) {
                *best_area = area;
                found = children[i];
            }
        }
        Window const inner = find_client(display, children[i], pid, best_area);
        if (inner != None) found = inner;
    }
    if (children) XFree(children);
    return found;
}

static void send_root_message(Display* display, Window window, char const* type, long a, long b, long c, long d,
                              long e) {
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, type, False);
    event.xclient.format = 32;
    long const data[5] = {a, b, c, d, e};
    for (int i = 0; i < 5; ++i) event.xclient.data.l[i] = data[i];
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    XFlush(display);
}

enum { cell = 16 };

/* Waits until the window is `width` x `height` and the damage since the
 * request covers every 16-pixel cell of it (by its centre, the last row
 * and column by a point inside the window); -1 after
 * limit_ms. Cells seen before the window took its size count once it
 * has, since a program may draw its new frame before the server says. */
static int wait_for_whole_redraw(Display* display, Damage damage, Window window, int width, int height,
                                 double limit_ms) {
    int const columns = (width + cell - 1) / cell, rows = (height + cell - 1) / cell;
    unsigned char* covered = calloc((size_t)columns * rows, 1);
    if (!covered) return -1;
    int left = columns * rows;
    double const end = now_ms() + limit_ms;
    int x = 0, y = 0, w = 0, h = 0;
    int sized = 0;
    while (left > 0 || !sized) {
        if (!sized) {
            if (!window_box(display, window, &x, &y, &w, &h)) break;
            sized = w == width && h == height;
        }
        while (XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type != damage_base + XDamageNotify) continue;
            XDamageNotifyEvent const* d = (XDamageNotifyEvent const*)&event;
            XDamageSubtract(display, damage, None, None);
            for (int row = 0; row < rows; ++row) {
                int const cy = y + min_of(row * cell + cell / 2, height - 1);
                if (cy < d->area.y || cy >= d->area.y + d->area.height) continue;
                for (int column = 0; column < columns; ++column) {
                    int const cx = x + min_of(column * cell + cell / 2, width - 1);
                    if (cx < d->area.x || cx >= d->area.x + d->area.width) continue;
                    unsigned char* c = &covered[row * columns + column];
                    if (!*c) {
                        *c = 1;
                        --left;
                    }
                }
            }
        }
        if (left <= 0 && sized) break;
        double const remaining = end - now_ms();
        if (remaining <= 0) break;
        struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, sized ? (int)remaining + 1 : 2);
    }
    free(covered);
    return left <= 0 && sized ? 0 : -1;
}

/* Starts the program once and times COUNT actions to their next damage;
 * with `in_window` the action's point is taken from the top left corner
 * of the program's window. */
static int time_actions(Display* display, Damage damage, int count, char** program, struct action a, int in_window) {
    pid_t const pid = start_settled(display, damage, program);
    if (pid < 0) return 4;
    if (in_window) {
        long area = 0;
        Window const window = find_client(display, DefaultRootWindow(display), pid, &area);
        int x = 0, y = 0, width = 0, height = 0;
        if (window == None || !window_box(display, window, &x, &y, &width, &height)) {
            stop(pid);
            return 4;
        }
        a.x += x;
        a.y += y;
    }
    if (a.x >= 0) {
        move_pointer(display, a.x, a.y);
        drain(display, damage, 100);
    }
    int const result = time_steps(display, damage, count, a.min_side, a.min_side, a.whole_paint, act, &a);
    stop(pid);
    return result;
}

/* Starts the program once and times COUNT resizes of its window to the
 * whole window drawn again. */
static int time_resizes(Display* display, Damage damage, int count, char** program) {
    pid_t const pid = start_settled(display, damage, program);
    if (pid < 0) return 4;
    long area = 0;
    Window const window = find_client(display, DefaultRootWindow(display), pid, &area);
    if (window == None) {
        stop(pid);
        return 4;
    }
    /* A maximised window keeps its size: it is put back to normal first. */
    send_root_message(display, window, "_NET_WM_STATE", 0, (long)XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_VERT", False),
                      (long)XInternAtom(display, "_NET_WM_STATE_MAXIMIZED_HORZ", False), 1, 0);
    drain(display, damage, 300);
    static int const sizes[2][2] = {{1000, 700}, {1200, 850}};
    int result = 0;
    for (int i = 0; i < count && result == 0; ++i) {
        int const width = sizes[i % 2][0], height = sizes[i % 2][1];
        double const began = now_ms();
        /* Gravity from the window, width and height given, from a pager. */
        send_root_message(display, window, "_NET_MOVERESIZE_WINDOW", (1L << 10) | (1L << 11) | (2L << 12), -1, -1,
                          width, height);
        int const seen = wait_for_whole_redraw(display, damage, window, width, height, 5000);
        double const took = now_ms() - began;
        if (seen != 0) {
            result = 5;
            break;
        }
        printf("%.3f\n", took);
        fflush(stdout);
        drain(display, damage, 100);
    }
    stop(pid);
    return result;
}

/* The time of the last damage of at least 100 x 100 pixels before three
 * seconds without one, the first within first_ms and the last within
 * limit_ms of `since`; -1 when none came. */
static double last_damage_before_rest(Display* display, Damage damage, double since, double first_ms,
                                      double limit_ms) {
    if (wait_for_damage(display, damage, 100, first_ms - (now_ms() - since)) != 0) return -1;
    double last = now_ms();
    while (last - since < limit_ms && wait_for_damage(display, damage, 100, 3000) == 0) last = now_ms();
    return last;
}

/* Presses the keys of a chord such as "ctrl+shift+w" in order and
 * releases them in reverse; 0 when a name is no key. */
static int press_chord(Display* display, char const* chord) {
    KeyCode keys[8];
    int count = 0;
    char names[64];
    snprintf(names, sizeof names, "%s", chord);
    for (char* name = strtok(names, "+"); name; name = strtok(NULL, "+")) {
        KeySym const sym = strcmp(name, "ctrl") == 0    ? XK_Control_L
                           : strcmp(name, "shift") == 0 ? XK_Shift_L
                           : strcmp(name, "alt") == 0   ? XK_Alt_L
                                                        : XStringToKeysym(name);
        KeyCode const code = sym == NoSymbol ? 0 : XKeysymToKeycode(display, sym);
        if (!code || count == 8) return 0;
        keys[count++] = code;
    }
    for (int i = 0; i < count; ++i) XTestFakeKeyEvent(display, keys[i], True, 0);
    for (int i = count - 1; i >= 0; --i) XTestFakeKeyEvent(display, keys[i], False, 0);
    XFlush(display);
    return count;
}

/* Starts the program `count` times and times the chord from each start at
 * rest to the window at rest again. */
static int time_chords(Display* display, Damage damage, int count, char const* chord, char** program) {
    for (int i = 0; i < count; ++i) {
        double const started = now_ms();
        pid_t const pid = start(program);
        if (last_damage_before_rest(display, damage, started, 60000, 120000) < 0) {
            stop(pid);
            return 4;
        }
        double const pressed = now_ms();
        if (!press_chord(display, chord)) {
            stop(pid);
            return 2;
        }
        double const last = last_damage_before_rest(display, damage, pressed, 60000, 120000);
        stop(pid);
        if (last < 0) return 5;
        printf("%.3f\n", last - pressed);
        fflush(stdout);
        drain(display, damage, 300);
    }
    return 0;
}

/* What a start is timed to. */
enum start_end { first_damage, own_map, own_damage };

/* Starts the program `count` times, printing the milliseconds from each
   start to its first damage, the map of its window or the first damage
   inside that window. */
static int time_starts(Display* display, Damage damage, int count, char** program, enum start_end until) {
    for (int i = 0; i < count; ++i) {
        while (until != first_damage && XPending(display)) {
            XEvent event;
            XNextEvent(display, &event);
        }
        double const began = now_ms();
        pid_t const pid = start(program);
        int const seen = until == first_damage ? wait_for_damage(display, damage, 100, 20000)
                                               : wait_for_window(display, damage, pid, until == own_damage, 20000);
        double const took = now_ms() - began;
        stop(pid);
        if (seen != 0) return 4;
        printf("%.3f\n", took);
        fflush(stdout);
        drain(display, damage, 300);
    }
    return 0;
}

int main(int argc, char** argv) {
    if (argc < 4) return 2;
    int const count = atoi(argv[2]);
    Display* display = XOpenDisplay(NULL);
    int error_base = 0;
    if (!display || !XDamageQueryExtension(display, &damage_base, &error_base)) return 3;
    Damage const damage = XDamageCreate(display, DefaultRootWindow(display), XDamageReportRawRectangles);
    XSync(display, False);
    drain(display, damage, 200);
    if (strcmp(argv[1], "start") == 0) return time_starts(display, damage, count, argv + 3, first_damage);
    int const painted = strcmp(argv[1], "painted") == 0;
    if (painted || strcmp(argv[1], "mapped") == 0) {
        /* Windows that end while watched are no fault of the harness. */
        XSetErrorHandler(ignore_errors);
        XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
        return time_starts(display, damage, count, argv + 3, painted ? own_damage : own_map);
    }
    if (strcmp(argv[1], "settled") == 0) {
        for (int i = 0; i < count; ++i) {
            double const began = now_ms();
            pid_t const pid = start(argv + 3);
            double const last = last_damage_before_rest(display, damage, began, 20000, 20000);
            stop(pid);
            if (last < 0) return 4;
            printf("%.3f\n", last - began);
            fflush(stdout);
            drain(display, damage, 300);
        }
        return 0;
    }
    if (strcmp(argv[1], "chord") == 0) return argv[4] ? time_chords(display, damage, count, argv[3], argv + 4) : 2;
    if (strcmp(argv[1], "resize") == 0) {
        XSetErrorHandler(ignore_errors);
        return time_resizes(display, damage, count, argv + 3);
    }
    if (strcmp(argv[1], "drag") == 0) return time_drag(display, damage, count, argv, drag_step, 0);
    if (strcmp(argv[1], "select") == 0) return time_drag(display, damage, count, argv, select_step, 100);
    int const in_window = strcmp(argv[1], "wheel_in") == 0;
    if (in_window || strcmp(argv[1], "wheel") == 0) {
        if (!argv[3] || !argv[4] || !argv[5]) return 2;
        struct action wheel = {0, 5, atoi(argv[3]), atoi(argv[4]), 100, 0};
        if (in_window) XSetErrorHandler(ignore_errors);
        return time_actions(display, damage, count, argv + 5, wheel, in_window);
    }
    int const pages = strcmp(argv[1], "pages") == 0;
    KeySym const pressed = pages ? XK_Next : strcmp(argv[1], "arrows") == 0 ? XK_Right : XK_a;
    struct action key = {XKeysymToKeycode(display, pressed), 0, -1, -1, pages ? 100 : 0, 1};
    return time_actions(display, damage, count, argv + 3, key, 0);
}
