/*
 * Keeps a record for each native window and ties it to GTK: creation builds the widgets and
 * connects signals, and the signal callbacks bring sizes, position and state back into the record
 * and report resizes, full-screen changes and closing to the handler. A position or size set
 * before realisation waits in the record until on_realize applies it. Callers speak of the
 * content, GTK mostly of the whole window, so the drawing area's allocation is used to convert
 * between them. Closing has two steps: on_destroy notifies and deletes the handler, and
 * on_released frees the record afterwards.
 */
#include "platform/native_window.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <limits>
#include <string>
#include <utility>

#include "platform/dark_theme.h"
#include "platform/drag_drop/native_drag.h"
#include "platform/global_settings.h"
#include "platform/gtk_tables.inc"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/window.h"
#include "platform/main_loop.h"
#include "platform/px_init.h"
#include "platform/px_window_list.h"
#include "platform/px_window_record.h"
#include "platform/window_drawing.h"
#include "platform/window_gl_context.h"
#include "platform/window_input.h"
#include "platform/window_menu_bar.h"
#include "platform/window_geometry.h"
#include "platform/window_title.h"

namespace {

GtkWindow* gtk_window_of(px_window_t* window) { return static_cast<GtkWindow*>(window->gtk_window); }
GtkWidget* widget_of(px_window_t* window) { return static_cast<GtkWidget*>(window->gtk_window); }

// A null window counts as not X11, so a widget without a GDK window can be asked about too. The
// X11 calls guarded by this test need an X11 object and must not be reached on another backend.
bool is_x11_window(GdkWindow* gdk_window) {
    return gdk_window && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(gdk_window),
                                                    gdk_api.gdk_x11_window_get_type());
}

// Needs the GDK window, so on_realize calls it. A setting of -1 leaves the property unset.
void set_bypass_compositor_property(px_window_t* window) {
    GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(widget_of(window));
    if (px_compositor_bypass() == -1 || !is_x11_window(gdk_window)) return;
    Display* display = gdk_api.gdk_x11_display_get_xdisplay(gtk_api.gtk_widget_get_display(widget_of(window)));
    // Xlib reads property data of format 32 as an array of C longs, even where a long has 64 bits,
    // so a narrower type would be read past its end.
    long const value = px_compositor_bypass();
    XChangeProperty(display, gdk_api.gdk_x11_window_get_xid(gdk_window),
                    XInternAtom(display, "_NET_WM_BYPASS_COMPOSITOR", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char const*>(&value), 1);
}

// The content's offset inside the GTK window.
void content_offset(px_window_t* window, int* x, int* y) {
    GtkAllocation allocation{};
    gtk_api.gtk_widget_get_allocation(static_cast<GtkWidget*>(window->drawing_area), &allocation);
    *x = allocation.x;
    *y = allocation.y;
}

// GTK places the window's corner, not the content's, so the offset is taken off: content wanted at
// (100, 100) with an offset of (0, 25) puts the window at (100, 75). Fractions are cut off.
void move_content_to(px_window_t* window, double x, double y) {
    int dx = 0, dy = 0;
    content_offset(window, &dx, &dy);
    gtk_api.gtk_window_move(gtk_window_of(window), static_cast<int>(x) - dx, static_cast<int>(y) - dy);
}

void on_realize(GtkWidget*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // Has to be set before the pending size is applied: while it is false, px_window_set_size only
    // stores the size again and returns.
    window->realised = true;
    set_bypass_compositor_property(window);
    if (window->has_pending_position) {
        window->has_pending_position = false;
        move_content_to(window, window->pending_x, window->pending_y);
    }
    if (window->has_pending_size) {
        window->has_pending_size = false;
        px_window_set_size(window, window->pending_width, window->pending_height);
    }
    gtk_api.gtk_im_context_set_client_window(static_cast<GtkIMContext*>(window->im_context),
                                             gtk_api.gtk_widget_get_window(widget_of(window)));
}

// Returning TRUE keeps GTK from destroying the window by itself; the handler decides, and may
// answer after this has returned. The extra reference keeps the widget valid until then, and since
// the callback drops it, the callback must be called exactly once. Without a handler the request
// is ignored.
gboolean on_delete(GtkWidget* widget, GdkEvent*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    if (!window->handler) return TRUE;
    g_object_ref(widget);
    window->handler->close_requested([widget](bool close) {
        if (close) gtk_api.gtk_widget_destroy(widget);
        g_object_unref(widget);
    });
    return TRUE;
}

void on_destroy(GtkWidget*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    window->shown = false;
    if (window->handler) {
        // Sent while the record is still listed and its handler alive, so the handler can still
        // use the window's functions.
        input_event closed{};
        closed.kind = input_event_kind::closed;
        closed.window = window;
        window->handler->handle_event(closed);
    }
    // Removed before the test for an empty list below, otherwise the last window would still find
    // itself there.
    px_windows().erase(window);
    // The GDK window goes away with the widget, so the input method must stop referring to it.
    gtk_api.gtk_im_context_set_client_window(static_cast<GtkIMContext*>(window->im_context), nullptr);
    // This is the handler held now, after `closed` was handled, which may differ from the one
    // given at creation.
    delete window->handler;
    // Callbacks that still arrive test for null before they use the handler.
    window->handler = nullptr;
    if (px_windows().empty()) px_quit_after_last_window();
    px_set_modifier_state(0);
}

// GObject calls this when the closure of the destroy handler is released, which cannot happen
// while on_destroy is still running in it. Freeing the record in on_destroy itself would leave the
// closure with a dangling pointer.
void on_released(gpointer data, GClosure*) {
    auto* window = static_cast<px_window_t*>(data);
    window->destroy_handler = 0;
    px_window_free(window);
}

// GTK emits this signal after an event's other handlers have run, so deferred callbacks do not run
// in the middle of them.
void on_event_after(GtkWidget*, GdkEvent*, gpointer) { drain_deferred_callbacks(); }

// In these states the size and place are not the ones the window returns to.
constexpr unsigned not_normal_states = GDK_WINDOW_STATE_ICONIFIED | GDK_WINDOW_STATE_MAXIMIZED |
                                       GDK_WINDOW_STATE_FULLSCREEN;

gboolean on_configure(GtkWidget* widget, GdkEventConfigure*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    int x = 0, y = 0, width = 0, height = 0;
    gtk_api.gtk_window_get_size(gtk_window_of(window), &width, &height);
    gtk_api.gtk_window_get_position(gtk_window_of(window), &x, &y);
    GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(widget);
    // The normal frame keeps its last value while the window is in one of those states, whereas
    // the window size below follows every configure event.
    if (gdk_window && !(gdk_api.gdk_window_get_state(gdk_window) & not_normal_states)) {
        window->normal_left = x;
        window->normal_top = y;
        window->normal_right = x + width;
        window->normal_bottom = y + height;
    }
    window->window_width = width;
    window->window_height = height;
    // FALSE lets GTK go on with its own handling of the event.
    return FALSE;
}

// Runs each time the window is mapped, so also when it is shown again after being hidden.
void on_map(GtkWidget*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    px_window_move_to_desktop(window, window->pending_desktop);
}

// Entering and leaving full screen reach the handler as events of their own.
gboolean on_window_state(GtkWidget*, GdkEventWindowState* gdk_event, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // The event also comes for other state changes; without the mask test, maximising a window
    // would be reported as leaving full screen.
    if (!(gdk_event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) || !window->handler) return FALSE;
    input_event event{};
    event.kind = (gdk_event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) ? input_event_kind::entered_full_screen
                                                                             : input_event_kind::left_full_screen;
    event.window = window;
    px_deliver_event(window, event);
    return FALSE;
}

void on_content_allocated(GtkWidget*, GdkRectangle* allocation, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    // GTK may allocate again without a change of size, which is not worth an event. The record
    // starts with the size asked for at creation, so a first allocation of just that size sends
    // none either.
    if (allocation->width == window->content_width && allocation->height == window->content_height) return;
    // Stored before the event goes out, so a handler that asks for the size during `resized` gets
    // the new one.
    window->content_width = allocation->width;
    window->content_height = allocation->height;
    if (!window->handler) return;
    input_event event{};
    event.kind = input_event_kind::resized;
    event.window = window;
    px_deliver_event(window, event);
}

// A transparent window takes its screen's RGBA visual when it has one.
void on_screen_changed(GtkWidget* widget, GdkScreen*, gpointer data) {
    auto* window = static_cast<px_window_t*>(data);
    GdkVisual* visual = gdk_api.gdk_screen_get_rgba_visual(gtk_api.gtk_widget_get_screen(widget));
    window->alpha_visual = visual != nullptr;
    // GTK uses the visual when it creates the GDK window, so this has an effect only before
    // realisation.
    if (visual) gtk_api.gtk_widget_set_visual(widget, visual);
}

// The entries of the function table are tested for null before use. gtk_check_version returns null
// when the running GTK is at least the version asked for, hence the negation.
bool header_bars_available() {
    return gtk_api.gtk_header_bar_new && gtk_api.gtk_window_set_titlebar && gtk_api.gtk_header_bar_set_title &&
           gtk_api.gtk_header_bar_set_show_close_button && !gtk_api.gtk_check_version(3, 15, 3);
}

// These connections have no release callback; only the one for the destroy signal, made in
// px_create_window, has one.
void connect(void* instance, char const* signal, GCallback callback, px_window_t* window) {
    g_signal_connect_data(instance, signal, callback, window, nullptr, GConnectFlags(0));
}

}  // namespace

px_window_t* px_create_window(px_window_event_handler* handler, px_window_t* parent, char const* title,
                              unsigned flags, double width, double height) {
    auto* window = new px_window_t;
    window->handler = handler;
    window->parent = parent;
    window->content_width = static_cast<int32_t>(width);
    window->content_height = static_cast<int32_t>(height);

    // A child joins its parent's group, and a window without a parent starts its own. GTK grabs
    // work within a group, so a modal window blocks only the windows of its own group.
    GtkWindowGroup* group = parent ? gtk_api.gtk_window_get_group(gtk_window_of(parent))
                                   : gtk_api.gtk_window_group_new();
    GtkWidget* widget = gtk_api.gtk_window_new((flags & px_window_popup) ? GTK_WINDOW_POPUP : GTK_WINDOW_TOPLEVEL);
    window->gtk_window = widget;
    GtkWindow* gtk_window = gtk_window_of(window);
    gtk_api.gtk_window_group_add_window(group, gtk_window);
    if (parent) {
        gtk_api.gtk_window_set_transient_for(gtk_window, gtk_window_of(parent));
    } else {
        // The group is kept alive by the window just added to it, so the reference from creating
        // it can go. The parent's group was only borrowed and must not be released here.
        g_object_unref(group);
    }
    if (flags & px_window_modal) gtk_api.gtk_window_set_modal(gtk_window, TRUE);
    window->fixed_size = flags & px_window_fixed_size;
    if (window->fixed_size) gtk_api.gtk_window_set_resizable(gtk_window, FALSE);

    GtkWidget* area = gtk_api.gtk_drawing_area_new();
    window->drawing_area = area;
    gtk_api.gtk_window_set_default_size(gtk_window, window->content_width, window->content_height);
    // A window that cannot be resized takes its size from what its content
    // asks for, not from the default size.
    if (window->fixed_size) gtk_api.gtk_widget_set_size_request(area, window->content_width, window->content_height);
    gtk_api.gtk_widget_add_events(widget, GDK_KEY_PRESS_MASK | GDK_KEY_RELEASE_MASK | GDK_ENTER_NOTIFY_MASK |
                                              GDK_LEAVE_NOTIFY_MASK | GDK_FOCUS_CHANGE_MASK);
    connect(widget, "configure-event", G_CALLBACK(on_configure), window);
    connect(widget, "realize", G_CALLBACK(on_realize), window);
    connect(widget, "map", G_CALLBACK(on_map), window);
    connect(widget, "window-state-event", G_CALLBACK(on_window_state), window);
    connect(widget, "event-after", G_CALLBACK(on_event_after), window);
    connect(widget, "delete-event", G_CALLBACK(on_delete), window);
    // Connected apart from the others because it needs on_released, which frees the record once
    // the connection is gone.
    window->destroy_handler =
        g_signal_connect_data(widget, "destroy", G_CALLBACK(on_destroy), window, on_released, GConnectFlags(0));

    if (flags & px_window_keep_above) gtk_api.gtk_window_set_keep_above(gtk_window, TRUE);
    GtkWidget* box = gtk_api.gtk_vbox_new(FALSE, 0);
    window->box = box;
    gtk_api.gtk_container_add(reinterpret_cast<GtkContainer*>(widget), box);
    if (flags & px_window_dialog) gtk_api.gtk_window_set_type_hint(gtk_window, GDK_WINDOW_TYPE_HINT_DIALOG);
    // Comes before the drawing area is packed, because a vertical box lays out its children from
    // the top in packing order.
    if (!(flags & px_window_dialog)) create_menu_bar(window);
    connect(area, "size-allocate", G_CALLBACK(on_content_allocated), window);
    // Expand and fill are on, so the drawing area gets the height left over in the box.
    gtk_api.gtk_box_pack_start(reinterpret_cast<GtkBox*>(box), area, TRUE, TRUE, 0);

    GtkIMContext* im_context = gtk_api.gtk_im_multicontext_new();
    window->im_context = im_context;
    // Without preedit the input method shows unfinished text by its own means instead of expecting
    // the application to draw it.
    gtk_api.gtk_im_context_set_use_preedit(im_context, FALSE);
    connect_window_input(window);
    // Decided before connect_window_drawing gets the record.
    window->use_opengl = (flags & px_window_opengl) && !opengl_failed_in_process();
    connect_window_drawing(window);
    connect_window_drag_drop(window);

    px_windows().append(window);
    if (!(flags & px_window_no_header_bar) && px_client_side_decorations() && header_bars_available()) {
        GtkWidget* header_bar = gtk_api.gtk_header_bar_new();
        window->header_bar = header_bar;
        // GTK wants a title bar widget set before the window is shown.
        gtk_api.gtk_window_set_titlebar(gtk_window, header_bar);
        gtk_api.gtk_header_bar_set_show_close_button(reinterpret_cast<GtkHeaderBar*>(header_bar), TRUE);
        gtk_api.gtk_style_context_add_class(gtk_api.gtk_widget_get_style_context(widget), "px-window");
    }
    // Has to follow the header bar's creation, since the text goes to the header bar when the
    // record has one.
    px_window_set_title(window, title, 0);
    if (flags & px_window_transparent) {
        connect(widget, "screen-changed", G_CALLBACK(on_screen_changed), window);
        // The signal reports later changes only, so the first screen's visual is taken by a direct
        // call, while the widget is still unrealised.
        on_screen_changed(widget, nullptr, window);
        // Keeps GTK from painting the window's background itself.
        gtk_api.gtk_widget_set_app_paintable(widget, TRUE);
    }
    connect_theme_notifications();
    return window;
}

void px_window_destroy(px_window_t* window) {
    if (!window || !window->gtk_window) return;
    // GTK still needs the drawing area of a drag this window started.
    if (window->drag_context) {
        window->destroy_after_drag = true;
        return;
    }
    // Runs on_destroy before it returns, so the handler is already deleted when the caller goes
    // on.
    gtk_api.gtk_widget_destroy(widget_of(window));
}

void px_window_show(px_window_t* window, bool) {
    if (!window) return;
    if (window->parent) gtk_api.gtk_window_set_transient_for(gtk_window_of(window), gtk_window_of(window->parent));
    // Set before GTK shows the widgets, because px_window_invalidate drops calls made while it is
    // false, including those from callbacks that run during the show.
    window->shown = true;
    gtk_api.gtk_widget_show_all(widget_of(window));
    // gtk_widget_show_all shows the children as well, so a menu bar meant to stay hidden has to be
    // hidden again.
    hide_menu_bar_when_auto_hidden(window);
}

void px_window_hide(px_window_t* window) {
    if (window) gtk_api.gtk_widget_hide(widget_of(window));
}

void px_window_set_title(px_window_t* window, char const* text, unsigned marks) {
    if (!window) return;
    std::string title = window_title_text(text, px_application_name(), marks);
    // The finished text is compared, marks and application name included, so setting the same
    // title again costs no GTK call.
    if (title == window->shown_title) return;
    if (window->header_bar)
        gtk_api.gtk_header_bar_set_title(static_cast<GtkHeaderBar*>(window->header_bar), title.c_str());
    else
        gtk_api.gtk_window_set_title(gtk_window_of(window), title.c_str());
    window->shown_title = std::move(title);
}

void px_window_present(px_window_t* window) {
    if (!window || !window->shown) return;
    // Is 0 when no event is being handled. Window managers use the time to tell a user's action
    // from a window pushing itself forward, so a current one is made up below.
    guint32 time = gtk_api.gtk_get_current_event_time();
    GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(widget_of(window));
    if (time == 0 && is_x11_window(gdk_window)) {
        time = gdk_api.gdk_x11_get_server_time(gdk_window);
        gdk_api.gdk_x11_window_set_user_time(gdk_window, time);
    } else if (time == 0) {
        // Microseconds become milliseconds, as in event times: 5000000 gives 5000. The 32-bit
        // value wraps after about 49 days.
        time = static_cast<guint32>(gio_api.g_get_monotonic_time() / 1000);
    }
    gtk_api.gtk_window_present_with_time(gtk_window_of(window), time);
}

namespace {

// Covered by the rectangles the paint under way is about to draw. They are
// a clip region's, so they do not overlap: the area they share with the
// rectangle adds up to its own when they cover it.
bool about_to_be_painted(px_window_t const* window, int left, int top, int right, int bottom) {
    if (!window->about_to_paint) return false;
    double shared = 0;
    for (rect const& r : *window->about_to_paint) {
        double const width = std::min<double>(r.x1, right) - std::max<double>(r.x0, left);
        double const height = std::min<double>(r.y1, bottom) - std::max<double>(r.y0, top);
        // Both must be positive: for a rectangle apart in both directions, two negative lengths
        // would multiply to a positive area.
        if (width > 0 && height > 0) shared += width * height;
    }
    // A rectangle of 100 by 20 needs 2000: pieces sharing 60 by 20 and 40 by 20 add up to 1200 +
    // 800 and cover it. One without width or height counts as covered.
    return shared >= static_cast<double>(right - left) * (bottom - top);
}

}  // namespace

void px_window_invalidate(px_window_t* window, int left, int top, int right, int bottom) {
    if (!window || !window->shown || about_to_be_painted(window, left, top, right, bottom)) return;
    // GTK takes a corner and a size, so edges at 10 and 50 become x 10 and width 40.
    gtk_api.gtk_widget_queue_draw_area(static_cast<GtkWidget*>(window->drawing_area), left, top, right - left,
                                       bottom - top);
    px_window_request_split_paint(window);
}

int px_window_get_scale_factor(px_window_t* window) {
    // A null window gives 0, so a caller that divides by the result must test it first.
    return window ? gtk_api.gtk_widget_get_scale_factor(widget_of(window)) : 0;
}

vec2 px_window_get_size(px_window_t* window) {
    if (!window) return {};
    // The last allocated size, so a size just passed to px_window_set_size appears here only after
    // GTK has allocated it.
    return {static_cast<double>(window->content_width), static_cast<double>(window->content_height)};
}

vec2 px_window_get_normal_size(px_window_t* window) {
    if (!window) return {};
    // Comes from on_configure and measures the GTK window, so unlike the content's size it
    // includes the menu bar.
    return {window->normal_right - window->normal_left, window->normal_bottom - window->normal_top};
}

vec2 px_get_window_origin(px_window_t* window) {
    if (!window) return {};
    GdkWindow* gdk_window = gtk_api.gtk_widget_get_window(widget_of(window));
    int x = 0, y = 0;
    // Without a GDK window x and y stay 0, so before realisation the result is not a screen
    // position.
    if (gdk_window) gdk_api.gdk_window_get_origin(gdk_window, &x, &y);
    int dx = 0, dy = 0;
    content_offset(window, &dx, &dy);
    return {static_cast<double>(x + dx), static_cast<double>(y + dy)};
}

rect px_window_get_frame(px_window_t* window) {
    if (!window) {
        // With the edges inverted like this, taking minima and maxima with another rectangle gives
        // that other rectangle, and no point lies inside.
        double const most = std::numeric_limits<double>::max();
        return {most, most, -most, -most};
    }
    vec2 const origin = px_get_window_origin(window);
    return {origin.x, origin.y, origin.x + window->content_width, origin.y + window->content_height};
}

void px_window_grab_focus(px_window_t* window) {
    if (window) gtk_api.gtk_widget_grab_focus(widget_of(window));
}

bool px_window_has_focus(px_window_t* window) { return window && window->has_focus; }

bool px_window_parent_has_focus(px_window_t* window) { return window && window->parent && window->parent->has_focus; }

px_window_t* px_window_get_toplevel(px_window_t* window) {
    if (!window) return nullptr;
    // Goes up one step only: a grandchild gets its parent, not the window at the top.
    return window->parent ? window->parent : window;
}

px_window_event_handler* px_window_get_event_handler(px_window_t* window) {
    return window ? window->handler : nullptr;
}

void px_window_set_event_handler(px_window_t* window, px_window_event_handler* handler) {
    // A null handler is accepted: close requests are then ignored and destruction sends no
    // `closed`.
    if (window) window->handler = handler;
}

void px_window_set_size(px_window_t* window, double width, double height) {
    if (!window) return;
    if (window->fixed_size) {
        // GTK sizes a window that cannot be resized by its content's request, so this is done
        // before realisation too.
        gtk_api.gtk_widget_set_size_request(static_cast<GtkWidget*>(window->drawing_area), static_cast<int>(width),
                                            static_cast<int>(height));
    }
    if (!window->realised) {
        // A later call overwrites an earlier one, and on_realize hands the last size back to this
        // function.
        window->has_pending_size = true;
        window->pending_width = width;
        window->pending_height = height;
        return;
    }
    // The room the menu bar takes is where the content starts: an empty
    // menu bar takes none but reports an allocated height of 1.
    int menu_height = 0;
    auto* menu_bar = static_cast<GtkWidget*>(window->menu_bar);
    if (menu_bar && gtk_api.gtk_widget_is_visible(menu_bar)) {
        int dx = 0;
        content_offset(window, &dx, &menu_height);
    }
    // Content of 800 by 600 under a menu bar 25 high asks for a window of 800 by 625.
    gtk_api.gtk_window_resize(gtk_window_of(window), static_cast<int>(width), static_cast<int>(height) + menu_height);
}

void px_window_set_frame(px_window_t* window, double left, double top, double right, double bottom) {
    if (!window) return;
    if (!window->realised) {
        // Both calls only store their values here, for on_realize to apply.
        px_window_set_position(window, left, top);
        px_window_set_size(window, right - left, bottom - top);
        return;
    }
    int dx = 0, dy = 0;
    content_offset(window, &dx, &dy);
    gdk_api.gdk_window_move_resize(gtk_api.gtk_widget_get_window(widget_of(window)), static_cast<int>(left) - dx,
                                   static_cast<int>(top) - dy, static_cast<int>(right - left),
                                   static_cast<int>(bottom - top));
}

bool px_display_not_wayland() {
    // Without the type function no display can be a Wayland one; having no default display gives
    // true as well.
    if (!gdk_api.gdk_wayland_display_get_type) return true;
    GdkDisplay* display = gdk_api.gdk_display_get_default();
    return !(display && g_type_check_instance_is_a(reinterpret_cast<GTypeInstance*>(display),
                                                   gdk_api.gdk_wayland_display_get_type()));
}

bool px_window_overlaps_title_bar(px_window_t*) { return false; }

void px_window_set_position(px_window_t* window, double x, double y) {
    if (!window) return;
    if (window->realised) {
        move_content_to(window, x, y);
        return;
    }
    // Only the last position set before realisation is kept.
    window->has_pending_position = true;
    window->pending_x = x;
    window->pending_y = y;
}
