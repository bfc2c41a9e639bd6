// Label measuring, drawing, fading, opacity and text changes; the bordered
// and header labels; the progress bar's gauge; the rectangle scaling of
// theme lengths.

#include <gtest/gtest.h>

#include <cmath>

#include "render/font_entry.h"
#include "render/ui_scale.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/pixel_surface.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "tests/support/toolkit/test_theme.h"
#include "tests/ui/support/size_watching_parent.h"
#include "ui/label/header_label_control.h"
#include "ui/label/label_with_border_control.h"
#include "ui/label/scale_rect.h"
#include "ui/progress/progress_bar_control.h"

namespace {

// Fixture for the tests that measure or draw real text, whose sizes depend on the fonts. Tests
// that only handle strings or frames use plain TEST and register a theme class themselves if they
// need one.
struct label_fonts_threads : ::testing::Test {
    void SetUp() override {
        SKIP_WITHOUT_PINNED_FONTS();
        ensure_theme_class(&label_with_border_control_class);
        ensure_theme_class(&header_label_control_class);
    }
};

// The available size is passed as 0 by 0, yet text still measures wider than zero, so the answer
// is the natural size of the label and not one cut to the room offered.
vec2 measured(label_control& label) { return label.size_constraints(0, 0).preferred; }

// The expected height comes from the font and not from the glyphs: ascent plus descent, rounded up
// once as a sum. Empty and filled labels must agree on it, so a label keeps its height when its
// text is cleared.
TEST_F(label_fonts_threads, an_empty_label_is_zero_wide_with_the_line_height) {
    SP<label_control> empty(new label_control(""));
    SP<label_control> text(new label_control("Ag"));
    font_entry* f = empty->writable_font().font();
    ASSERT_NE(f, nullptr);
    float ascent = 0, descent = 0;
    f->get_metrics(&ascent, &descent);
    vec2 const size = measured(*empty);
    EXPECT_EQ(size.x, 0);
    EXPECT_EQ(size.y, std::ceil(ascent + descent));
    EXPECT_EQ(measured(*text).y, size.y);
    EXPECT_GT(measured(*text).x, 0);
}

// On each axis the size grows by the offset less one, and never by less than zero: 3 adds 2, 5
// adds 4, while 1, 0 and -2 add nothing. The flag for drawing outside the frame follows another
// rule and is set for every offset other than zero, so {1, 1} sets it without changing the size.
TEST_F(label_fonts_threads, a_shadow_adds_its_offset_less_one_on_positive_axes) {
    struct shadow_case {
        vec2 offset;
        vec2 added;
    };
    shadow_case const cases[] = {{{1, 1}, {0, 0}}, {{3, 2}, {2, 1}}, {{-2, 0}, {0, 0}}, {{0, 5}, {0, 4}}};
    SP<label_control> plain(new label_control("shadowed"));
    vec2 const base = measured(*plain);
    for (shadow_case const& k : cases) {
        SP<label_control> label(new label_control("shadowed"));
        label->set_shadow_offset(k.offset);
        vec2 const size = measured(*label);
        EXPECT_EQ(size.x - base.x, k.added.x) << k.offset.x << "," << k.offset.y;
        EXPECT_EQ(size.y - base.y, k.added.y) << k.offset.x << "," << k.offset.y;
        EXPECT_EQ(label->draws_outside_frame(), !(k.offset == vec2{0, 0}));
    }
}

// The darkest ink of black text on white in one pixel column.
uint32_t column_alpha(pixel_surface const& s, int x) {
    uint32_t most = 0;
    // The low byte is one colour channel. White gives 255 - 255 = 0 and black gives 255 - 0 = 255,
    // so the result reads as coverage.
    for (int y = 0; y < s.height; ++y) most = std::max(most, 255 - (s.at(x, y) & 0xff));
    return most;
}

// The white fill has to come first and cover the whole surface, because column_alpha takes any
// darkness it finds as ink.
void draw_on_white(label_control& label, pixel_surface* s) {
    s->context()->fill_rect(rect_style(0xffffffffu), {0, 0, double(s->width), double(s->height)});
    label.draw(s->context(), label.bounds());
}

// The text is far wider than the 80 pixel frame, so it has to be cut. With the fade on, columns 0
// to 71 must match the plain cut exactly and only 72 to 79 may be lighter.
TEST_F(label_fonts_threads, a_faded_label_fades_out_over_its_last_eight_pixels) {
    SP<label_control> label(new label_control("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    label->set_faded(true);
    label->set_frame({0, 0, 80, 20});
    pixel_surface faded(80, 20);
    draw_on_white(*label, &faded);
    // The same label is drawn again without the fade, so the two surfaces differ in nothing else
    // and can be compared column by column.
    label->set_faded(false);
    pixel_surface cut(80, 20);
    draw_on_white(*label, &cut);

    for (int x = 0; x < 72; ++x) EXPECT_EQ(column_alpha(faded, x), column_alpha(cut, x)) << "column " << x;
    int dimmed = 0;
    for (int x = 72; x < 80; ++x) {
        EXPECT_LE(column_alpha(faded, x), column_alpha(cut, x)) << "column " << x;
        // A column counts as dimmed only when it is more than 8 levels lighter. Half of the eight
        // columns is enough, since a column with little or no ink in the plain drawing has nothing
        // to lose.
        if (column_alpha(faded, x) + 8 < column_alpha(cut, x)) ++dimmed;
    }
    EXPECT_GE(dimmed, 4) << "the band fades";
    // Column 79 is the last one, and there less than a quarter of full ink may remain.
    EXPECT_LT(column_alpha(faded, 79), 64u);
}

// Records the fade band of every faded glyph call.
class fade_recorder : public recording_render_context {
public:
    // The call is kept here and not passed on to the base class, so faded text shows up in bands
    // while plain text still lands in the inherited log.
    void draw_glyphs_faded(font_entry*, uint32_t, glyph_run const*, uint32_t flags, double x, double, float from,
                           float to) override {
        bands.push_back({flags, x, from, to});
    }
    struct band {
        uint32_t flags;
        double x;
        float from, to;
    };
    std::vector<band> bands;
};

// Three cases: a frame too narrow for the whole band, a fade width smaller than the frame together
// with a shadow, and a text that fits and needs no fade.
TEST_F(label_fonts_threads, the_fade_never_starts_left_of_the_minimum_and_the_shadow_fades_with_the_text) {
    SP<label_control> label(new label_control("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM"));
    label->set_faded(true);
    label->set_frame({0, 0, 10, 20});
    fade_recorder narrow;
    label->draw(&narrow, label->bounds());
    ASSERT_EQ(narrow.bands.size(), 1u);
    // Eight pixels back from the right edge would be 10 - 8 = 2, which is left of the minimum, so
    // the band starts at 5 and is only five pixels wide.
    EXPECT_EQ(narrow.bands[0].from, 5) << "the default minimum fade start";
    EXPECT_EQ(narrow.bands[0].to, 10);

    label->set_frame({0, 0, 100, 20});
    // With a fade width of 60 the band ends at 60 and not at the frame edge at 100, so it runs
    // from 60 - 8 = 52 to 60.
    label->set_fade_width(60);
    label->set_shadow_offset({3, 1});
    fade_recorder shadowed;
    label->draw(&shadowed, label->bounds());
    ASSERT_EQ(shadowed.bands.size(), 2u);
    EXPECT_EQ(shadowed.bands[0].flags, 1u);
    // from and to are relative to the x of the glyph call. The shadow is drawn at a shifted x, so
    // x is added before comparing, and both layers must fade over the same pixels, 52 to 60. The
    // shadow comes first, with flags 1, and the text is drawn over it.
    EXPECT_EQ(shadowed.bands[0].x + shadowed.bands[0].from, 52);
    EXPECT_EQ(shadowed.bands[0].x + shadowed.bands[0].to, 60);
    EXPECT_EQ(shadowed.bands[1].flags, 0u);
    EXPECT_EQ(shadowed.bands[1].from, 52);
    EXPECT_EQ(shadowed.bands[1].to, 60);

    SP<label_control> fits(new label_control("i"));
    fits->set_faded(true);
    fits->set_frame({0, 0, 100, 20});
    fade_recorder whole;
    fits->draw(&whole, fits->bounds());
    EXPECT_TRUE(whole.bands.empty());
    // The text went through the ordinary glyph call, which the base class logs, so the empty bands
    // do not mean that nothing was drawn.
    EXPECT_EQ(whole.lines_starting("glyphs").size(), 1u);
}

// The theme supplies both an opacity out of range, 1.5, which must read back as 1, and a black
// text colour with alpha 200 that the drawing part relies on.
TEST_F(label_fonts_threads, opacity_is_clamped_and_zero_draws_nothing) {
    SP<test_theme> t(new test_theme({{"label_control", 0, "opacity", value::make_double(1.5)},
                                     {"label_control", 0, "fg", value(value_array{
                                                                   value::make_int(0), value::make_int(0),
                                                                   value::make_int(0), value::make_int(200)})}}));
    SP<label_control> label(new label_control("text"));
    label->set_theme(t.get());
    EXPECT_EQ(label->opacity(), 1.0f);

    label->set_opacity(0.5f);
    recording_render_context half;
    label->draw(&half, label->bounds());
    ASSERT_EQ(half.log.size(), 1u);
    // Alpha 200 times opacity 0.5 gives 100. It sits in the top byte, and the other channels are
    // 0, so the logged colour is 100 shifted left by 24.
    EXPECT_EQ(half.log[0], "glyphs " + std::to_string(100u << 24) + " 0 0");

    label->set_opacity(0);
    recording_render_context none;
    label->draw(&none, label->bounds());
    // At zero opacity the label must skip the glyph call altogether, not issue one with a fully
    // transparent colour.
    EXPECT_TRUE(none.log.empty());
    label->set_opacity(std::nanf(""));
    EXPECT_EQ(label->opacity(), 0.0f);
}

TEST_F(label_fonts_threads, the_same_text_does_nothing_and_a_new_one_tells_the_parent) {
    fake_window w;
    SP<size_watching_parent> parent(new size_watching_parent);
    parent->set_frame({0, 0, 200, 50});
    w.attach_root(parent.get());
    SP<label_control> label(new label_control("same"));
    parent->add_child(label.get());
    label->set_frame({0, 0, 100, 20});
    // Attaching and framing the label may have recorded repaints, so they are dropped here. The
    // notices of the parent are not cleared, so the first check on them also covers the setup.
    w.invalidations.clear();

    label->set_text("same");
    EXPECT_TRUE(parent->notices.empty());
    EXPECT_TRUE(w.invalidations.empty());

    label->set_text("other");
    EXPECT_EQ(parent->notices, (std::vector<control*>{label.get()}));
    EXPECT_FALSE(w.invalidations.empty());
    EXPECT_EQ(label->text(), "other");
}

// The stream is declared outside the block and so outlives the label. Leaving the block drops the
// last reference shown here, and the label has to take its listener off the stream then; otherwise
// the final set would call into a destroyed object.
TEST_F(label_fonts_threads, a_bound_label_follows_its_stream_until_it_goes) {
    observable<std::string> status(std::string("ready"));
    {
        SP<label_control> label(new label_control(""));
        label->bind_text(&status);
        EXPECT_EQ(label->text(), "ready");
        status.set("saving", false);
        EXPECT_EQ(label->text(), "saving");
        EXPECT_EQ(status.listeners().items().size(), 1u);
    }
    EXPECT_TRUE(status.listeners().items().empty());
    status.set("after", false);
}

// A title puts the first letter of each word in upper case and the rest in lower case, so wORLD
// becomes World. Words start at the beginning or after a space: the hyphen in x-ray starts none.
// Double spaces survive, and the bytes of non-ASCII letters pass through unchanged.
TEST(HeaderLabel, cases_change_ascii_letters_only) {
    struct case_row {
        char const* source;
        header_case_t letter_case;
        char const* shown;
    };
    case_row const rows[] = {
        {"hello  wORLD", header_title, "Hello  World"},
        {"hello  wORLD", header_upper, "HELLO  WORLD"},
        {"hello  wORLD", header_lower, "hello  world"},
        {"\xc3\xa9t\xc3\xa9 x-ray", header_title, "\xc3\xa9t\xc3\xa9 X-ray"},
        {"", header_title, ""},
    };
    for (case_row const& r : rows) EXPECT_EQ(header_case_text(r.source, r.letter_case), r.shown) << r.source;
}

TEST(HeaderLabel, the_case_property_rederives_and_ignores_other_names) {
    ensure_theme_class(&header_label_control_class);
    SP<header_label_control> label(new header_label_control("two  wORDS"));
    // No case has been set yet, so this pins upper case as the default.
    EXPECT_EQ(label->text(), "TWO  WORDS");
    property* p = label->theme_class()->find_property(intern_name("case"));
    ASSERT_NE(p, nullptr);
    p->set(static_cast<control*>(label.get()), value("title"));
    EXPECT_EQ(label->text(), "Two  Words");
    // An unknown case name must leave both the shown text and the current case alone. The set_text
    // further down proves the second half, as its result is still in title case.
    p->set(static_cast<control*>(label.get()), value("sideways"));
    EXPECT_EQ(label->text(), "Two  Words");
    label->set_text("next one");
    EXPECT_EQ(label->text(), "Next One");
}

// Each notice to the parent stands for one colour changing between invisible and visible, judged
// by the alpha in its top byte. The count goes 1 for the border, stays 1 for a change between
// opaque colours, becomes 2 for the half transparent background and 4 once both are cleared.
TEST_F(label_fonts_threads, a_border_colour_becoming_visible_asks_for_measuring) {
    SP<size_watching_parent> parent(new size_watching_parent);
    SP<label_with_border_control> label(new label_with_border_control("boxed"));
    parent->add_child(label.get());
    vec2 const bare = measured(*label);

    label->set_border_color({0xff0000ffu});
    EXPECT_EQ(parent->notices.size(), 1u);
    vec2 const boxed = measured(*label);
    // The ten pixels are there on both axes, and they go away again once neither colour is
    // visible, as the last check shows.
    EXPECT_EQ(boxed.x - bare.x, 4 + 4 + 1 + 1) << "margins and border widths";
    EXPECT_EQ(boxed.y - bare.y, 10);

    label->set_border_color({0xff00ff00u});
    EXPECT_EQ(parent->notices.size(), 1u) << "opaque to opaque only repaints";
    label->set_background_color({0x80ffffffu});
    EXPECT_EQ(parent->notices.size(), 2u) << "each colour tells of its own alpha";
    label->set_border_color({0});
    label->set_background_color({0});
    EXPECT_EQ(parent->notices.size(), 4u);
    EXPECT_EQ(measured(*label), bare);
}

// Margins of 2 in a frame of 100 leave an inner span from 2 to 98, 96 wide. Progress 0.5 ends at 2
// + 48 = 50 and 0.01 at 2 + 0.96 = 2.96, not rounded to a pixel. Values above 1 stop at 98, while
// negative ones and NaN give an empty gauge at 2.
TEST(ProgressBar, the_gauge_spans_the_inner_width_times_the_progress) {
    struct gauge_case {
        float progress;
        double right;
    };
    gauge_case const cases[] = {{0.5f, 50}, {0.01f, 2.96}, {0, 2}, {1, 98}, {2, 98}, {-1, 2}, {std::nanf(""), 2}};
    for (gauge_case const& k : cases) {
        SP<progress_bar_control> bar(new progress_bar_control);
        bar->set_content_margin({2, 2, 2, 2});
        bar->set_frame({0, 0, 100, 10});
        bar->set_progress(k.progress);
        // The frame of the gauge is computed during layout, so it is read only after layout has
        // run with the margin, frame and progress in place.
        bar->layout_if_needed();
        rect const g = bar->gauge()->frame();
        EXPECT_EQ(g.x0, 2) << k.progress;
        // 0.01f is not exactly 0.01, so the edge is compared with a small tolerance.
        EXPECT_NEAR(g.x1, k.right, 1e-6) << k.progress;
        EXPECT_GE(g.x1, g.x0) << k.progress;
        EXPECT_EQ(g.y0, 2);
        EXPECT_EQ(g.y1, 8);
    }
}

TEST(ProgressBar, a_bound_bar_follows_its_stream) {
    observable<float> done(0.25f);
    SP<progress_bar_control> bar(new progress_bar_control);
    // Binding takes over the current value of the stream at once, before any change is sent.
    bar->bind_progress(&done);
    EXPECT_EQ(bar->progress(), 0.25f);
    done.set(0.75f, false);
    EXPECT_EQ(bar->progress(), 0.75f);
    EXPECT_TRUE(bar->needs_layout());
}

// Only exact halves go toward zero: 4.5 becomes 4 and -1.5 becomes -1. Other values go to the
// nearest whole number, so 3.75 becomes 4.
TEST(ScaleRect, rounds_halves_toward_zero) {
    struct scale_case {
        double scale;
        rect in, out;
    };
    scale_case const cases[] = {
        {1.0, {4, 4, 4, 4}, {4, 4, 4, 4}},
        {1.5, {1, 3, 5, -1}, {1, 4, 7, -1}},  // 1.5, 4.5, 7.5, -1.5
        {1.25, {2, 6, -2, 3}, {2, 7, -2, 4}},  // 2.5, 7.5, -2.5, 3.75
    };
    for (scale_case const& k : cases) {
        // The scale is shared state, so each case puts the previous one back. EXPECT_EQ does not
        // leave the loop on failure, so the reset runs then too.
        double const previous = set_ui_scale(k.scale);
        EXPECT_EQ(scale_rect(k.in), k.out) << k.scale;
        set_ui_scale(previous);
    }
}

}  // namespace
