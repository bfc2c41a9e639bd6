// The inline diff's phantoms in the text control: the read-only control of
// the old text, its commands acting on the main buffer, the wrappers that
// follow the visible area, the width the phantom spans and its size cache.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tandril/text/control/phantoms/inline_diff_phantom.h"
#include "tandril/text/control/phantoms/phantom_text_control.h"
#include "tandril/text/control/phantoms/phantom_wrapper_control.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/layout_token_renderer.h"
#include "tests/support/toolkit/pixel_surface.h"
#include "tests/tandril/text/view/command_rig.h"
#include "ui/control/draw_control.h"
#include "ui/commands/command.h"

namespace {

// Drives a text control whose buffer differs from its reference document and checks the phantoms
// that show the old text. The rig records the reference, types one character and lays the control
// out; most tests then toggle the inline diff by command and lay out again before they reach
// through the single wrapper to the phantom's control. The size cache is tested on a phantom built
// directly, without a wrapper. The last test draws the whole control over two different patterns
// to learn whether what lay below shows through.
std::u32string numbered_lines(int count) {
    std::u32string text;
    for (int i = 0; i < count; ++i) text += U"line " + convert_utf8_to_utf32(std::to_string(i)) + U"\n";
    return text;
}

// Old text without syntax or deleted characters.
SP<old_text_tokens> plain_old_text(std::u32string text) {
    // Counted in a statement of its own, because the next one moves the text away.
    int64_t const line_breaks = std::count(text.begin(), text.end(), U'\n');
    SP<old_text_tokens> old(new old_text_tokens(std::move(text), line_breaks, {}, nullptr, nullptr));
    old->cut_rest_as_plain(nullptr);
    return old;
}

// Phantom boxes as the drawn text places them.
struct installed_renderer {
    installed_renderer() { install_text_token_renderer(); }
    // Clears the maker again, so that one test's renderer does not carry over into the next.
    ~installed_renderer() { set_token_renderer_maker(nullptr); }
};

// The reference text is the rig's text; then "X" is typed at `edit` so that
// the line holding it differs.
struct phantom_rig {
    // The order matters: the settings are in place before the control is made, and the reference
    // is reset before the insertion, which leaves the inserted X as the only difference. With
    // "alpha\nbeta\ngamma\n" and edit 7, the second line becomes "bXeta".
    phantom_rig(std::u32string const& reference, int64_t edit) : commands(reference) {
        commands.view->rebuild_renderer();
        settings& own = *commands.view->get_settings();
        // What the old text must not take over from the main view.
        own.set("line_numbers", value::make_bool(true));
        own.set("draw_centered", value::make_bool(true));
        own.set("highlight_line", value::make_bool(true));
        own.notify_changed();
        commands.buffer->reset_reference_document();
        control = SP<tandril_text_control>(new tandril_text_control(commands.view, TextServicesContext{}));
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        commands.buffer->insert(edit, U"X", true, false);
        // An empty selection at the edit puts the caret on the changed line, where the tests run
        // toggle_inline_diff.
        commands.view->edit_selection() = SelectionSet(SelectionRegion(edit, edit));
        layout();
    }

    // Tests call this after a command or a viewport change and before they look at the wrappers.
    void layout() { control->layout_if_needed(); }
    bool run(char const* name) { return control->run_command(name, value(), nullptr); }
    std::string text() const { return commands.text(); }

    // The one wrapper's phantom control; null unless exactly one shows.
    phantom_text_control* shown() const {
        auto const& wrappers = control->phantom_wrappers();
        if (wrappers.size() != 1) return nullptr;
        // Content of another type gives null too, so a non-null result vouches for both the count
        // and the type.
        return dynamic_cast<phantom_text_control*>(wrappers.begin()->second->content());
    }

    // Declared first, so the maker is installed before the view and control are built and is
    // removed only after they are destroyed.
    installed_renderer renderer;
    command_testing::command_rig commands;
    SP<tandril_text_control> control;
};

TEST(text_control_phantoms, toggling_the_inline_diff_shows_the_old_lines_read_only_without_gutter_or_highlights) {
    phantom_rig rig(U"alpha\nbeta\ngamma\n", 7);
    ASSERT_EQ(rig.text(), "alpha\nbXeta\ngamma\n");
    ASSERT_TRUE(rig.run("toggle_inline_diff"));
    rig.layout();
    phantom_text_control* const old = rig.shown();
    ASSERT_NE(old, nullptr);
    // The old line comes without its line break.
    EXPECT_EQ(old->text(), "beta");
    TextBufferView const& view = *old->current_view();
    EXPECT_FALSE(view.style.gutter);
    EXPECT_FALSE(view.style.line_numbers);
    EXPECT_FALSE(view.style.draw_centered);
    EXPECT_FALSE(view.style.highlight_line);
    EXPECT_EQ(view.style.margin, 0);
    // The main view keeps its own.
    EXPECT_TRUE(rig.commands.view->style.line_numbers);

    // Typing into the old text changes nothing.
    old->run_command("insert", test_support::json(R"({"characters": "zz"})"), nullptr);
    old->run_command("delete_word", test_support::json("null"), nullptr);
    EXPECT_EQ(old->text(), "beta");
}

TEST(text_control_phantoms, the_phantom_s_commands_act_on_the_main_buffer_s_hunk) {
    phantom_rig rig(U"alpha\nbeta\ngamma\n", 7);
    ASSERT_TRUE(rig.run("toggle_inline_diff"));
    rig.layout();
    phantom_text_control* const old = rig.shown();
    ASSERT_NE(old, nullptr);
    // The command is looked up on the phantom's control, but its effect is checked on the main
    // buffer's regions.
    command* const hide = old->find_command("toggle_inline_diff");
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(hide->caption(value()), "Hide Diff Hunk");
    hide->run(value(), nullptr);
    EXPECT_TRUE(rig.commands.buffer->inline_diff_regions().empty());
    rig.layout();
    EXPECT_TRUE(rig.control->phantom_wrappers().empty());

    // The earlier pointer came from a wrapper that is now gone, so from here on the phantom's
    // control is fetched afresh.
    ASSERT_TRUE(rig.run("toggle_inline_diff"));
    rig.layout();
    ASSERT_NE(rig.shown(), nullptr);
    ASSERT_TRUE(rig.shown()->run_command("revert_hunk", value(), nullptr));
    EXPECT_EQ(rig.text(), "alpha\nbeta\ngamma\n");
}

TEST(text_control_phantoms, reverting_one_hunk_leaves_the_others) {
    // Two changed lines far apart make two hunks.
    phantom_rig rig(numbered_lines(20), 1);
    rig.commands.buffer->insert(60, U"Y", true, false);
    std::string const changed = rig.text();
    ASSERT_TRUE(rig.run("toggle_inline_diff"));
    rig.layout();
    ASSERT_NE(rig.shown(), nullptr);
    ASSERT_TRUE(rig.shown()->run_command("revert_hunk", value(), nullptr));
    std::string expected = changed;
    // Only the X at offset 1 goes; the Y must survive the revert.
    expected.erase(1, 1);
    EXPECT_EQ(rig.text(), expected);
}

TEST(text_control_phantoms, scrolling_the_phantom_out_drops_its_wrapper_and_back_makes_a_new_control) {
    phantom_rig rig(numbered_lines(200), 1);
    ASSERT_TRUE(rig.run("toggle_inline_diff"));
    rig.layout();
    control const* const first = rig.shown();
    ASSERT_NE(first, nullptr);
    // Holding a reference keeps the control alive after its wrapper is dropped. That lets its
    // parent be read, and it keeps the address from being reused, so the later comparison with the
    // new control means something.
    SP<control> kept(const_cast<control*>(first));

    rig.control->set_viewport({0, 1500, 400, 1700});
    rig.layout();
    EXPECT_TRUE(rig.control->phantom_wrappers().empty());
    // The wrapper went, and its control with it.
    EXPECT_EQ(kept->parent(), nullptr);

    rig.control->set_viewport({0, 0, 400, 200});
    rig.layout();
    ASSERT_NE(rig.shown(), nullptr);
    EXPECT_NE(rig.shown(), kept.get());
}

TEST(text_control_phantoms, staying_in_view_keeps_the_control) {
    phantom_rig rig(numbered_lines(200), 30);
    ASSERT_TRUE(rig.run("toggle_inline_diff"));
    rig.layout();
    control const* const first = rig.shown();
    ASSERT_NE(first, nullptr);
    rig.control->set_viewport({0, 10, 400, 210});
    rig.layout();
    EXPECT_EQ(rig.shown(), first);
}

TEST(text_control_phantoms, the_phantom_spans_the_wrap_width_with_word_wrap_and_the_control_without) {
    struct row {
        bool wrap;
    };
    for (row const r : {row{false}, row{true}}) {
        SCOPED_TRACE(r.wrap);
        phantom_rig rig(U"alpha\nbeta\ngamma\n", 7);
        rig.commands.view->get_settings()->set("word_wrap", value::make_bool(r.wrap));
        // Set in both cases, so that word_wrap alone decides whether the wrap width limits the
        // phantom.
        rig.commands.view->get_settings()->set("wrap_width", value::make_int(120));
        rig.commands.view->get_settings()->notify_changed();
        rig.layout();
        ASSERT_TRUE(rig.run("toggle_inline_diff"));
        rig.layout();
        ASSERT_EQ(rig.control->phantom_wrappers().size(), 1u);
        rect const box = rig.control->phantom_wrappers().begin()->second->frame();
        // Both cases start at the text's left edge; they differ in whether the width is fixed or
        // the box runs on to the control's right edge at 400.
        EXPECT_EQ(box.x0, rig.control->text_left_edge());
        if (r.wrap)
            EXPECT_EQ(box.x1 - box.x0, rig.commands.view->effective_layout_width());
        else
            EXPECT_EQ(box.x1, 400);
        EXPECT_GT(box.y1, box.y0);
        // The wrapper's control fills it.
        rect const inner = rig.shown()->frame();
        EXPECT_EQ(inner.x1 - inner.x0, box.x1 - box.x0);
    }
}

TEST(text_control_phantoms, the_size_cache_keeps_four_widths_and_replaces_the_oldest) {
    phantom_rig rig(U"alpha\nbeta\ngamma\n", 7);
    SP<inline_diff_phantom> phantom =
        make_inline_diff_phantom(*rig.commands.buffer, TextServicesContext{}, 11, plain_old_text(U"beta"));
    auto const at_100 = phantom->measure(nullptr, 100, 0);
    EXPECT_EQ(phantom->measure(nullptr, 100, 0), at_100);
    EXPECT_EQ(phantom->layouts(), 1);
    // The four characters of "beta" give a width of 33, not the 100 offered: the first value
    // follows the text.
    EXPECT_EQ(at_100.first, 1 + 4 * 8);
    EXPECT_GT(at_100.second, 0);
    for (double width : {200, 300, 400}) phantom->measure(nullptr, width, 0);
    EXPECT_EQ(phantom->layouts(), 4);
    // This hit adds no layout, and it does not renew the entry either: width 500 still evicts 100,
    // the first one stored, although 100 was the last one asked for. The four remaining widths
    // then hit, which holds the count at 5, and asking for 100 again makes it 6.
    phantom->measure(nullptr, 100, 0);
    EXPECT_EQ(phantom->layouts(), 4);
    // A fifth width takes the place of the oldest, 100.
    phantom->measure(nullptr, 500, 0);
    for (double width : {200, 300, 400, 500}) phantom->measure(nullptr, width, 0);
    EXPECT_EQ(phantom->layouts(), 5);
    EXPECT_EQ(phantom->measure(nullptr, 100, 0), at_100);
    EXPECT_EQ(phantom->layouts(), 6);
}

}  // namespace

namespace {

// The control and its children drawn into a surface that starts as one of
// two patterns, as a window paints them; the control's pixels.
std::vector<uint32_t> frame_over(tandril_text_control& control, uint32_t seed) {
    pixel_surface surface(400, 200);
    pixel_buffer pixels;
    surface.context()->get_pixel_buffer(&pixels);
    // The unsigned product wraps and the alpha is forced to opaque. The two seeds used below give
    // the same colour only at i = 0, so unpainted areas differ between the two frames.
    for (int i = 0; i < 400 * 200; ++i) pixels.pixels[i] = 0xFF000000u | (static_cast<uint32_t>(i) * seed);
    draw_control(surface.context(), &control, rect{0, 0, 400, 200});
    std::vector<uint32_t> out;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 400; ++x) out.push_back(surface.at(x, y));
    return out;
}

}  // namespace

TEST(text_control_phantoms, the_control_leaves_the_phantom_s_box_to_it_only_when_its_background_is_opaque) {
    phantom_rig rig(numbered_lines(30), 12);
    ASSERT_TRUE(rig.run("toggle_inline_diff"));
    rig.layout();
    phantom_text_control* const old = rig.shown();
    ASSERT_NE(old, nullptr);
    for (uint32_t const alpha : {0xFFu, 0x80u}) {
        SCOPED_TRACE("background alpha " + std::to_string(alpha));
        // Both views are changed because each has its own style. The cast gives the list a single
        // element type.
        for (tandril_text_control* c : {rig.control.get(), static_cast<tandril_text_control*>(old)}) {
            ViewStyle& style = c->current_view()->style;
            style.globals.background = color::from_rgba32((alpha << 24) | 0x00D0E0F0u);
            // The gutter has a colour of its own, so it is given the same alpha as the background.
            style.globals.gutter = style.globals.background;
        }
        rect box;
        EXPECT_EQ(old->fills_opaquely(&box), alpha == 0xFF);
        // Every pixel is drawn over with opaque colour whatever lay below,
        // or the translucent background shows it.
        bool const same = frame_over(*rig.control, 2654435761u) == frame_over(*rig.control, 40503u);
        // At alpha 0xFF the frames can match only if the phantom paints whatever the main control
        // leaves to it; at 0x80 the two patterns must still show.
        EXPECT_EQ(same, alpha == 0xFF);
    }
}
