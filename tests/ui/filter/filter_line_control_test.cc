// Annotation labels and the whole filter row: fitting an annotation into
// what the label leaves, the row's size with reserved annotation widths,
// aligned baselines, and where detail lines start.

#include "ui/filter/filter_line_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/font_entry.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "ui/rows/table_row.h"

namespace {

// The tests here compare widths in units of the letter M, so they too need the pinned fonts.
struct filter_line_fonts_threads : ::testing::Test {
    void SetUp() override {
        SKIP_WITHOUT_PINNED_FONTS();
        ensure_theme_class(&filter_label_control_class);
        ensure_theme_class(&faux_filter_label_control_class);
        ensure_theme_class(&manual_layout_container_control_class);
    }
};

// The width of "M" in the label's own font is the unit in which the annotation limits and gaps
// below are counted. It must be taken from the label under test, as another font gives another
// width.
double em(label_control& l) {
    static char const letter[] = "M";
    return l.writable_font().font()->text_width(letter, letter + 1);
}

// In a monospaced face each character is one em wide, so a fitted width divided by em gives the
// number of characters kept.
SP<faux_filter_label_control> mono_annotation(std::string const& text) {
    SP<faux_filter_label_control> a(new faux_filter_label_control(substring(text)));
    a->writable_font().set_face("Monospace");
    return a;
}

TEST_F(filter_line_fonts_threads, an_annotation_fits_whole_or_shows_its_text_as_a_tool_tip) {
    struct fit_case {
        std::string text;
        double max_chars;
        double width_in_ems;
        double fitted_in_ems;  // -1: the whole text
        bool tool_tip;
    };
    // Two limits compete, and the smaller one wins. Where 20 ems are on offer the character limit
    // decides; in the third case the limit of 10 characters is loose and 3.5 ems of room leave 3
    // whole characters.
    fit_case const cases[] = {
        {"abc", 10, 20, -1, false},
        {"abcd efgh", 5, 20, 4, true},    // five characters end in a space: four
        {"abcdefgh", 10, 3.5, 3, true},   // whole characters only
        {"ééé ééé", 4, 20, 3, true},      // clusters, a prefix ending in a space passed over
        {"abc", 10, 0, 0, false},         // no room at all
    };
    for (fit_case const& k : cases) {
        SP<faux_filter_label_control> a = mono_annotation(k.text);
        double const cw = em(*a);
        // The whole size is read before fitting, since the fit may shorten what the label shows.
        vec2 const whole = a->size_constraints(0, 0).preferred;
        vec2 const fit = a->fit_to_width(k.max_chars, k.width_in_ems * cw, 100);
        double const expected = k.fitted_in_ems < 0 ? whole.x : k.fitted_in_ems * cw;
        EXPECT_NEAR(fit.x, expected, 0.01) << k.text;
        // Without room the height drops to zero along with the width, and no tool tip is set
        // although the text is hidden.
        EXPECT_EQ(fit.y, k.width_in_ems > 0 ? whole.y : 0) << k.text;
        EXPECT_EQ(a->tool_tip(), k.tool_tip ? k.text : "") << k.text;
    }
}

TEST_F(filter_line_fonts_threads, a_proportional_annotation_is_cut_to_the_limit) {
    SP<faux_filter_label_control> a(new faux_filter_label_control("a proportional annotation"));
    double const cw = em(*a);
    // With a proportional font the result is exactly four ems, the limit itself, and not the width
    // of some whole-character prefix.
    EXPECT_EQ(a->fit_to_width(4, 100 * cw, 100).x, 4 * cw);
    EXPECT_EQ(a->tool_tip(), "a proportional annotation");
    // A later fit with enough room must clear the tool tip that the earlier cut left behind.
    a->fit_to_width(100, 100 * cw, 100);
    EXPECT_EQ(a->tool_tip(), "");
}

TEST_F(filter_line_fonts_threads, a_faux_label_takes_the_selected_colour_in_a_selected_row_and_hides_at_opacity_zero) {
    SP<faux_filter_label_control> a(new faux_filter_label_control("Ctrl+P"));
    a->set_fg({0xff112233});
    a->set_selected_fg({0xffaabbcc});
    SP<control> content(new control);
    content->add_child(a.get());
    a->set_row(content.get());
    SP<table_row> row(new table_row(nullptr, content.get()));
    auto colour_drawn = [&] {
        recording_render_context context;
        a->draw(&context, a->bounds());
        return context.lines_starting("glyphs");
    };
    EXPECT_EQ(colour_drawn(), (std::vector<std::string>{"glyphs " + std::to_string(0xff112233u) + " 0 0"}));
    row->add_attributes(attr_selected, false);
    EXPECT_EQ(colour_drawn(), (std::vector<std::string>{"glyphs " + std::to_string(0xffaabbccu) + " 0 0"}));
    a->set_fg_blend(true);
    // The text colour is opaque, so blending keeps its channels and takes only the alpha of the
    // blend colour: 0xffaabbcc over 0x80000000 gives 0x80aabbcc.
    a->blend_color = {0x80000000};
    EXPECT_EQ(colour_drawn(), (std::vector<std::string>{"glyphs " + std::to_string(0x80aabbccu) + " 0 0"}));
    a->set_opacity(0);
    // At opacity zero there must be no glyph call at all, not one with a transparent colour.
    EXPECT_TRUE(colour_drawn().empty());
}

// The test keeps its own references to the parts, so it can change them and read their frames
// after the row has laid them out.
struct row_parts {
    SP<filter_label_control> label{new filter_label_control(false, false)};
    SP<faux_filter_label_control> annotation{new faux_filter_label_control("")};
    SP<faux_filter_label_control> second{new faux_filter_label_control("second")};
    SP<faux_filter_label_control> detail{new faux_filter_label_control("a detail line")};
};

// A null leading label means a row without a leading column. The detail line is wrapped in a
// second SP from its raw pointer, which works because the reference count lives in the object
// itself.
SP<filter_line_control> row_of(row_parts& p, SP<label_control> leading = nullptr) {
    p.label->set_text("label text");
    return SP<filter_line_control>(new filter_line_control("kind", leading, "", p.label, p.annotation, p.second,
                                                           {SP<control>(p.detail.get())}));
}

TEST_F(filter_line_fonts_threads, an_empty_annotation_with_a_minimum_width_still_reserves_it) {
    row_parts p;
    p.second->set_max_chars(100);
    SP<filter_line_control> row = row_of(p);
    double const without = row->size_constraints(0, 0).preferred.x;
    p.annotation->set_min_chars(10);
    double const cw = em(*p.annotation);
    // The reserve is 10 characters plus a gap of 2 ems, 12 ems in all. With no text and no minimum
    // width the gap vanishes as well.
    EXPECT_NEAR(row->size_constraints(0, 0).preferred.x - without, 12 * cw, 0.01);

    // The spare 50 keeps the parts from being squeezed, so the shift measured below comes from the
    // reserve alone.
    double const width = without + 12 * cw + 50;
    row->set_frame({0, 0, width, 100});
    row->layout();
    double const second_right = p.second->frame().x1;
    p.annotation->set_min_chars(0);
    row->layout();
    EXPECT_NEAR(p.second->frame().x1 - second_right, 12 * cw, 0.01);
    // Once the reserve is gone the second annotation ends at the right edge of the row; before, it
    // ended 12 ems short of it.
    EXPECT_NEAR(p.second->frame().x1, width, 0.01);
}

TEST_F(filter_line_fonts_threads, a_label_taking_the_whole_width_leaves_the_annotations_nothing) {
    row_parts p;
    p.annotation->set_text("annotation");
    // Generous character limits make sure that the lack of width, not a limit, is what empties
    // both annotations.
    p.annotation->set_max_chars(100);
    p.second->set_max_chars(100);
    SP<filter_line_control> row = row_of(p);
    double const label_width = p.label->size_constraints(0, 0).preferred.x;
    row->set_frame({0, 0, label_width, 100});
    row->layout();
    EXPECT_EQ(p.label->frame().x1 - p.label->frame().x0, label_width);
    EXPECT_EQ(p.annotation->frame().x1 - p.annotation->frame().x0, 0);
    EXPECT_EQ(p.second->frame().x1 - p.second->frame().x0, 0);
    // Even with zero width the second annotation is placed 2 ems after the label, which here lies
    // beyond the row's right edge.
    EXPECT_EQ(p.second->frame().x0, label_width + 2 * em(*p.second));
}

TEST_F(filter_line_fonts_threads, detail_lines_are_indented_only_without_a_leading_column) {
    row_parts plain;
    SP<filter_line_control> row = row_of(plain);
    row->set_frame({0, 0, 400, 200});
    row->layout();
    // Without a leading column the detail line is indented by 4 and starts 2 below the label.
    EXPECT_EQ(plain.detail->frame().x0, 4);
    EXPECT_EQ(plain.detail->frame().y0, plain.label->frame().y1 + 2);

    row_parts with_kind;
    SP<label_control> kind(new label_control("f"));
    SP<filter_line_control> kinded = row_of(with_kind, kind);
    kinded->set_frame({0, 0, 400, 200});
    kinded->layout();
    EXPECT_EQ(with_kind.detail->frame().x0, 0);
    // The leading column is one em wide, rounded up to a whole number, and not as narrow as its
    // letter "f"; the label's text starts after it.
    EXPECT_EQ(kinded->text_origin_x(), std::ceil(em(*kind)));
}

TEST_F(filter_line_fonts_threads, a_larger_leading_font_moves_the_label_down_to_its_baseline) {
    row_parts p;
    SP<label_control> kind(new label_control("m"));
    kind->writable_font().set_size({30, font_size_t::px});
    SP<filter_line_control> row = row_of(p, kind);
    row->set_frame({0, 0, 400, 200});
    row->layout();
    // A baseline is the top of the frame plus the ascent of the font. The 30 px leading label has
    // the larger ascent, so it stays at the top and the filter label moves down by the difference.
    double const label_baseline = p.label->frame().y0 + p.label->ascent();
    double const kind_baseline = kind->frame().y0 + kind->writable_font().ascent();
    EXPECT_EQ(kind->frame().y0, 0);
    EXPECT_NEAR(label_baseline, kind_baseline, 0.001);
    EXPECT_GT(p.label->frame().y0, 0);
}

}  // namespace
