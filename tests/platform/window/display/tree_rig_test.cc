// A tree of 10,000 folders in a scroll area of a real window, driven by
// xdotool: a plain click on a disclosure button expands its folder with
// the children sliding out from under it, a super-click expands or
// collapses the whole subtree at once, and screenshots of the window equal
// reviewed golden images. With CORVANE_UPDATE_GOLDEN set the test writes
// them instead.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/interfaces/key_codes.h"
#include "platform/native_window.h"
#include "render/decode_png.h"
#include "render/interface_settings.h"
#include "tests/platform/window/display/window_test_rig.h"
#include "tests/support/temporary_folder.h"
#include "tests/support/toolkit/golden_png.h"
#include "tests/support/toolkit/test_theme.h"
#include "tests/ui/rows/test_tree.h"
#include "ui/rows/tree_control.h"
#include "ui/rows/tree_row.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

using namespace window_tests;
using test_support::run_gtk_until;
using test_support::settle_gtk;

constexpr int folders = 10000, row_height = 20, view_width = 300, view_height = 200;
// The buttons are 8 x 8 and stand 1 pixel left of the content, which the
// indent offset moves 12 pixels in: a depth-0 button spans x 4 to 12.
constexpr int indent_offset = 12, button_x = 8;

// A row's content: one colour over its whole frame (a packed word, red in
// the low byte), by depth and by the node's index among its siblings.
class colour_content : public control {
public:
    explicit colour_content(uint32_t argb) : argb(argb) {}
    size_constraints_answer size_constraints(double, double) override {
        return {{0, 0}, {1e9, 1e9}, {100, double(row_height - 2)}};
    }
    void draw(px_render_context* context, rect) override { context->fill_rect(rect_style(argb), bounds()); }
    uint32_t argb;
};

class colour_node : public test_node {
public:
    colour_node(bool folder, uint32_t argb, bool own_row = true) : test_node(own_row), folder(folder), argb(argb) {}
    SP<control> create_control(row_request const&) override { return SP<control>(new colour_content(argb)); }
    bool is_expandable() const override { return folder; }
    colour_node* add(bool is_folder, uint32_t colour) {
        auto* n = new colour_node(is_folder, colour);
        adopt(n);
        return n;
    }
    bool folder;
    uint32_t argb;
};

// Each folder holds a subfolder of two leaves and two leaves.
void fill_folder(colour_node* f) {
    colour_node* sub = f->add(true, 0xffc06030u);
    sub->add(false, 0xffe0b090u);
    sub->add(false, 0xfff0c0a0u);
    f->add(false, 0xff60a040u);
    f->add(false, 0xff80c060u);
}

value numbers(std::vector<int> const& v) {
    value_array out;
    for (int n : v) out.push_back(value::make_int(n));
    return value(out);
}

// A PNG file's pixels as ARGB words, row after row; empty when unreadable.
std::vector<uint32_t> png_pixels(std::string const& path, int* width, int* height) {
    std::ifstream in(path, std::ios::binary);
    std::string const bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    decoded_png png;
    if (!decode_png(reinterpret_cast<unsigned char const*>(bytes.data()), bytes.size(), &png)) return {};
    std::vector<uint32_t> out;
    for (int y = 0; y < png.height; ++y) {
        uint32_t const* row = png.pixels.get() + static_cast<std::size_t>(y) * png.stride / 4;
        out.insert(out.end(), row, row + png.width);
    }
    *width = png.width;
    *height = png.height;
    return out;
}

struct tree_rig_threads : xdotool_window_test {
    void SetUp() override {
        xdotool_window_test::SetUp();
        if (IsSkipped()) return;
        if (test_support::find_program("import").empty()) GTEST_SKIP() << "ImageMagick's import is not installed";
        ui_settings().animation_enabled = true;
        ui_settings().tree_animation_enabled = true;
        for (theme_class* c : {&scroll_area_control_class, &scroll_bar_control_class, &scroll_puck_control_class,
                               &tree_control_class, &tree_row_class, &disclosure_button_control_class}) {
            ensure_theme_class(c);
        }
        root.expanded = true;
        for (int i = 0; i < folders; ++i) {
            // Folders alternate between two oranges, so that each row shows.
            fill_folder(root.add(true, i % 2 ? 0xff4080c0u : 0xff60a0e0u));
        }
        // Every pixel painted: a light tree, a dark bar with a grey puck,
        // buttons dark while collapsed and red while expanded.
        theme = new test_theme(
            {{"tree_control", 0, "layer0.opacity", value::make_double(1)},
             {"tree_control", 0, "layer0.tint", numbers({232, 232, 232, 255})},
             {"scroll_bar_control", 0, "content_margin", numbers({5, 5, 5, 5})},
             {"scroll_bar_control", 0, "layer0.opacity", value::make_double(1)},
             {"scroll_bar_control", 0, "layer0.tint", numbers({48, 48, 48, 255})},
             {"puck_control", 0, "content_margin", numbers({3, 10, 3, 10})},
             {"puck_control", 0, "layer0.opacity", value::make_double(1)},
             {"puck_control", 0, "layer0.tint", numbers({160, 160, 160, 255})},
             {"disclosure_button_control", 0, "content_margin", numbers({4, 4, 4, 4})},
             {"disclosure_button_control", 0, "layer0.opacity", value::make_double(1)},
             {"disclosure_button_control", 0, "layer0.tint", numbers({64, 64, 64, 255})},
             {"disclosure_button_control", attr_expanded, "layer0.tint", numbers({200, 40, 40, 255})}});
        model = new flattened_tree_data_source(&root);
        tree = new tree_control(model, "tree_control");
        tree->set_indent_offset(indent_offset);
        tree->fill_viewport_width = true;
        area = new scroll_area_control(tree.get(), tree.get());
        area->set_theme(theme.get());
    }
    void TearDown() override { ui_settings().tree_animation_enabled = true; }

    // The screen's image of the window against a golden one.
    void expect_screen(made_window& w, char const* name) {
        settle_gtk(300);
        std::string const shot = folder.path() + "/shot.png";
        std::string output;
        ASSERT_EQ(rig->run({"import", "-window", w.title, shot}, &output), 0) << output;
        int width = 0, height = 0;
        std::vector<uint32_t> const shown = png_pixels(shot, &width, &height);
        ASSERT_FALSE(shown.empty()) << "the screenshot of " << name << " is unreadable";
        std::string const golden = test_support::source_dir() + "/tests/platform/window/display/golden/" + name;
        if (test_support::updating_golden()) {
            test_support::write_argb_png(golden, shown, width, height);
            return;
        }
        EXPECT_EQ(test_support::pixels_unlike_png(golden, shown, width, height), 0) << name;
    }
    std::string check() {
        std::string const counts = check_row_counts(&root);
        return counts.empty() ? tree->check_invariants() : counts;
    }
    // A click on the button of a row shown at `row` pixels' rows from the top.
    std::vector<std::string> click_button(made_window& w, int row, int depth = 0) {
        return move_to(w, button_x + depth * 8, row * row_height + row_height / 2) +
               std::vector<std::string>{"sleep", "0.1", "click", "1"};
    }
    bool any_row_moves() {
        for (control* c = tree->first_child(); c; c = c->next_sibling()) {
            if (c->has_animations()) return true;
        }
        return false;
    }
    colour_node* folder_node(int i) { return static_cast<colour_node*>(root.kid(i)); }

    test_support::temporary_folder folder;
    colour_node root{true, 0, false};
    SP<test_theme> theme;
    SP<flattened_tree_data_source> model;
    SP<tree_control> tree;
    SP<scroll_area_control> area;
};

TEST_F(tree_rig_threads, clicks_on_disclosure_buttons_expand_with_the_slide_and_subtrees_at_once) {
    made_window w(&factory, area.get(), "Tree", view_width, view_height);
    ASSERT_TRUE(w.impl);
    w.impl->show(true);
    ASSERT_TRUE(run_gtk_until([&] { return tree->row_height() == row_height && !area->has_animations(); }));
    ASSERT_EQ(model->row_count(), folders);
    expect_screen(w, "tree_collapsed.png");

    // A plain click: folder 1 opens and its three children slide down from
    // under it, each frame between the start and the rest.
    xdotool(click_button(w, 1));
    ASSERT_TRUE(run_gtk_until([&] { return folder_node(1)->expanded; }));
    EXPECT_EQ(model->row_count(), folders + 3);
    EXPECT_FALSE(folder_node(1)->kid(0)->expanded) << "a plain click opens only the folder";
    std::vector<double> tops;
    ASSERT_TRUE(run_gtk_until([&] {
        if (control* c = tree->row_control(4)) tops.push_back(c->frame().y0);
        return !area->has_animations() && !any_row_moves();
    }));
    ASSERT_FALSE(tops.empty());
    EXPECT_LT(tops.front(), 4 * row_height) << "the last child starts higher, under its parent";
    EXPECT_EQ(tops.back(), 4 * row_height);
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end())) << "the children only glide down";
    EXPECT_TRUE(std::any_of(tops.begin(), tops.end(), [](double y) { return y > 20 && y < 4 * row_height; }))
        << "frames between the start and the rest were shown";
    EXPECT_EQ(static_cast<tree_row*>(tree->row_control(2))->depth(), 1);
    EXPECT_EQ(check(), "");
    expect_screen(w, "tree_expanded.png");

    // A super-click on folder 0: it and its subfolder open in one step,
    // without animation. (The window manager keeps alt-clicks for moving
    // windows; the toolkit tests click with alt.)
    xdotool(std::vector<std::string>{"keydown", "super"} + click_button(w, 0) +
            std::vector<std::string>{"keyup", "super"});
    ASSERT_TRUE(run_gtk_until([&] { return folder_node(0)->expanded; }));
    EXPECT_TRUE(folder_node(0)->kid(0)->expanded) << "the whole subtree";
    EXPECT_EQ(model->row_count(), folders + 3 + 5);
    EXPECT_FALSE(any_row_moves()) << "a subtree opens without the slide";
    EXPECT_EQ(check(), "");
    expect_screen(w, "tree_subtree.png");

    // The subfolder's own button, one level in, closes only it.
    xdotool(click_button(w, 1, 1));
    ASSERT_TRUE(run_gtk_until([&] { return !folder_node(0)->kid(0)->expanded; }));
    EXPECT_EQ(model->row_count(), folders + 3 + 3);
    ASSERT_TRUE(run_gtk_until([&] { return !area->has_animations() && !any_row_moves(); }));

    // Super-click closes the subtree, a plain click folder 1: the first
    // image again.
    xdotool(std::vector<std::string>{"keydown", "super"} + click_button(w, 0) +
            std::vector<std::string>{"keyup", "super"});
    ASSERT_TRUE(run_gtk_until([&] { return !folder_node(0)->expanded; }));
    ASSERT_TRUE(run_gtk_until([&] { return tree->row_control(1) && !area->has_animations() && !any_row_moves(); }));
    xdotool(click_button(w, 1));
    ASSERT_TRUE(run_gtk_until([&] { return !folder_node(1)->expanded; }));
    ASSERT_TRUE(run_gtk_until([&] { return !area->has_animations() && !any_row_moves(); }));
    EXPECT_EQ(model->row_count(), folders);
    EXPECT_EQ(check(), "");
    expect_screen(w, "tree_collapsed.png");

    // Deep in the tree: the clicked button opens the folder shown there.
    double const top = 9000.0 * row_height;
    area->scroll_to({0, top}, false, true);
    ASSERT_TRUE(run_gtk_until([&] { return area->scroll_position(true).y == top; }));
    settle_gtk(200);
    xdotool(click_button(w, 2));
    ASSERT_TRUE(run_gtk_until([&] { return folder_node(9002)->expanded; }));
    ASSERT_TRUE(run_gtk_until([&] { return !area->has_animations() && !any_row_moves(); }));
    EXPECT_EQ(model->row_count(), folders + 3);
    EXPECT_EQ(check(), "");
    expect_screen(w, "tree_deep.png");
    if (test_support::updating_golden()) GTEST_SKIP() << "golden files written";
}

}  // namespace
