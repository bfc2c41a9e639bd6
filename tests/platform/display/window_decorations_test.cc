// Header bars, title-bar colours and transparent windows of this process,
// read back from GTK's style contexts and with xwininfo.

#include <glib-object.h>

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/dark_theme.h"
#include "platform/global_settings.h"
#include "platform/px_window_record.h"
#include "platform/title_bar_colors.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/platform/display/gtk_test_calls.h"

namespace {

using test_support::run_gtk_until;
using test_support::settle_gtk;

// Header bars for one test: later tests of the process make plain windows.
struct header_bars_on {
    // The setting is global to the process and read when a window is created, so the guard must
    // exist before px_create_window. The destructor also runs when a failed ASSERT returns early
    // from the test.
    header_bars_on() { px_set_client_side_decorations(true); }
    ~header_bars_on() { px_set_client_side_decorations(false); }
};

// Returns a copy, so a colour read before a change can be compared with one read after it.
std::array<double, 3> text_colour_of(void* widget) {
    std::array<double, 3> rgb{};
    gtk_test_text_colour(widget, rgb.data());
    return rgb;
}

TEST(window_decorations_threads, a_header_bar_carries_the_title_and_takes_the_colours) {
    REQUIRE_GTK_RIG(rig);
    header_bars_on header_bars;
    px_window_t* window = px_create_window(new idle_window_handler, nullptr, "Doc", 0, 300, 200);
    // An ASSERT, because the lines below hand header_bar to GTK helpers and could not go on
    // without it.
    ASSERT_NE(window->header_bar, nullptr);
    px_window_set_title(window, "Doc", 0x10);
    EXPECT_STREQ(gtk_test_header_bar_title(window->header_bar), "Doc - Corvane Text (SAFE MODE)");
    EXPECT_TRUE(gtk_test_has_style_class(window->gtk_window, "px-window"));
    px_window_show(window, true);
    settle_gtk();
    // The theme's own colour is not known beforehand, so it is read here as the baseline for the
    // last check.
    auto const theme = text_colour_of(window->header_bar);
    px_window_set_title_bar_colors(window, {0.2f, 0.4f, 0.6f, 1}, {1, 1, 0, 1});
    // The text takes the third argument. Its components are 0 or 1, which float and double both
    // hold exactly, so comparing with == works; 0.2f widened to double would not equal 0.2.
    EXPECT_EQ(text_colour_of(window->header_bar), (std::array<double, 3>{1, 1, 0}));
    // A colour without alpha takes the style sheet away again.
    px_window_set_title_bar_colors(window, {0, 0, 0, 0}, {1, 1, 0, 1});
    EXPECT_EQ(text_colour_of(window->header_bar), theme);
    px_window_destroy(window);
    settle_gtk(100);
}

TEST(window_decorations_threads, without_a_header_bar_colours_change_nothing) {
    REQUIRE_GTK_RIG(rig);
    header_bars_on header_bars;
    // The window's flag wins over the process-wide setting: header bars are on here, yet none is
    // made.
    px_window_t* window = px_create_window(new idle_window_handler, nullptr, "Plain", px_window_no_header_bar, 300, 200);
    EXPECT_EQ(window->header_bar, nullptr);
    px_window_show(window, true);
    settle_gtk();
    // With no header bar to read, the menu bar stands in as the widget where a stray style sheet
    // would show.
    auto const before = text_colour_of(window->menu_bar);
    px_window_set_title_bar_colors(window, {0.2f, 0.4f, 0.6f, 1}, {1, 1, 0, 1});
    EXPECT_EQ(text_colour_of(window->menu_bar), before);
    px_window_destroy(window);
    settle_gtk(100);
}

bool prefers_dark() {
    // g_object_get writes a whole gboolean, which is an int, through the pointer; a C++ bool would
    // be too small for it. The nullptr ends the argument list.
    gboolean dark = FALSE;
    g_object_get(gtk_test_settings(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return dark != FALSE;
}

// Typing asks for the window's title again and again; GTK is told only a
// new one (it would rewrite the X properties, or lay out the header bar).
TEST(window_decorations_threads, the_same_title_again_reaches_gtk_once) {
    REQUIRE_GTK_RIG(rig);
    header_bars_on header_bars;  // and off again after the test
    for (bool const decorated : {false, true}) {
        SCOPED_TRACE(decorated ? "header bar" : "window manager's title bar");
        px_set_client_side_decorations(decorated);
        unsigned const flags = decorated ? 0u : static_cast<unsigned>(px_window_no_header_bar);
        px_window_t* window = px_create_window(new idle_window_handler, nullptr, "Doc", flags, 300, 200);
        ASSERT_EQ(window->header_bar != nullptr, decorated);
        // The object that carries the title differs by round: the header bar when there is one,
        // otherwise the GTK window.
        void* const titled = decorated ? window->header_bar : window->gtk_window;
        auto const shown = [&] {
            return std::string(decorated ? gtk_test_header_bar_title(titled) : gtk_test_window_title(titled));
        };
        int sets = 0;
        // Counting starts after creation, so the title set while creating the window is not
        // included. The counter's address is handed over, so the window is destroyed before sets
        // leaves scope.
        gtk_test_count_title_sets(titled, &sets);
        // The window was created as "Doc" with no flags, so both calls repeat what is already
        // shown.
        px_window_set_title(window, "Doc", 0);
        px_window_set_title(window, "Doc", 0);
        EXPECT_EQ(sets, 0);
        EXPECT_EQ(shown(), "Doc - Corvane Text");
        // The name is unchanged but 0x10 adds the suffix, so the first call counts as a new title
        // and the second does not.
        px_window_set_title(window, "Doc", 0x10);
        px_window_set_title(window, "Doc", 0x10);
        EXPECT_EQ(sets, 1);
        EXPECT_EQ(shown(), "Doc - Corvane Text (SAFE MODE)");
        // Only the latest title counts as a repeat: "Other" and the return to "Doc" are both new,
        // giving 1 + 2 = 3.
        px_window_set_title(window, "Other", 0x10);
        px_window_set_title(window, "Doc", 0x10);
        EXPECT_EQ(sets, 3);
        EXPECT_EQ(shown(), "Doc - Corvane Text (SAFE MODE)");
        px_window_destroy(window);
        settle_gtk(100);
    }
}

TEST(window_decorations_threads, the_dark_preference_reaches_gtk_settings) {
    REQUIRE_GTK_RIG(rig);
    px_window_t* window = px_create_window(new idle_window_handler, nullptr, "Dark", 0, 100, 100);
    // Covers a repeated value and a change in each direction, and ends on true so that the
    // null-window call below, which passes false, would show if it took effect.
    for (bool prefer : {true, true, false, true}) {
        px_set_prefer_dark_theme(window, prefer);
        EXPECT_EQ(prefers_dark(), prefer);
    }
    px_set_prefer_dark_theme(nullptr, false);
    EXPECT_TRUE(prefers_dark());
    px_window_destroy(window);
    settle_gtk(100);
}

// Gives -1 while xwininfo prints no depth, as when no window has that title yet. For "Depth: 32"
// the text after the six characters of "Depth:" is " 32", and stoi skips the blank.
int depth_of(test_support::display_rig* rig, std::string const& title) {
    std::string info;
    rig->run({"xwininfo", "-name", title}, &info);
    std::size_t const at = info.find("Depth:");
    return at == std::string::npos ? -1 : std::stoi(info.substr(at + 6));
}

TEST(window_decorations_threads, a_transparent_window_takes_the_screens_rgba_visual) {
    REQUIRE_GTK_RIG(rig);
    if (test_support::find_program("xwininfo").empty()) GTEST_SKIP() << "xwininfo is not installed";
    px_window_t* clear = px_create_window(new idle_window_handler, nullptr, "Clear", px_window_transparent, 200, 100);
    px_window_t* solid = px_create_window(new idle_window_handler, nullptr, "Solid", 0, 200, 100);
    px_window_show(clear, true);
    px_window_show(solid, true);
    // The window appears on the X server some time after the show call, so the depth is polled
    // while GTK runs.
    EXPECT_TRUE(run_gtk_until([&] { return depth_of(rig, "Clear - Corvane Text") > 0; }));
    // A screen may offer no RGBA visual; the window then falls back to the ordinary depth of 24.
    EXPECT_EQ(depth_of(rig, "Clear - Corvane Text"), clear->alpha_visual ? 32 : 24);
    EXPECT_EQ(depth_of(rig, "Solid - Corvane Text"), 24);
    EXPECT_FALSE(solid->alpha_visual);
    px_window_destroy(clear);
    px_window_destroy(solid);
    settle_gtk(100);
}

}  // namespace
