// A title bar control as the root of a real window: its theme colours
// reach GTK's header bar through one style provider replaced in place,
// "dark" reaches GTK's settings, and wmctrl's full screen reaches it as
// input kinds 17 and 18.

#include <array>
#include <string>

#include <gtest/gtest.h>

#include "platform/global_settings.h"
#include "platform/title_bar_colors.h"
#include "platform/window_geometry.h"
#include "tests/platform/display/gtk_test_calls.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;
using test_support::settle_gtk;

// Logs the input kinds that reach it along the focus chain.
class kind_log_control : public control {
public:
    bool on_input(input_event const& event) override {
        kinds.push_back(event.kind);
        return false;
    }
    std::vector<int> kinds;
};

struct title_bar_rig_threads : ::testing::Test {
    void SetUp() override {
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        px_set_client_side_decorations(true);
        ensure_theme_class(&title_bar_control_class);
    }
    // Later tests of the process make plain windows.
    void TearDown() override { px_set_client_side_decorations(false); }

    std::array<double, 3> header_text_colour(made_window& w) {
        std::array<double, 3> rgb{};
        gtk_test_text_colour(w.native->header_bar, rgb.data());
        return rgb;
    }

    test_support::display_rig* rig = nullptr;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory{&keys, &mice, nullptr, &timers};
    SP<kind_log_control> content{new kind_log_control};
    SP<title_bar_control> bar{new title_bar_control(content.get())};
};

TEST_F(title_bar_rig_threads, theme_colours_reach_the_header_bar_through_one_provider) {
    made_window w(&factory, bar.get(), "Coloured");
    ASSERT_TRUE(w.impl);
    ASSERT_NE(w.native->header_bar, nullptr);
    w.impl->show(true);
    settle_gtk();
    auto const theme = header_text_colour(w);
    int const installs = px_title_bar_provider_installs();

    bar->set_bg({false, {0xff996633u}});
    bar->set_fg({false, {0xff00ffffu}});
    bar->on_style_changed();
    EXPECT_EQ(header_text_colour(w), (std::array<double, 3>{1, 1, 0}));
    bar->set_fg({false, {0xffff00ffu}});
    bar->on_focus_gained();
    EXPECT_EQ(header_text_colour(w), (std::array<double, 3>{1, 0, 1}));
    EXPECT_EQ(px_title_bar_provider_installs(), installs + 1) << "the provider is replaced in place";
    EXPECT_EQ(bar->title_bar_height(), 0) << "the desktop draws the title bar";
    EXPECT_EQ(content->frame().y0, 0);

    // "system" has no alpha, so the desktop's colours come back.
    bar->set_fg({true, {}});
    bar->on_style_changed();
    EXPECT_EQ(header_text_colour(w), theme);
    bar->set_fg({false, {0xff00ffffu}});
    bar->on_style_changed();
    EXPECT_EQ(header_text_colour(w), (std::array<double, 3>{1, 1, 0}));
    EXPECT_EQ(px_title_bar_provider_installs(), installs + 2) << "installed again after its removal";
    bar->set_fg({true, {}});
    bar->on_style_changed();
}

TEST_F(title_bar_rig_threads, the_dark_style_reaches_gtk_settings) {
    made_window w(&factory, bar.get(), "Styled");
    ASSERT_TRUE(w.impl);
    for (px_title_bar_style_t style : {px_title_bar_dark, px_title_bar_light, px_title_bar_dark, px_title_bar_system}) {
        bar->set_style(style);
        bar->on_style_changed();
        EXPECT_EQ(gtk_test_prefers_dark_theme() != 0, style == px_title_bar_dark) << int(style);
    }
}

TEST_F(title_bar_rig_threads, full_screen_by_the_window_manager_reaches_the_title_bar) {
    if (test_support::find_program("wmctrl").empty()) GTEST_SKIP() << "wmctrl is not installed";
    made_window w(&factory, bar.get(), "Full screen");
    ASSERT_TRUE(w.impl);
    w.impl->show(true);
    // Under load the window manager may list the window only later.
    ASSERT_TRUE(test_support::run_gtk_until([&] {
        std::string listed;
        rig->run({"wmctrl", "-l"}, &listed);
        return listed.find(w.title) != std::string::npos;
    }));
    settle_gtk();
    auto toggle = [&] { return rig->run({"wmctrl", "-r", w.title, "-b", "toggle,fullscreen"}); };
    ASSERT_EQ(toggle(), 0);
    ASSERT_TRUE(run_gtk_until([&] { return px_window_is_fullscreen(w.native) && bar->hides_in_full_screen(); }));
    EXPECT_EQ(std::count(content->kinds.begin(), content->kinds.end(), int(input_event_kind::entered_full_screen)), 1);
    ASSERT_EQ(toggle(), 0);
    ASSERT_TRUE(run_gtk_until([&] { return !px_window_is_fullscreen(w.native) && !bar->hides_in_full_screen(); }));
    EXPECT_EQ(std::count(content->kinds.begin(), content->kinds.end(), int(input_event_kind::left_full_screen)), 1);
    // The window's own size comes back in a later configure than the state.
    EXPECT_TRUE(run_gtk_until([&] { return content->frame() == rect{0, 0, 300, 200}; }))
        << content->frame().x1 << " x " << content->frame().y1;
}

}  // namespace
