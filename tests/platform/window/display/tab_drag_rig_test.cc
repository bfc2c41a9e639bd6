// Tabs dragged with xdotool between the strips of two real windows and
// out onto the desktop, and the native desktop that the internal drag
// finds windows through, read back with xwininfo and wmctrl. With
// CORVANE_RIG_SCREENSHOTS naming a folder the drag is photographed there.

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <gtest/gtest.h>

#include "platform/window/native_drag_desktop.h"
#include "platform/window/open_windows.h"
#include "tests/platform/display/gtk_test_calls.h"
#include "tests/platform/window/display/coloured_tabs.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/ui/tabs/draggable_tabs.h"
#include "ui/tabs/drag_data_source.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;
using test_support::settle_gtk;

// Each test opens one or two strip windows, sends real pointer input through xdotool and then
// polls with run_gtk_until, because this process has to run its own GTK loop before the input has
// an effect. Pointer positions are screen pixels, while tab rectangles and grab offsets are
// relative to the window or the tab, and these two helpers convert between them. The strips of a
// test share the fixture's log, so its order shows which model heard of a drag first. The drag
// image is recognised by its place in the list of open windows.
vec2 plus(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
vec2 minus(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }

// A window whose title bar holds a strip of three 100-wide tabs, placed
// on the screen.
struct strip_window {
    // A window that could not be made leaves made->impl null and the constructor returns early, so
    // a test asserts on made->impl before it calls origin() or anything built on it.
    strip_window(default_window_factory* factory, log_t* log, std::string const& title, vec2 at) {
        model = new draggable_tabs({100, 100, 100}, log);
        strip = new coloured_strip(factory, model, true);
        // The strip is built with its rows deferred, because a virtual create_tab reaches
        // coloured_strip only once that object is complete. This insertion is what makes the three
        // tabs.
        model->strip->begin_changes();
        model->strip->rows_inserted(0, model->row_count(), false, value());
        model->strip->end_changes();
        strip->set_handler(&handler);
        strip->writable_layer<0>().set_opacity(1);
        strip->writable_layer<0>().set_tint(packed_color{0xff202020u});
        bar = new title_bar_control(strip.get());
        made = std::make_unique<made_window>(factory, bar.get(), title, 400, 40);
        if (!made->impl) return;
        px_window_set_position(made->native, at.x, at.y);
        made->impl->show(true);
    }
    vec2 origin() const { return px_get_window_origin(made->native); }
    rect tab_rect(int row) {
        bool shown = false;
        return strip->tab_rect(row, &shown);
    }
    // A tab's centre on the screen, in whole pixels as xdotool moves.
    vec2 centre(int row) {
        // With the content at {40, 60}, a tab from x 100 to 200 has its centre at floor(40 + 150)
        // = 190.
        rect const r = tab_rect(row);
        vec2 const o = origin();
        return {std::floor(o.x + (r.x0 + r.x1) / 2), std::floor(o.y + (r.y0 + r.y1) / 2)};
    }
    // The press at a tab's centre less the tab's corner.
    vec2 grab(int row) {
        rect const r = tab_rect(row);
        // Starts from the rounded centre, not the exact one, so the offset matches the pixel
        // xdotool presses and the image's origin can be compared for equality.
        return minus(minus(centre(row), origin()), {r.x0, r.y0});
    }

    // Members are destroyed in reverse order: the window goes first, then the bar, strip and
    // model, and last the handler that the strip points to.
    outside_handler handler;
    SP<draggable_tabs> model;
    SP<coloured_strip> strip;
    SP<title_bar_control> bar;
    std::unique_ptr<made_window> made;
};

struct tab_drag_rig_threads : xdotool_window_test {
    void SetUp() override {
        xdotool_window_test::SetUp();
        // A skip inside the base SetUp returns from that function only, so it is checked again
        // here.
        if (IsSkipped()) return;
        ensure_theme_class(&title_bar_control_class);
        // The setting is shared by the whole process, which is why TearDown turns it back on.
        ui_settings().animation_enabled = false;
    }
    void TearDown() override {
        ui_settings().animation_enabled = true;
        // A failed test must not leave the button held for the next.
        if (rig && rig->error().empty()) rig->run({"xdotool", "mouseup", "1"});
        settle_gtk(100);
    }

    std::vector<std::string> screen_point(vec2 p) {
        return {"mousemove", std::to_string(static_cast<int>(p.x)), std::to_string(static_cast<int>(p.y))};
    }
    // Presses on a tab and moves far enough to start its drag.
    void press_and_pull(strip_window& w, int row) {
        vec2 const at = w.centre(row);
        // The motion comes in two steps with pauses, so the press is followed by separate moves
        // while the button is held. The button is still down on return, and the drag may not have
        // started yet, so callers wait for drag_source().
        xdotool(screen_point(at) + std::vector<std::string>{"sleep", "0.1", "mousedown", "1", "sleep", "0.1"} +
                screen_point({at.x + 4, at.y + 4}) + std::vector<std::string>{"sleep", "0.05"} +
                screen_point({at.x + 10, at.y + 10}));
    }
    // The drag image: the window opened after the two strips' windows.
    window_impl* image_window() {
        std::vector<window_impl*> const open = get_open_windows();
        // Counts on two strip windows being open. With a single strip the image would be only the
        // second window and this returns null, so the desktop test waits on drag_source() alone.
        return open.size() > 2 ? open.back() : nullptr;
    }
    vec2 image_origin() {
        window_impl* image = image_window();
        // {-1, -1} stands for no image and matches none of the expected corners, so a poll goes on
        // until the window is there.
        return image ? px_get_window_origin(image->native_window()) : vec2{-1, -1};
    }
    void photograph(char const* name) {
        char const* folder = std::getenv("CORVANE_RIG_SCREENSHOTS");
        // The result is not checked: a picture that cannot be taken does not fail the test.
        if (folder) rig->run({"import", "-window", "root", std::string(folder) + "/" + name});
    }

    log_t log;
};

TEST_F(tab_drag_rig_threads, a_tab_carried_into_the_other_window_moves_between_the_models) {
    strip_window first(&factory, &log, "First strip", {40, 60});
    strip_window second(&factory, &log, "Second strip", {40, 260});
    ASSERT_TRUE(first.made->impl && second.made->impl);
    // The window manager places windows in its own time, and a frame may push the content below
    // the requested y, hence at least 60 and 260 and not exactly.
    ASSERT_TRUE(run_gtk_until([&] { return first.origin().y >= 60 && second.origin().y >= 260; }));
    settle_gtk(200);
    // Both are measured before the press, while the strips still have their resting layout.
    vec2 const grab = first.grab(1);
    rect const slot0 = second.strip->tab(0)->frame();

    press_and_pull(first, 1);
    ASSERT_TRUE(run_gtk_until([&] { return first.strip->drag_source() && image_window(); }));
    EXPECT_TRUE(log.empty()) << "the model hears of the move at the drop";
    // The motion that starts the drag may be the last one for a while.
    vec2 const pointer = plus(first.centre(1), {14, 12});
    xdotool(screen_point(pointer));
    EXPECT_TRUE(run_gtk_until([&] { return image_origin() == minus(pointer, grab); }))
        << "the image sits at the pointer less the grab offset: " << image_origin().x << "," << image_origin().y
        << " for " << pointer.x << "," << pointer.y;

    // Over the second window's first tab, the placeholder takes its place.
    vec2 const over = second.centre(0);
    // The first stop is 60 px above the tab's centre, outside content only 40 px high, so the
    // pointer then enters the strip from above.
    xdotool(screen_point({over.x - 30, over.y - 60}) + std::vector<std::string>{"sleep", "0.05"} +
            screen_point(over));
    ASSERT_TRUE(run_gtk_until([&] { return second.strip->drag_source() != nullptr; }));
    // Three tabs of its own and the placeholder. The model still has three rows, as nothing has
    // been dropped.
    ASSERT_TRUE(run_gtk_until([&] { return second.strip->tab_count() == 4; }));
    EXPECT_EQ(second.strip->drag_source()->placeholder_row(), 0);
    // Four tabs share the strip now, the old first one right of the placeholder.
    EXPECT_TRUE(run_gtk_until([&] { return second.strip->tab(1)->frame().x0 > slot0.x0; }))
        << "the second window's tabs step aside: " << second.strip->tab(1)->frame().x0;
    EXPECT_LE(second.strip->tab(3)->frame().x1, 400);
    EXPECT_EQ(second.strip->tab(0)->frame().x0, slot0.x0);
    EXPECT_TRUE(run_gtk_until([&] { return image_origin() == minus(over, grab); }))
        << "the image follows the pointer: " << image_origin().x << "," << image_origin().y;
    settle_gtk(200);
    unsigned char rgb[3] = {};
    // The pointer lies inside the image at the grab offset, so the screen pixel under it belongs
    // to the dragged tab and not to the strip below.
    ASSERT_TRUE(gtk_test_screen_pixel(static_cast<int>(over.x), static_cast<int>(over.y), rgb));
    EXPECT_EQ((std::vector<int>{rgb[0], rgb[1], rgb[2]}), (std::vector<int>{0xc0, 0xa0, 0x40}))
        << "the image shows the dragged tab";
    photograph("tab_drag_over_second.png");

    xdotool({"mouseup", "1"});
    ASSERT_TRUE(run_gtk_until([&] { return log.size() == 2; }));
    // The shared log gives the order: the first model gives up row 1, then the second takes the
    // drop at row 0. That leaves 3 - 1 = 2 and 3 + 1 = 4 rows.
    EXPECT_EQ(log, (log_t{"moved 1", "drop 0"}));
    EXPECT_EQ(first.model->row_count(), 2);
    EXPECT_EQ(second.model->row_count(), 4);
    EXPECT_TRUE(run_gtk_until([&] { return image_window() == nullptr; })) << "the image window closes";
    EXPECT_EQ(first.strip->drag_source(), nullptr);
    EXPECT_EQ(second.strip->drag_source(), nullptr);
}

TEST_F(tab_drag_rig_threads, a_tab_released_over_the_desktop_is_dropped_outside) {
    strip_window first(&factory, &log, "Lone strip", {40, 60});
    ASSERT_TRUE(first.made->impl);
    ASSERT_TRUE(run_gtk_until([&] { return first.origin().y >= 60; }));
    settle_gtk(200);
    vec2 const grab = first.grab(2);
    press_and_pull(first, 2);
    ASSERT_TRUE(run_gtk_until([&] { return first.strip->drag_source() != nullptr; }));
    // The window's content spans roughly x 40 to 440 and y 60 to 100, so both stops are well clear
    // of it.
    xdotool(screen_point({500, 400}) + std::vector<std::string>{"sleep", "0.1"} + screen_point({520, 420}) +
            std::vector<std::string>{"sleep", "0.1", "mouseup", "1"});
    ASSERT_TRUE(run_gtk_until([&] { return !first.handler.outside.empty(); }));
    EXPECT_EQ(log, (log_t{"moved 2"}));
    ASSERT_EQ(first.handler.outside.size(), 1u);
    // The reported point is where the tab's corner would be, not the pointer: a grab of {50, 15}
    // would give {470, 405}.
    EXPECT_EQ(first.handler.outside[0], minus({520, 420}, grab));
    EXPECT_EQ(first.strip->tab_count(), 2);
}

// xwininfo's "Absolute upper-left X/Y" of a window by its title.
vec2 xwininfo_corner(test_support::display_rig* rig, std::string const& title) {
    std::string info;
    rig->run({"xwininfo", "-name", title}, &info);
    auto number = [&](char const* label) {
        std::size_t const at = info.find(label);
        // A missing label gives -1, so a title xwininfo cannot find compares unequal instead of
        // throwing. std::stod skips the spaces after the label and stops at the line's end.
        return at == std::string::npos ? -1.0 : std::stod(info.substr(at + std::strlen(label)));
    };
    return {number("Absolute upper-left X:"), number("Absolute upper-left Y:")};
}

TEST_F(tab_drag_rig_threads, the_native_desktop_lists_places_and_moves_the_windows) {
    if (test_support::find_program("wmctrl").empty()) GTEST_SKIP() << "wmctrl is not installed";
    strip_window first(&factory, &log, "Desk one", {40, 60});
    strip_window second(&factory, &log, "Desk two", {200, 300});
    ASSERT_TRUE(first.made->impl && second.made->impl);
    native_drag_desktop desktop;
    // Being shown depends on the window manager, which handles the two windows after the
    // constructors return.
    ASSERT_TRUE(run_gtk_until([&] {
        return desktop.shown_on_current_workspace(first.made->impl) &&
               desktop.shown_on_current_workspace(second.made->impl);
    }));
    settle_gtk(200);
    EXPECT_EQ(desktop.open_windows(), (std::vector<window*>{first.made->impl, second.made->impl}));
    EXPECT_EQ(desktop.window_origin(second.made->impl), xwininfo_corner(rig, second.made->title));
    EXPECT_EQ(desktop.window_size(second.made->impl), (vec2{400, 40}));

    // The position is the frame's, so the content moves by as much.
    vec2 const before = desktop.window_origin(second.made->impl);
    desktop.set_window_position(second.made->impl, {260, 320});
    // From the requested {200, 300} to {260, 320} is a move of {60, 20}.
    vec2 const after = plus(before, {60, 20});
    // Waits on xwininfo's view first, so the desktop's own answer is compared only after the move
    // has happened.
    EXPECT_TRUE(run_gtk_until([&] { return xwininfo_corner(rig, second.made->title) == after; }))
        << "moved to " << xwininfo_corner(rig, second.made->title).x;
    EXPECT_EQ(desktop.window_origin(second.made->impl), after);

    // wmctrl counts workspaces from 0, so 1 is the second one.
    ASSERT_EQ(rig->run({"wmctrl", "-r", second.made->title, "-t", "1"}), 0);
    EXPECT_TRUE(run_gtk_until([&] { return !desktop.shown_on_current_workspace(second.made->impl); }))
        << "a window on another workspace";
    EXPECT_TRUE(desktop.shown_on_current_workspace(first.made->impl));
}

}  // namespace
