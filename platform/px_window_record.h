#pragma once
// The platform's record of one native window. The native-window code makes
// and fills it; the main loop keeps every open one in px_window_list and
// reaches its handler, and its drawing area for frame ticks.

#include <cstdint>

#include <string>
#include <vector>

#include "platform/click_counter.h"
#include "platform/interfaces/input_event.h"
#include "platform/kinetic_scroll.h"
#include "platform/pointer_shapes.h"
#include "platform/speed_tracker.h"
#include "render/geometry.h"

class px_window_event_handler;

// Pixels of `area` (content coordinates) to move by `by` before the next
// paint (platform/window_pixel_moves.h).
struct px_pixel_move {
    rect area;
    vec2 by;
};

struct px_window_t {
    px_window_event_handler* handler = nullptr;  // owned; null after destruction
    void* drawing_area = nullptr;                // the GtkWidget that ticks
    unsigned frame_tick_id = 0;

    // The rest belongs to windows made by px_create_window.
    void* gtk_window = nullptr;   // GtkWindow
    void* box = nullptr;          // GtkBox holding the drawing area
    void* menu_bar = nullptr;     // GtkMenuBar, null for dialogs
    void* header_bar = nullptr;   // GtkHeaderBar with client-side decorations
    // The title GTK was last given: setting it again would rewrite the X
    // properties (and lay out a header bar) for nothing.
    std::string shown_title;
    void* im_context = nullptr;   // GtkIMContext, owned
    px_window_t* parent = nullptr;
    unsigned long destroy_handler = 0;  // the "destroy" connection that frees the record
    int32_t content_width = 0, content_height = 0;
    int32_t window_width = 0, window_height = 0;  // from the last configure event
    bool has_pending_position = false;
    double pending_x = 0, pending_y = 0;
    bool has_pending_size = false;
    double pending_width = 0, pending_height = 0;
    int32_t pending_desktop = -1;  // applied when mapped
    // The frame when last configured while neither iconified, maximised nor
    // full screen.
    double normal_left = 0, normal_top = 0, normal_right = 0, normal_bottom = 0;
    bool alpha_visual = false;
    // Paint through OpenGL: asked for at creation, cleared when OpenGL fails.
    bool use_opengl = false;
    void* gl_context = nullptr;  // GdkGLContext, owned; made when the drawing area is realised
    struct px_window_gl_state* gl_state = nullptr;  // owned; made and freed with the GL context
    bool realised = false;
    std::vector<px_pixel_move> pixel_moves;
    // The frame clock's "layout" connection that paints far-apart dirty
    // rectangles apart (platform/window_drawing.cc), while realised.
    void* layout_clock = nullptr;  // GdkFrameClock
    unsigned long layout_handler = 0;
    // Inside the drawing area's "draw": what it paints was fixed before.
    bool painting = false;
    // While that draw lays out, before it paints: the rectangles it paints.
    std::vector<rect> const* about_to_paint = nullptr;
    // Not resizable: the content asks for its size (px_window_fixed_size).
    bool fixed_size = false;
    bool shown = false;
    bool has_focus = false;
    // The menu bar auto-hides; Alt has revealed it; a menu or popup is open;
    // a popup just closed, so the next focus change is the popup's.
    bool menu_hidden = false, menu_revealed = false, menu_open = false, popup_closed = false;
    void* accel_group = nullptr;  // GtkAccelGroup, made on the first menu-bar click
    std::vector<struct px_menu_item*> menu_items;  // of the menu bar, in tree order
    last_press press;

    // Pointer.
    double pointer_x = -1, pointer_y = -1;  // -1 unknown
    int64_t last_motion_ns = 0;
    speed_tracker pointer_speed;
    struct touch {
        double x, y, start_x, start_y;
        void* sequence;  // GdkEventSequence
    };
    std::vector<touch> touches;  // at most max_touch_points
    kinetic_scroll kinetic;
    unsigned kinetic_tick_id = 0;
    double scroll_speed_x = 0, scroll_speed_y = 0;
    int64_t last_scroll_ns = 0;  // the last touch-pad scroll or kinetic frame
    std::vector<px_cursor_region> cursor_regions;
    bool cursor_regions_mode = false;
    int cursor_kind = 0;
    bool freeing = false;

    // Native drag and drop: the GdkDragContext of a drag that started in
    // this window, and a destruction put off until that drag ends.
    void* drag_context = nullptr;
    bool destroy_after_drag = false;
};

// What GTK's data release of a destroyed window does: deletes the handler
// (when still set) and the record. For a window of px_create_window that GTK
// still holds, the record's connection is dropped first.
void px_window_free(px_window_t* window);
