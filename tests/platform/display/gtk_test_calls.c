/* See gtk_test_calls.h. Each GTK function is looked up by name; its
 * prototype comes from GTK's headers. */
#define GDK_DISABLE_DEPRECATION_WARNINGS
#include "tests/platform/display/gtk_test_calls.h"

#include <dlfcn.h>
#include <gtk/gtk.h>
#include <string.h>

/* Searches GTK, then GDK, then GdkPixbuf, and gives null when none has the name. Handles are kept
   for the life of the program. One still null is tried again at the next call, so a call made
   before GTK is loaded does not spoil later ones. */
static void* gtk_symbol(char const* name) {
    static void* gtk = NULL;
    static void* gdk = NULL;
    static void* pixbuf = NULL;
    if (!gtk) gtk = dlopen("libgtk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!gdk) gdk = dlopen("libgdk-3.so.0", RTLD_LAZY | RTLD_NOLOAD);
    if (!pixbuf) pixbuf = dlopen("libgdk_pixbuf-2.0.so.0", RTLD_LAZY | RTLD_NOLOAD);
    void* found = gtk ? dlsym(gtk, name) : NULL;
    if (!found && gdk) found = dlsym(gdk, name);
    return found ? found : (pixbuf ? dlsym(pixbuf, name) : NULL);
}

/* The operand of __typeof__ is not evaluated, so the header's prototype types the call without
   making the linker look for the function. A name that is not found becomes a null function
   pointer, so GTK must be loaded before any of these calls. */
#define GTK(name) ((__typeof__(&name))gtk_symbol(#name))

int gtk_test_cursor_type_of(enum gtk_test_cursor cursor) {
    /* Without a default case the compiler can warn when a new shape has no line here. */
    switch (cursor) {
        case gtk_test_xterm: return GDK_XTERM;
        case gtk_test_hand: return GDK_HAND2;
        case gtk_test_h_arrows: return GDK_SB_H_DOUBLE_ARROW;
        case gtk_test_v_arrows: return GDK_SB_V_DOUBLE_ARROW;
        case gtk_test_fleur: return GDK_FLEUR;
        case gtk_test_blank: return GDK_BLANK_CURSOR;
    }
    return -1;
}

int gtk_test_shown_cursor_type(void* gtk_window) {
    /* The widget must be realized, as it has no GDK window before that. GDK gives null when the
       window has no cursor of its own and takes its parent's. */
    GdkCursor* cursor = GTK(gdk_window_get_cursor)(GTK(gtk_widget_get_window)(gtk_window));
    return cursor ? (int)GTK(gdk_cursor_get_cursor_type)(cursor) : -1;
}

static void count_notify(GObject* object, GParamSpec* property, gpointer count) {
    (void)object;
    (void)property;
    ++*(int*)count;
}

void gtk_test_count_cursor_sets(void* gtk_window, int* count) {
    /* Connected to the GDK window, not the widget, so the widget must be realized first. A GDK
       window made by a later realize would not be counted. */
    g_signal_connect(GTK(gtk_widget_get_window)(gtk_window), "notify::cursor", G_CALLBACK(count_notify), count);
}

void gtk_test_count_title_sets(void* widget, int* count) {
    g_signal_connect(widget, "notify::title", G_CALLBACK(count_notify), count);
}

static gboolean record_draw_box(GtkWidget* widget, cairo_t* cr, gpointer largest) {
    (void)widget;
    GdkRectangle clip;
    /* False means the clip is empty, and such a draw is not recorded. Clips of 100 by 20 and then
       300 by 200 take *largest from 0 to 2000 to 60000; the caller sets the starting value. */
    if (GTK(gdk_cairo_get_clip_rectangle)(cr, &clip)) {
        long const area = (long)clip.width * clip.height;
        if (area > *(long*)largest) *(long*)largest = area;
    }
    /* FALSE lets the other draw handlers run, so recording does not stop the widget from painting. */
    return FALSE;
}

void gtk_test_record_draw_boxes(void* widget, long* largest) {
    g_signal_connect(widget, "draw", G_CALLBACK(record_draw_box), largest);
}

/* Calls the widget's handlers directly, past the X server and GDK's queue. They run before this
   returns, so the events may live on the caller's stack. The signal's boolean result comes back
   through the last argument. */
static int emit(void* widget, char const* signal, GdkEvent* event) {
    gboolean handled = FALSE;
    g_signal_emit_by_name(widget, signal, event, &handled);
    return handled;
}

int gtk_test_touch(void* widget, int phase, unsigned sequence, double x, double y) {
    static GdkEventType const types[] = {GDK_TOUCH_BEGIN, GDK_TOUCH_UPDATE, GDK_TOUCH_END, GDK_TOUCH_CANCEL};
    GdkEventTouch event;
    memset(&event, 0, sizeof event);
    /* The mask keeps the index inside the four entries: 3 is a cancel, and 4 would be a begin
       again. */
    event.type = types[phase & 3];
    event.x = x;
    event.y = y;
    /* The sequence is an opaque identity: the number is dressed as a pointer, to be compared but
       never followed. Events of one touch must pass the same number. */
    event.sequence = (GdkEventSequence*)(gsize)sequence;
    return emit(widget, "touch-event", (GdkEvent*)&event);
}

int gtk_test_smooth_scroll(void* widget, unsigned time_ms, double dy, int stop) {
    GdkEventScroll event;
    memset(&event, 0, sizeof event);
    event.type = GDK_SCROLL;
    event.time = time_ms;
    event.x = 50;
    event.y = 50;
    event.direction = GDK_SCROLL_SMOOTH;
    event.delta_y = dy;
    /* is_stop is a one-bit field, so 2 stored as it stands would become 0. */
    event.is_stop = stop ? 1 : 0;
    return emit(widget, "scroll-event", (GdkEvent*)&event);
}

int gtk_test_button_press(void* widget) {
    GdkEventButton event;
    memset(&event, 0, sizeof event);
    event.type = GDK_BUTTON_PRESS;
    event.button = 1;
    return emit(widget, "button-press-event", (GdkEvent*)&event);
}

int gtk_test_visible(void* widget) { return GTK(gtk_widget_get_visible)(widget); }
void gtk_test_show(void* widget) { GTK(gtk_widget_show)(widget); }
void* gtk_test_bin_child(void* bin) { return GTK(gtk_bin_get_child)(bin); }
char const* gtk_test_menu_item_label(void* item) { return GTK(gtk_menu_item_get_label)(item); }
void gtk_test_activate(void* menu_item) { GTK(gtk_menu_item_activate)(menu_item); }

unsigned gtk_test_accelerators(void* group, unsigned keyval, int ctrl, int shift) {
    guint entries = 0;
    GdkModifierType const mods = (ctrl ? GDK_CONTROL_MASK : 0) | (shift ? GDK_SHIFT_MASK : 0);
    /* The returned array belongs to the group and is not needed; only the count is. With no match
       the count is 0. */
    GTK(gtk_accel_group_query)(group, keyval, mods, &entries);
    return entries;
}

int gtk_test_child_count(void* container) {
    GList* children = GTK(gtk_container_get_children)(container);
    int const count = (int)g_list_length(children);
    /* The list is the caller's to free, but the widgets in it still belong to the container. */
    g_list_free(children);
    return count;
}

char const* gtk_test_first_child_label(void* container) {
    GList* children = GTK(gtk_container_get_children)(container);
    char const* label = children ? GTK(gtk_menu_item_get_label)(children->data) : NULL;
    g_list_free(children);
    /* The text belongs to the menu item, not to the list, so it outlasts the free above, though
       not the item. The first child must be a menu item. */
    return label;
}

int gtk_test_popup_corner(int* x, int* y) {
    GList* windows = GTK(gtk_window_list_toplevels)();
    int found = 0;
    for (GList* w = windows; w; w = w->next) {
        if (!GTK(gtk_widget_get_visible)(w->data)) continue;
        if (GTK(gtk_window_get_type_hint)(w->data) != GDK_WINDOW_TYPE_HINT_POPUP_MENU) continue;
        /* With several popup menus showing, the last one in the list sets the corner. With none, x
           and y are left as they were. */
        GTK(gdk_window_get_origin)(GTK(gtk_widget_get_window)(w->data), x, y);
        found = 1;
    }
    g_list_free(windows);
    return found;
}

/* The new label has a floating reference, which whoever takes it must sink, as a container does
   when the label is added. */
void* gtk_test_label_new(char const* text) { return GTK(gtk_label_new)(text); }

void gtk_test_preferred_width(void* widget, int* minimum, int* natural) {
    GTK(gtk_widget_get_preferred_width)(widget, minimum, natural);
}

char const* gtk_test_header_bar_title(void* header_bar) { return GTK(gtk_header_bar_get_title)(header_bar); }

char const* gtk_test_window_title(void* gtk_window) { return GTK(gtk_window_get_title)(gtk_window); }

int gtk_test_has_style_class(void* widget, char const* name) {
    return GTK(gtk_style_context_has_class)(GTK(gtk_widget_get_style_context)(widget), name);
}

void gtk_test_text_colour(void* widget, double rgb[3]) {
    GdkRGBA colour;
    /* Asks for the normal state whatever state the widget is in. The channels run from 0 to 1,
       unlike the bytes of gtk_test_screen_pixel. */
    GTK(gtk_style_context_get_color)(GTK(gtk_widget_get_style_context)(widget), GTK_STATE_FLAG_NORMAL, &colour);
    rgb[0] = colour.red;
    rgb[1] = colour.green;
    rgb[2] = colour.blue;
}

void* gtk_test_settings(void) { return GTK(gtk_settings_get_default)(); }

int gtk_test_prefers_dark_theme(void) {
    gboolean dark = FALSE;
    g_object_get(gtk_test_settings(), "gtk-application-prefer-dark-theme", &dark, NULL);
    return dark != FALSE;
}

int gtk_test_screen_pixel(int x, int y, unsigned char rgb[3]) {
    GdkWindow* root = GTK(gdk_get_default_root_window)();
    GdkPixbuf* shot = root ? GTK(gdk_pixbuf_get_from_window)(root, x, y, 1, 1) : NULL;
    if (!shot) return 0;
    /* Red, green and blue come first in a pixel, with or without alpha after them. They are copied
       before the unref frees the picture. */
    memcpy(rgb, GTK(gdk_pixbuf_get_pixels)(shot), 3);
    g_object_unref(shot);
    return 1;
}
