// A paint lays the window out before it draws: what that layout invalidates
// inside the paint's own rectangles is drawn by it, and only the rest asks
// for another frame (a moved caret used to cost every typed key a second
// paint of the same pixels). Dirty rectangles far apart are painted with a
// buffer for each group of them, not one buffer of their whole bounding
// box, and the window shows them as painted.

#include <gtest/gtest.h>

#include "platform/global_settings.h"
#include "platform/native_window.h"
#include "platform/px_window_record.h"
#include "render/render_context.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/platform/display/gtk_test_calls.h"

namespace {

using test_support::run_gtk_until;
using test_support::settle_gtk;
using test_support::shown_window;

TEST(window_drawing_threads, what_a_paints_layout_invalidates_asks_for_another_frame_only_outside_that_paint) {
    REQUIRE_GTK_RIG(rig);
    // The paint draws (0, 0, 50, 50) and (0, 50, 100, 100).
    struct case_ {
        char const* name;
        int left, top, right, bottom;  // invalidated by its layout
        bool painted_by_it;
    };
    case_ const cases[] = {
        {"inside a painted rectangle", 10, 10, 20, 20, true},
        {"a whole painted rectangle", 0, 0, 50, 50, true},
        {"across both painted rectangles", 10, 20, 40, 80, true},
        {"outside them", 100, 100, 120, 120, false},
        {"across their edge", 40, 40, 60, 60, false},
    };
    shown_window window(rig, "Layout invalidations");
    for (case_ const& c : cases) {
        SCOPED_TRACE(c.name);
        bool once = true;
        window.handler->during_layout = [&] {
            if (!once) return;
            once = false;
            px_window_invalidate(window.window, c.left, c.top, c.right, c.bottom);
        };
        int const before = window.handler->paints;
        px_window_invalidate(window.window, 0, 0, 50, 50);
        px_window_invalidate(window.window, 0, 50, 100, 100);
        ASSERT_TRUE(run_gtk_until([&] { return window.handler->paints > before; }));
        // A second frame comes within a frame or two.
        settle_gtk(300);
        EXPECT_EQ(window.handler->paints - before, c.painted_by_it ? 1 : 2);
        window.handler->during_layout = nullptr;
        settle_gtk(100);
    }
}

// Paints everything it is asked for in one colour; the colour is the
// test's to change between paints.
class colour_handler : public test_support::recording_handler {
public:
    using test_support::recording_handler::recording_handler;
    void paint(px_render_context* context, rect const*, int, rect bounds) override {
        ++paints;
        context->fill_rect(rect_style(colour), bounds);
    }
    uint32_t colour = 0xFF0000FFu;  // red, as the render context's words have it
};

// With a header bar the drawing area lies below it in the X window.
void expect_far_rectangles_painted_apart(bool header_bar) {
    SCOPED_TRACE(header_bar ? "with a header bar" : "plain");
    px_set_client_side_decorations(header_bar);
    std::vector<input_event> events;
    auto* handler = new colour_handler(&events);
    px_window_t* window = px_create_window(handler, nullptr, "Far rectangles", 0, 300, 200);
    px_set_client_side_decorations(false);
    EXPECT_EQ(window->header_bar != nullptr, header_bar);
    px_window_show(window, true);
    ASSERT_TRUE(run_gtk_until([&] { return window->window_width > 0 && handler->paints > 0; }));
    settle_gtk();
    long largest = 0;
    gtk_test_record_draw_boxes(window->drawing_area, &largest);
    vec2 const origin = px_get_window_origin(window);
    auto const shown = [&](int x, int y) {
        unsigned char rgb[3] = {};
        EXPECT_TRUE(gtk_test_screen_pixel(static_cast<int>(origin.x) + x, static_cast<int>(origin.y) + y, rgb));
        return (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    };
    uint32_t const first = 0xFF0000u;
    ASSERT_EQ(shown(150, 100), first);
    // Two rounds, so that the second paints over what the first split
    // paint left.
    struct case_ {
        uint32_t fill;  // the render context's word
        uint32_t rgb;   // the screen's
    };
    for (case_ const c : {case_{0xFF00FF00u, 0x00FF00u}, case_{0xFFFF0000u, 0x0000FFu}}) {
        SCOPED_TRACE(c.rgb);
        handler->colour = c.fill;
        int const before = handler->paints;
        largest = 0;
        // The caret's row at the top, a status label at the bottom left and
        // a strip at the right edge.
        px_window_invalidate(window, 40, 10, 260, 26);
        px_window_invalidate(window, 5, 180, 60, 195);
        px_window_invalidate(window, 280, 10, 300, 14);
        ASSERT_TRUE(run_gtk_until([&] { return handler->paints > before; }));
        settle_gtk(200);
        EXPECT_EQ(handler->paints - before, 1);
        // GTK's own paint, when it paints them, never spans the box.
        EXPECT_LT(largest, 100 * 100);
        for (auto [x, y] : {std::pair{40, 10}, {259, 25}, {150, 18}, {5, 180}, {59, 194}, {280, 10}, {299, 13}})
            EXPECT_EQ(shown(x, y), c.rgb) << x << ", " << y;
        // Outside them the first paint's colour stays.
        for (auto [x, y] : {std::pair{39, 18}, {150, 27}, {150, 100}, {61, 190}, {4, 185}, {290, 15}, {270, 12}})
            EXPECT_EQ(shown(x, y), first) << x << ", " << y;
    }
    px_window_destroy(window);
    settle_gtk(100);
}

TEST(window_drawing_threads, rectangles_far_apart_are_painted_without_a_buffer_of_the_box_between_them) {
    REQUIRE_GTK_RIG(rig);
    for (bool const header_bar : {false, true}) expect_far_rectangles_painted_apart(header_bar);
}

}  // namespace
