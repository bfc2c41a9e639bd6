/*
 * Checks a label that shows one line of HTML, mixing a proportional face with a monospace one for
 * code. The fixture gives each test a themed label with both faces set; a test then sets the HTML
 * and has the label measured before it reads run rectangles, sizes or links. Drawing is judged in
 * two ways, by a log of recorded calls for exact edges and by real pixels for the fade at the end.
 * Clicks go through a fake window, with recorders taking the commands and web addresses.
 */
#include "html/control/html_line_label.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/interfaces/input_event.h"
#include "render/font_entry.h"
#include "tests/html/control/link_recorders.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/pixel_surface.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/support/toolkit/test_theme.h"
#include "ui/commands/event_arguments.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"

namespace {

struct html_line_label_threads : ::testing::Test {
    void SetUp() override {
        if (!pinned_fonts::setup_failure().empty()) GTEST_SKIP() << pinned_fonts::setup_failure();
        label->set_theme(theme.get());
        label->set_font_face("DejaVu Sans");
        label->set_font_size({11, font_size_t::px});
        // set_font names the monospace face for code, while set_font_face and set_font_size above
        // settle the ordinary text.
        label->set_font("DejaVu Sans Mono", 11, 0);
    }
    SP<test_theme> theme{new test_theme};
    SP<html_line_label> label{new html_line_label};
};

TEST_F(html_line_label_threads, kinds_change_with_2_px_gaps_and_backgrounds_reach_2_px_past_each_side) {
    label->set_html("a <code>mono</code> b <code>end</code>");
    label->set_monospace_background_color(packed_color{0xff808080});
    label->size_to_minimum();
    auto const& r = label->run_rects();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].x0, 0);
    EXPECT_EQ(r[1].x0, r[0].x1 + 2);
    EXPECT_EQ(r[2].x0, r[1].x1 + 2);
    EXPECT_EQ(r[3].x0, r[2].x1 + 2);
    // The width ends with the last run; no gap is added behind it.
    EXPECT_EQ(label->size_constraints(0, 0).preferred.x, r[3].x1);
    recording_render_context context;
    label->draw(&context, label->bounds());
    // There is one background for each code run. In its log line "bordered " takes 9 characters
    // and the colour 4286611584 another ten, so a search for a space from 20 on starts at the x
    // value and stops behind it.
    auto const fills = context.lines_starting("bordered");
    ASSERT_EQ(fills.size(), 2u);
    // Stream output writes 12 as "12", as the log does; std::to_string would write "12.000000" and
    // match nothing.
    auto number = [](double v) {
        std::ostringstream s;
        s << v;
        return s.str();
    };
    // The first span is followed by ordinary text, the last one is not.
    EXPECT_EQ(fills[0].substr(0, fills[0].find(' ', 20)),
              "bordered " + std::to_string(0xff808080u) + " " + number(r[1].x0 - 2));
    EXPECT_NE(fills[0].find(" " + number(r[1].x1 + 2) + " "), std::string::npos);
    EXPECT_NE(fills[1].find(" " + number(r[3].x0 - 2) + " "), std::string::npos);
    EXPECT_NE(fills[1].find(" " + number(r[3].x1) + " "), std::string::npos);
}

TEST_F(html_line_label_threads, a_long_line_fades_out_over_its_last_8_pixels) {
    label->set_html("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    // Forty wide letters do not fit into 60 pixels, so the line is cut and the fade covers columns
    // 52 to 59.
    label->set_frame({0, 0, 60, label->size_constraints(0, 0).preferred.y});
    // Black text on white: the ink of a column is its darkest pixel.
    pixel_surface surface(60, 20);
    surface.context()->fill_rect(rect_style(0xffffffffu), {0, 0, 60, 20});
    label->draw(surface.context(), label->bounds());
    // The red byte taken from 255: black gives 255 and untouched white gives 0.
    auto column_alpha = [&](int x) {
        uint32_t most = 0;
        for (int y = 0; y < 20; ++y) most = std::max(most, 255 - (surface.at(x, y) >> 16 & 0xff));
        return most;
    };
    uint32_t before = 0;
    // The darkest of twelve columns is taken because a single one could fall between two strokes.
    // It shows that the text has its full strength before the fade begins.
    for (int x = 40; x < 52; ++x) before = std::max(before, column_alpha(x));
    EXPECT_GT(before, 200u);
    EXPECT_LT(column_alpha(59), column_alpha(53));
    EXPECT_LT(column_alpha(59), 80u);
}

TEST_F(html_line_label_threads, opacity_is_clamped_and_the_font_flags_take_no_effect) {
    label->set_html("<b>bold</b> text");
    // Measured under the fixture's theme first, as the width that the bold rule must leave
    // unchanged.
    double const plain = label->size_constraints(0, 0).preferred.x;
    SP<test_theme> styled(new test_theme({{"html_line_control", 0, "opacity", value::make_double(1.5)},
                                          {"html_line_control", 0, "font.bold", value::make_bool(true)}}));
    label->set_theme(styled.get());
    // The theme asks for 1.5, and the label holds 1.
    EXPECT_EQ(label->opacity(), 1.0f);
    EXPECT_FALSE(label->font_flag());
    EXPECT_EQ(label->size_constraints(0, 0).preferred.x, plain);
}

TEST_F(html_line_label_threads, the_monospace_size_stands_level_with_the_text) {
    for (float size : {9.0f, 11.0f, 13.0f, 20.0f}) {
        SP<html_line_label> l(new html_line_label);
        l->set_theme(theme.get());
        l->set_font_face("DejaVu Sans");
        l->set_font_size({size, font_size_t::px});
        // The size passed for the monospace face is deliberately 5 too large; the label has to
        // find its own, which is read back through monospace_pixel_size.
        l->set_font("DejaVu Sans Mono", size + 5, 0);
        l->set_html("a <code>b</code>");
        // The result is dropped: the call has the label measured before its monospace size is
        // read.
        l->size_constraints(0, 0);
        float text_ascent = 0, mono_ascent = 0, d = 0;
        get_font("DejaVu Sans", 0, size)->get_metrics(&text_ascent, &d);
        get_font("DejaVu Sans Mono", 0, l->monospace_pixel_size())->get_metrics(&mono_ascent, &d);
        // The ascent of the code may equal that of the text or fall short by up to one pixel, but
        // must not rise above it.
        EXPECT_LE(mono_ascent, text_ascent) << size;
        EXPECT_GE(mono_ascent, text_ascent - 1) << size;
    }
}

TEST_F(html_line_label_threads, links_pass_the_click_position_and_open_web_pages) {
    fake_window window;
    window.attach_root(label.get());
    test_support::recording_menu_delegate delegate;
    recording_uri_backend uris;
    label->set_html("go <a href='corv:show_panel {\"panel\": \"console\"}'>there</a> or <a href=\"https://e.org\">web</a>");
    label->size_to_minimum();
    EXPECT_EQ(label->first_link_target(), "corv:show_panel {\"panel\": \"console\"}");
    rect const link = label->first_link_rect();
    ASSERT_LT(link.x0, link.x1);
    auto release = [](double x, double y) {
        input_event e;
        e.kind = mouse_button;
        e.data.mouse_button = {x, y, 1, 1, 0, 0};
        return e;
    };
    // Two pixels inside the link's left edge. The label has one line, so the same y serves for the
    // later clicks too.
    double const x = link.x0 + 2, y = (link.y0 + link.y1) / 2;
    EXPECT_TRUE(label->on_input(release(x, y)));
    std::string const command = add_event_to_command_string("show_panel {\"panel\": \"console\"}", 0, 1, x, y);
    // The record ends in the click's position, cut to whole pixels, behind the command with its
    // event.
    EXPECT_EQ(delegate.runs, std::vector<std::string>{command + " 1 0 at " + std::to_string(int(x)) + " " +
                                                      std::to_string(int(y))});
    // The second link is the last thing in the HTML, so its run is the last rectangle.
    rect const web = label->run_rects().back();
    EXPECT_TRUE(label->on_input(release(web.x0 + 1, y)));
    EXPECT_EQ(uris.opened, std::vector<std::string>{"https://e.org"});
    // x = 1 falls on the word "go": the click is taken, but both counts stay at 1.
    EXPECT_TRUE(label->on_input(release(1, y)));
    EXPECT_EQ(delegate.runs.size(), 1u);
    EXPECT_EQ(uris.opened.size(), 1u);
    // The window is local to this test while the label belongs to the fixture, so the two are
    // parted before the window goes.
    window.root = nullptr;
}

}  // namespace
