// The title bar's theme values, what it passes to the native window, and
// the strip's height in and out of full screen, over a fake platform.

#include <gtest/gtest.h>

#include "platform/interfaces/input_event.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "ui/title_bar/title_bar_background_control.h"
#include "ui/title_bar/title_bar_control.h"
#include "ui/title_bar/title_bar_platform.h"

namespace {

// Stands in for the native title bar: it records the colours and styles it is given and answers
// with values the tests set. The fixture installs it for the whole process, puts a title bar with
// plain content into a fake window and lays it out once. From there data runs in a circle: the bar
// sends its colours, gets a height back, and the next layout gives the strip that height and the
// content the rest. Changing a field of the fake has no effect until the bar asks again, so tests
// follow such a change with an event or a layout request.
struct fake_title_bars : title_bar_platform {
    px_title_bar_metrics set_colors(window*, color background, color foreground) override {
        colours.push_back({background, foreground});
        return {height, second};
    }
    void set_style(window*, px_title_bar_style_t style) override { styles.push_back(style); }
    bool is_full_screen(window*) override { return full_screen; }
    bool title_bar_hidden(window*) override { return hidden; }

    struct colour_call {
        color background, foreground;
    };
    double height = 12;
    double second = 0;
    bool full_screen = false;
    bool hidden = false;
    std::vector<colour_call> colours;
    std::vector<px_title_bar_style_t> styles;
};

// Takes an int so that it serves both the named kinds and the bare numbers in the table of kinds
// further down.
input_event of_kind(int kind) {
    input_event e;
    e.kind = static_cast<input_event_kind>(kind);
    return e;
}

// Members are built in the order declared: content must precede bar, whose initializer uses it.
// The platform comes first and so outlives both the bar and the window.
struct TitleBar : ::testing::Test {
    TitleBar() {
        ensure_theme_class(&title_bar_control_class);
        // Installed before the bar is attached and laid out, as that first layout already needs
        // the height of 12.
        process_title_bar_platform() = &platform;
        bar->set_frame({0, 0, 300, 200});
        w.attach_root(bar.get());
        bar->layout_if_needed();
        // Drops the redraws caused by the setup, so tests count only their own.
        w.invalidations.clear();
    }
    // Runs before the members are destroyed, so the window and the bar go away with no platform
    // installed, and no pointer to the fake remains for the next test.
    ~TitleBar() override { process_title_bar_platform() = nullptr; }

    void set(char const* name, value const& v) {
        property* p = bar->theme_class()->find_property(intern_name(name));
        // A failed assertion leaves only this helper, not the test that called it.
        ASSERT_NE(p, nullptr) << name;
        p->set(static_cast<control*>(bar.get()), v);
    }
    value get(char const* name) {
        return bar->theme_class()->find_property(intern_name(name))->get(static_cast<control*>(bar.get()));
    }
    // The strip starts at 0, so its lower edge is its height.
    double strip_height() const { return bar->background()->frame().y1; }

    fake_title_bars platform;
    SP<control> content{new control};
    SP<title_bar_control> bar{new title_bar_control(content.get())};
    fake_window w;
};

TEST_F(TitleBar, the_strip_comes_first_and_the_content_takes_the_focus) {
    EXPECT_EQ(bar->first_child(), bar->background());
    EXPECT_EQ(bar->last_child(), content.get());
    EXPECT_TRUE(content->has_focus());
    EXPECT_EQ(bar->theme_classes().to_string(), "title_bar");
    EXPECT_FALSE(bar->clips_content());
    EXPECT_TRUE(bar->background()->clips_content());
}

TEST_F(TitleBar, colour_values_store_system_colours_and_refuse_other_kinds) {
    set("fg", value("system"));
    EXPECT_EQ(get("fg"), value("system"));
    EXPECT_TRUE(bar->fg().system);
    set("fg", value("system"));
    EXPECT_TRUE(bar->fg() == (title_bar_color{true, {}}));
    set("fg", value(value_array{value::make_int(255), value::make_int(0), value::make_int(0)}));
    // Three numbers give an opaque colour, here red in the lowest byte. Reading it back gives four
    // numbers, with the alpha of 255 written out.
    EXPECT_TRUE(bar->fg() == (title_bar_color{false, {0xff0000ffu}}));
    EXPECT_EQ(get("fg"), value(value_array{value::make_int(255), value::make_int(0), value::make_int(0),
                                           value::make_int(255)}));
    // Each refused value must leave the red set above, so neither a reset to the default nor a
    // switch to the system colour would pass.
    value const refused[] = {value("System"), value("red"), value::make_bool(true), value(value_array{})};
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        set("fg", refused[i]);
        EXPECT_TRUE(bar->fg() == (title_bar_color{false, {0xff0000ffu}})) << i;
    }
    property* bg = bar->theme_class()->find_property(intern_name("bg"));
    // Only fg has been set so far, so bg still has its default, which differs from "system" as the
    // next check shows.
    EXPECT_TRUE(bg->is_default(static_cast<control*>(bar.get())));
    set("bg", value("system"));
    EXPECT_FALSE(bg->is_default(static_cast<control*>(bar.get())));
    bg->reset(static_cast<control*>(bar.get()));
    EXPECT_TRUE(bar->bg() == title_bar_color{});
}

TEST_F(TitleBar, the_style_takes_exactly_its_three_names) {
    EXPECT_EQ(get("style"), value("system"));
    set("style", value("dark"));
    EXPECT_EQ(bar->style(), px_title_bar_dark);
    // Names are case sensitive, and a number is refused as well. The style stays dark each time
    // instead of falling back to system.
    value const refused[] = {value("Dark"), value::make_int(1), value("")};
    for (std::size_t i = 0; i < std::size(refused); ++i) {
        set("style", refused[i]);
        EXPECT_EQ(bar->style(), px_title_bar_dark) << i;
    }
    set("style", value("light"));
    EXPECT_EQ(get("style"), value("light"));
}

TEST_F(TitleBar, the_platform_gets_background_then_foreground_as_fractions_and_the_style) {
    bar->set_bg({false, {0xff336699u}});
    bar->set_fg({true, {}});
    bar->set_style(px_title_bar_light);
    // Forgets the calls made before this point, so the counts below belong to on_style_changed
    // alone.
    platform.colours.clear();
    platform.styles.clear();
    bar->on_style_changed();
    ASSERT_EQ(platform.colours.size(), 1u);
    color const b = platform.colours[0].background, f = platform.colours[0].foreground;
    // The packed 0xff336699 has 0x99 as its red byte: 153 / 255 = 0.6.
    EXPECT_FLOAT_EQ(b.r, 0x99 / 255.0f);
    EXPECT_FLOAT_EQ(b.g, 0x66 / 255.0f);
    EXPECT_FLOAT_EQ(b.b, 0x33 / 255.0f);
    EXPECT_FLOAT_EQ(b.a, 1);
    EXPECT_EQ(f.r + f.g + f.b + f.a, 0) << "system is all zero";
    EXPECT_EQ(platform.styles, std::vector<px_title_bar_style_t>{px_title_bar_light});
    EXPECT_EQ(bar->background()->background.rgba, 0xff336699u);
    // Counted since the fixture was set up, so the three setters and on_style_changed together
    // redraw just once.
    EXPECT_EQ(w.invalidations.size(), 1u) << "a new colour redraws";
}

TEST_F(TitleBar, a_reported_height_lays_the_strip_out_above_the_content) {
    EXPECT_EQ(strip_height(), 12);
    // Rects hold corners, not sizes: the content runs from 12 to 200 and is 188 high.
    EXPECT_EQ(content->frame(), (rect{0, 12, 300, 200}));
    EXPECT_EQ(bar->background()->frame(), (rect{0, 0, 300, 12}));
    // The bar learns of the new height when the lost focus makes it ask the platform again. That
    // only requests a layout; the frames move in layout_if_needed.
    platform.height = 20;
    bar->on_focus_lost();
    EXPECT_TRUE(bar->needs_layout());
    bar->layout_if_needed();
    EXPECT_EQ(content->frame(), (rect{0, 20, 300, 200}));
    // The height stays at 20, so only the second metric can cause the layout request.
    platform.second = 3;
    bar->on_focus_gained();
    EXPECT_TRUE(bar->needs_layout()) << "the second metric counts for changes";
}

TEST_F(TitleBar, changing_only_the_style_neither_lays_out_nor_redraws) {
    set("style", value("dark"));
    bar->on_style_changed();
    EXPECT_EQ(platform.styles.back(), px_title_bar_dark);
    // The colours and the reported metrics are the same as before, which leaves nothing to lay out
    // or draw.
    EXPECT_FALSE(bar->needs_layout());
    EXPECT_TRUE(w.invalidations.empty());
}

TEST_F(TitleBar, full_screen_removes_the_strip_until_the_window_leaves_it) {
    // Set before the event, because the layout also asks the platform whether the window is full
    // screen.
    platform.full_screen = true;
    EXPECT_FALSE(bar->on_input(of_kind(input_event_kind::entered_full_screen)));
    bar->layout_if_needed();
    EXPECT_EQ(strip_height(), 0);
    EXPECT_EQ(content->frame().y0, 0);
    platform.full_screen = false;
    EXPECT_FALSE(bar->on_input(of_kind(input_event_kind::left_full_screen)));
    bar->layout_if_needed();
    EXPECT_EQ(strip_height(), 12);
}

// The strip goes only when the event has set the flag and the platform agrees during layout. Here
// the first layout finds no full screen and clears the flag, so when the platform reports it later
// without a new event, the strip stays at 12.
TEST_F(TitleBar, entering_full_screen_while_not_full_screen_has_no_lasting_effect) {
    bar->on_input(of_kind(input_event_kind::entered_full_screen));
    bar->layout_if_needed();
    EXPECT_EQ(strip_height(), 12);
    EXPECT_FALSE(bar->hides_in_full_screen()) << "the layout cleared the flag";
    platform.full_screen = true;
    bar->set_needs_layout();
    bar->layout_if_needed();
    EXPECT_EQ(strip_height(), 12);
}

TEST_F(TitleBar, a_hidden_title_bar_has_no_strip) {
    platform.hidden = true;
    // Changing the fake requests no layout by itself. Unlike full screen, a hidden title bar needs
    // no event first.
    bar->set_needs_layout();
    bar->layout_if_needed();
    EXPECT_EQ(strip_height(), 0);
}

TEST_F(TitleBar, no_kind_is_consumed_and_each_reacts_as_its_kind_says) {
    struct row {
        int kind;
        bool lays_out;
        bool updates;
    };
    for (row const& r : {row{19, true, false}, row{20, true, false}, row{21, false, true}, row{3, false, false},
                         row{0, false, false}}) {
        platform.colours.clear();
        EXPECT_FALSE(bar->on_input(of_kind(r.kind))) << r.kind;
        EXPECT_EQ(bar->needs_layout(), r.lays_out) << r.kind;
        // A kind that updates sends the colours once. As the fake reports the same metrics again,
        // that row expects no layout.
        EXPECT_EQ(platform.colours.size(), r.updates ? 1u : 0u) << r.kind;
        // Clears the layout request, which would otherwise carry over into the next row.
        bar->layout_if_needed();
    }
}

TEST_F(TitleBar, without_a_window_nothing_reaches_the_platform_and_the_metrics_are_zero) {
    // Taken away after the first layout, so the height has to fall from 12 to 0 and not merely
    // start there.
    w.root->set_window(nullptr);
    platform.colours.clear();
    bar->update_title_bar();
    EXPECT_TRUE(platform.colours.empty());
    EXPECT_EQ(bar->title_bar_height(), 0);
    bar->layout_if_needed();
    EXPECT_EQ(strip_height(), 0);
}

TEST(TitleBarStrip, draws_its_background_over_the_repaint_area_only_when_it_has_height) {
    SP<title_bar_background_control> strip(new title_bar_background_control);
    strip->background = {0xff102030u};
    recording_render_context context;
    strip->set_frame({0, 0, 300, 0});
    strip->draw(&context, {0, 0, 300, 200});
    EXPECT_TRUE(context.log.empty());
    strip->set_frame({0, 0, 300, 12});
    strip->draw(&context, {100, 5, 400, 200});
    ASSERT_EQ(context.log.size(), 1u);
    recording_render_context expected;
    // The drawn area is where the strip and the repaint area overlap: {0, 0, 300, 12} and {100, 5,
    // 400, 200} share {100, 5, 300, 12}. Drawing it into a second recorder avoids spelling out the
    // log's format.
    expected.fill_rect(rect_style(0xff102030u), {100, 5, 300, 12});
    EXPECT_EQ(context.log, expected.log);
}

}  // namespace
