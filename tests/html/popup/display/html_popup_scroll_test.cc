// A 30-line HTML popup opened at an anchor over a test window, scrolled by
// xdotool wheel notches over it: captures of the window at the top and
// after the notches equal golden images (every channel within 2). With
// CORVANE_UPDATE_GOLDEN set the test writes the captures as the golden
// images instead, to be reviewed.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "html/popup/html_popup_window.h"
#include "platform/native_window.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;
using test_support::settle_gtk;

std::string golden_path(std::string const& name) {
    return test_support::source_dir() + "/tests/html/popup/display/golden/" + name;
}

bool updating() { return std::getenv("CORVANE_UPDATE_GOLDEN") != nullptr; }

// The largest channel difference between two PNGs of one size; "size" when
// their sizes differ.
char const* const compare_script = R"(
import sys
from PIL import Image, ImageChops
a = Image.open(sys.argv[1]).convert('RGB')
b = Image.open(sys.argv[2]).convert('RGB')
if a.size != b.size:
    print('size')
else:
    print(max(high for _, high in ImageChops.difference(a, b).getextrema()))
)";

// The text control's side: the window's root, and a point at x 60 of a
// 16 px line at y 40, the text starting at x 10.
class root_anchor : public popup_anchor {
public:
    explicit root_anchor(control* root) : root(root) {}
    control* host() override { return root; }
    bool anchor_line(popup_anchor_line* out) override {
        *out = {60, 40, 16, 10, root->bounds()};
        return true;
    }
    vec2 control_origin() override { return {}; }
    bool hides_when_left(control const*) override { return false; }
    void hide_popup() override {}
    control* root;
};

std::string thirty_lines() {
    std::string html = "<html><body>";
    for (int i = 1; i <= 30; ++i) html += "<p>Line " + std::to_string(i) + " of the popup, <b>bold</b> and <i>not</i></p>";
    return html + "</body></html>";
}

struct html_popup_scroll_threads : ::testing::Test {
    void SetUp() override {
        SKIP_WITHOUT_PINNED_FONTS();
        rig = test_support::started_gtk();
        if (!rig->error().empty()) GTEST_SKIP() << rig->error();
        if (test_support::find_program("xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
        if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
    }
    void TearDown() override { set_ui_clock(nullptr); }

    void xdotool(std::vector<std::string> argv) {
        argv.insert(argv.begin(), "xdotool");
        std::string output;
        ASSERT_EQ(rig->run(argv, &output), 0) << output;
    }
    // The window captured and compared with the golden image of that name.
    void matches_golden(made_window& w, std::string const& name) {
        std::string const png = updating() ? golden_path(name) : folder.path() + "/" + name;
        std::string output;
        ASSERT_EQ(rig->run({"import", "-window", w.title, png}, &output), 0) << output;
        if (updating()) return;
        std::string const difference = test_support::run_python(compare_script, "", {png, golden_path(name)});
        EXPECT_TRUE(difference != "size\n" && std::atoi(difference.c_str()) <= 2)
            << name << " differs from its golden image by " << difference;
    }

    test_support::display_rig* rig = nullptr;
    test_support::temporary_folder folder;
    manual_timers timers;
    key_binding_table keys;
    pointer_binding_table mice;
    default_window_factory factory{&keys, &mice, nullptr, &timers};
    probe_log log;
};

TEST_F(html_popup_scroll_threads, wheel_notches_over_the_popup_scroll_it_as_the_golden_images_show) {
    SP<probe_control> root(new probe_control("text", &log, 0xffe8e8e8));
    std::string const css =
        "html { font-family: \"DejaVu Sans\"; font-size: 13px } body { margin: 4px 6px; background-color: #fffbe6 }"
        " p { margin: 0 }";
    SP<html_popup_window> popup(new html_popup_window(
        SP<html_control>(new html_control), thirty_lines(), [css] { return html_stylesheet{css, "", 0}; }, nullptr,
        240, 150));
    made_window w(&factory, root.get(), "Popup", 360, 260);
    root_anchor anchor(root.get());
    ASSERT_TRUE(popup->place(anchor));
    ASSERT_TRUE(popup->is_open());
    rect const frame = popup->placed_rect();
    EXPECT_EQ(frame.x0, 60 - 5) << "the body's text under the anchor";
    EXPECT_EQ(frame.y0, 56) << "below the anchored line";
    EXPECT_EQ(frame.y1 - frame.y0, 150) << "cut to its largest height; the rest scrolls";

    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return w.impl->root_control() != nullptr; }));
    settle_gtk(300);
    matches_golden(w, "popup_top.png");

    vec2 const origin = px_get_window_origin(w.native);
    xdotool({"mousemove", std::to_string(int(origin.x + frame.x0 + 100)), std::to_string(int(origin.y + frame.y0 + 60))});
    settle_gtk(200);
    scroll_area_control* area = popup->scroll_area();
    xdotool({"click", "--repeat", "3", "--delay", "40", "5"});
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(true).y > 0 && !area->has_animations(); }))
        << "the wheel did not scroll the popup";
    settle_gtk(300);
    double const scrolled = area->scroll_position(true).y;
    matches_golden(w, "popup_scrolled.png");

    // Far past the end: it comes to rest at the last line.
    xdotool({"click", "--repeat", "30", "--delay", "20", "5"});
    double const end = area->scroll_extent().y - area->viewport_size().y;
    EXPECT_GT(end, scrolled);
    EXPECT_TRUE(run_gtk_until([&] { return area->scroll_position(true).y == end && !area->has_animations(); }))
        << "at " << area->scroll_position(true).y << " of " << end;
    EXPECT_EQ(log.count("text scroll"), 0) << "wheel turns past the end stay in the popup";
    settle_gtk(300);
    matches_golden(w, "popup_end.png");
    popup->close();
}

}  // namespace
