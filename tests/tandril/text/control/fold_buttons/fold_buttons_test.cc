// The gutter's fold buttons on a stepped clock: a slow pointer shows them
// at once, a fast one after a rest of 1/30 s, leaving fades them out over
// 0.18 s on the smoothstep curve; a click folds and unfolds, an unknown
// region end is looked up, an update that moves nothing makes no
// controls, and the built-in base theme draws them as arrows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "core/init_core.h"
#include "core/settings.h"
#include "tandril/text/control/fold_buttons/fold_button_animation.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/view/layout_token_renderer.h"
#include "tandril/text/syntax/syntax_loader.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/view_folds.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/settable_clock.h"
#include "tests/tandril/text/syntax/preferences_files.h"
#include "tests/tandril/text/view/fixed_font_factory.h"
#include "tests/ui/theme/held_texture_reads.h"
#include "tests/ui/theme/theme_files.h"
#include "ui/control/ui_clock.h"

namespace {

// Shared by every rig, because the clock hook takes a plain function that can carry no state. Each
// fold_rig sets it back to 10, and the times in the tests count from there.
settable_clock test_clock;
double test_clock_now() { return test_clock.now(); }

// Lines 0, 3 and 6 begin indented blocks.
std::u32string const blocks = U"one\n    a\n    b\ntwo\n    c\n    d\nthree\n    e\n";

// The editor's renderer, which marks folded lines.
struct installed_renderer {
    // Ties the global renderer hook to a lifetime, so that a test does not leave it installed for
    // the next one.
    installed_renderer() { install_text_token_renderer(); }
    ~installed_renderer() { set_token_renderer_maker(nullptr); }
};

struct fold_rig {
    explicit fold_rig(std::u32string const& text = blocks) {
        init_core();
        set_ui_clock(test_clock_now);
        test_clock.set(10);
        store = files.make_store();
        buffer = SP<TextBuffer>(new TextBuffer(SP<settings>(new settings), &loader, nullptr, store.get(), nullptr));
        buffer->insert(0, text, true, true);
        buffer->set_syntax(loader.get_syntax(preferences_testing::demo_syntax_path));
        view = buffer->create_view(&fonts, true);
        view->get_settings()->set("font_face", value("Fixed"));
        view->get_settings()->set("word_wrap", value::make_bool(false));
        // The settings set above take effect through this notice. A fixed font without wrapping
        // keeps the layout predictable.
        view->get_settings()->notify_changed();
        control = SP<tandril_text_control>(new tandril_text_control(view, TextServicesContext{}));
        control->set_frame({0, 0, 400, 200});
        control->set_viewport({0, 0, 400, 200});
        window.attach_root(control.get());
    }
    // The window is the last member and so is destroyed before the control. Both links are cut
    // here first, so that neither side keeps a pointer to the other while the members go.
    ~fold_rig() {
        window.root = nullptr;
        control->set_window(nullptr);
        set_ui_clock(nullptr);
    }
    // A motion at x on the first line with the given speed along x.
    void move(double x, double speed) { control->hover_gutter({x, 2}, {speed, 0}); }
    // Half way to the text's left edge is inside the gutter, whatever the width of its columns;
    // text_x lies 20 past that edge, over the text.
    double gutter_x() const { return control->text_left_edge() / 2; }
    double text_x() const { return control->text_left_edge() + 20; }
    bool animating() const { return control->find_animation(fold_button_animation::animation_kind()) != nullptr; }
    // Steps the running fade as the window would.
    void step(double at) {
        // The clock and the argument must agree, because a later move() reads its time from the
        // clock.
        test_clock.set(at);
        control->update_fold_fade(at);
    }
    // Returns -1 when there are no buttons, which keeps that apart from buttons that exist at
    // opacity 0 while the wait runs. Only the first button is looked at.
    float opacity() const {
        auto const& buttons = control->fold_buttons();
        return buttons.empty() ? -1.0f : buttons[0]->opacity();
    }

    // Declared first so that it is destroyed last, after the view and control that may use the
    // renderer.
    installed_renderer installed;
    preferences_testing::preferences_files files;
    std::unique_ptr<MetaInfoStore> store;
    SyntaxLoader loader{&files.loader};
    fixed_font_factory fonts;
    SP<TextBuffer> buffer;
    SP<TextBufferView> view;
    SP<tandril_text_control> control;
    fake_window window;
};

std::vector<int64_t> button_starts(tandril_text_control const& control) {
    std::vector<int64_t> starts;
    for (auto const& b : control.fold_buttons()) starts.push_back(b->region().a);
    return starts;
}

TEST(fold_buttons, a_slow_pointer_shows_them_at_once_and_a_fast_one_after_a_rest) {
    struct motion_case {
        double speed;
        int32_t state;
        float opacity;
    };
    // NaN and zero carry no speed, so they wait like fast motion.
    std::vector<motion_case> const cases{{30, tandril_text_control::fold_fade_shown, 1},
                                         {74.9, tandril_text_control::fold_fade_shown, 1},
                                         {75, tandril_text_control::fold_fade_waiting, 0},
                                         {400, tandril_text_control::fold_fade_waiting, 0},
                                         {0, tandril_text_control::fold_fade_waiting, 0},
                                         {std::nan(""), tandril_text_control::fold_fade_waiting, 0}};
    // The limit lies at 75, which itself counts as fast. Each case gets a new rig, since the fade
    // state would carry over from one motion to the next.
    for (motion_case const& c : cases) {
        fold_rig rig;
        rig.move(rig.gutter_x(), c.speed);
        EXPECT_EQ(rig.control->fold_fade_state(), c.state) << c.speed;
        EXPECT_EQ(rig.opacity(), c.opacity) << c.speed;
        // An animation runs only while there is a rest to time; buttons shown at once need none.
        EXPECT_EQ(rig.animating(), c.state == tandril_text_control::fold_fade_waiting) << c.speed;
    }
    // Without any motion there are no buttons at all, not even transparent ones.
    EXPECT_EQ(button_starts(*fold_rig().control), std::vector<int64_t>{});
    fold_rig rig;
    rig.move(rig.gutter_x(), 30);
    // A foldable region starts at the end of its heading line, after "one", "two" and "three",
    // which are points 3, 19 and 37.
    std::vector<int64_t> const expected{rig.buffer->text_point(0, 3, true), rig.buffer->text_point(3, 3, true),
                                        rig.buffer->text_point(6, 5, true)};
    EXPECT_EQ(button_starts(*rig.control), expected);
}

TEST(fold_buttons, fast_motion_waits_for_a_thirtieth_of_rest) {
    fold_rig rig;
    rig.move(rig.gutter_x(), 500);
    rig.step(10 + 0.02);
    // Moving again renews the wait.
    rig.move(rig.gutter_x(), 500);
    // This is 0.045 s after the first motion, longer than 1/30 s, but only 0.025 s after the
    // second. Still waiting here proves that the second motion restarted the wait.
    rig.step(10 + 0.045);
    EXPECT_EQ(rig.control->fold_fade_state(), tandril_text_control::fold_fade_waiting);
    EXPECT_EQ(rig.opacity(), 0);
    // The renewed wait began at 10.02 and so ends near 10.0533; the extra millisecond steps just
    // past it.
    rig.step(10 + 0.02 + 1.0 / 30 + 0.001);
    EXPECT_EQ(rig.control->fold_fade_state(), tandril_text_control::fold_fade_shown);
    EXPECT_EQ(rig.opacity(), 1);
    // Leaving before the rest is over shows nothing.
    fold_rig early;
    // Building this second rig put the shared clock back to 10, so the first rig must not be
    // stepped or checked from here on.
    early.move(early.gutter_x(), 500);
    early.move(early.text_x(), 500);
    // Buttons that never became visible go straight to hidden, with no fade out.
    EXPECT_EQ(early.control->fold_fade_state(), tandril_text_control::fold_fade_hidden);
}

TEST(fold_buttons, leaving_fades_them_on_the_smoothstep_curve) {
    // Moving over the text and leaving the control altogether must start the same fade.
    for (bool by_leaving_the_control : {false, true}) {
        fold_rig rig;
        rig.move(rig.gutter_x(), 30);
        if (by_leaving_the_control) {
            rig.control->on_hover_leave();
        } else {
            rig.move(rig.text_x(), 30);
        }
        EXPECT_EQ(rig.control->fold_fade_state(), tandril_text_control::fold_fade_out);
        EXPECT_TRUE(rig.animating());
        for (double t : {0.0, 0.03, 0.09, 0.15, 0.179}) {
            rig.step(10 + t);
            // The remaining share of the fade, from 1 down to 0. At 0.09 s it is 0.5 and the curve
            // gives 0.25 * 2 = 0.5; at 0.03 s it is 0.833 and the opacity is about 0.926.
            double const d = 1 - t / 0.18;
            EXPECT_NEAR(rig.opacity(), d * d * (3 - 2 * d), 1e-6) << t;
        }
        // At 10.2 the 0.18 s are over, and false tells the caller that the fade needs no more
        // steps.
        EXPECT_FALSE(rig.control->update_fold_fade(10.2));
        EXPECT_EQ(rig.control->fold_fade_state(), tandril_text_control::fold_fade_hidden);
        // The next update removes them.
        rig.control->update_gutter_controls();
        EXPECT_TRUE(rig.control->fold_buttons().empty());
    }
}

TEST(fold_buttons, without_fading_they_stay_at_full_opacity) {
    fold_rig rig;
    rig.view->get_settings()->set("fade_fold_buttons", value::make_bool(false));
    rig.view->get_settings()->notify_changed();
    // The pointer has not moved in this test: with fading off, an update alone creates all three
    // buttons.
    rig.control->update_gutter_controls();
    EXPECT_EQ(rig.control->fold_buttons().size(), 3u);
    EXPECT_EQ(rig.opacity(), 1);
    rig.view->get_settings()->set("fold_buttons", value::make_bool(false));
    rig.view->get_settings()->notify_changed();
    rig.control->update_gutter_controls();
    EXPECT_TRUE(rig.control->fold_buttons().empty());
}

TEST(fold_buttons, a_click_folds_and_unfolds_and_an_unchanged_update_keeps_the_controls) {
    fold_rig rig;
    rig.move(rig.gutter_x(), 30);
    // Copies the list, and its owning pointers keep the old controls alive. A new control can then
    // not reuse an old address, so the pointer comparisons below mean identity.
    auto const first = rig.control->fold_buttons();
    ASSERT_EQ(first.size(), 3u);
    rig.control->update_gutter_controls();
    auto const again = rig.control->fold_buttons();
    ASSERT_EQ(again.size(), 3u);
    for (size_t i = 0; i < first.size(); ++i) EXPECT_EQ(again[i].get(), first[i].get()) << i;

    SP<fold_button_control> const second = first[1];
    EXPECT_TRUE(second->expanded());
    second->click();
    // The fold runs from the end of "two" into row 5, so both indented lines below the heading are
    // hidden and the heading stays.
    SelectionRegion const folded{rig.buffer->text_point(3, 3, true), rig.buffer->text_point(5, 9, true)};
    EXPECT_TRUE(is_folded(*rig.view, folded));
    rig.control->update_gutter_controls();
    auto const after = rig.control->fold_buttons();
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].get(), first[0].get());
    // The clicked button did not move, so its control is kept and only its expanded state changes.
    EXPECT_EQ(after[1].get(), first[1].get());
    EXPECT_FALSE(after[1]->expanded());
    // The third line moved up two rows: a new control stands there.
    EXPECT_NE(after[2].get(), first[2].get());
    // The same button now unfolds: what a click does depends on whether its region is folded at
    // the time.
    after[1]->click();
    EXPECT_FALSE(is_folded(*rig.view, folded));
}

TEST(fold_buttons, an_unknown_end_is_asked_of_the_view) {
    fold_rig rig;
    int64_t const start = rig.buffer->text_point(0, 3, true);
    // An end of -1 stands for an unknown one. The click has to find it from the start alone, here
    // down to row 2, the last line of the first block.
    fold_button_control open_ended(rig.view, {start, -1}, false);
    open_ended.click();
    EXPECT_TRUE(is_folded(*rig.view, {start, rig.buffer->text_point(2, 9, true)}));
    // Where no region begins the click does nothing.
    fold_button_control nowhere(rig.view, {1, -1}, false);
    // Still holds the fold made above, so the comparison would notice a fold that was lost as well
    // as one that was added.
    SelectionSet const before = folded_regions(*rig.view);
    nowhere.click();
    EXPECT_EQ(folded_regions(*rig.view), before);
}

TEST(fold_buttons, the_base_theme_sizes_them_and_points_the_arrow_by_the_fold) {
    // Texture reads wait until finish_all() lets them through, which happens before the theme is
    // set. This and the theme files are declared ahead of the rig and so outlive the control that
    // uses them.
    held_texture_reads reads;
    theme_files files;
    fold_rig rig;
    SP<loaded_theme> const theme = files.load("None.corvane-theme");
    reads.finish_all();
    rig.control->set_theme(theme.get());
    rig.move(rig.gutter_x(), 30);
    auto const buttons = rig.control->fold_buttons();
    ASSERT_EQ(buttons.size(), 3u);
    std::string const common = "res://Packages/Theme - Default/common/";
    // The path of the texture in a button's first layer identifies the arrow without comparing
    // pixels.
    auto const image = [&](fold_button_control const& b) { return reads.loader.path(b.layer(0).texture()); };
    double const h = rig.view->style.fonts.regular->size;
    for (SP<fold_button_control> const& b : buttons) {
        rect const f = b->frame();
        EXPECT_EQ(f.x1 - f.x0, 10);
        EXPECT_EQ(f.y1 - f.y0, 10);
        EXPECT_EQ(image(*b), common + "fold_button_open.png");
    }
    // Centred on the first line, right of the line numbers' column less 4.
    rect const first = buttons[0]->frame();
    // The spare height is halved and rounded down to a whole pixel; a height of 15, for example,
    // would give 2.
    EXPECT_EQ(first.y0, std::floor((h - 10) / 2));
    EXPECT_EQ(first.x0, rig.view->line_number_column_width() - 4);
    buttons[0]->click();
    // The picture is checked after an update, which passes the changed fold state on to the
    // buttons.
    rig.control->update_gutter_controls();
    EXPECT_EQ(image(*rig.control->fold_buttons()[0]), common + "fold_button_closed.png");
}

}  // namespace
