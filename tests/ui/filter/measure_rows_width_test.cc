// A panel's width from its rows: every text measured up to 100 rows, an
// estimate from the longest text beyond, in the panel's theme.

#include "ui/filter/measure_rows_width.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/test_theme.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/filter_source.h"

namespace {

// The theme class of the labels is set up before any test gives a label a class or a theme.
struct measure_rows_fonts_threads : ::testing::Test {
    void SetUp() override {
        SKIP_WITHOUT_PINNED_FONTS();
        ensure_theme_class(&filter_label_control_class);
    }
};

SP<filter_source> source_of(std::vector<std::string> const& texts) {
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries;
    for (std::string const& t : texts) entries.push_back(make_filter_entry(substring(t), arena.get(), true));
    return SP<filter_source>(new filter_source(std::move(entries), std::move(arena), "panel", 0, nullptr));
}

// Measures one text on a label of its own, with the same class and theme as the function under
// test, so the expected widths depend on no fixed font metrics. A null theme stands for no theme.
double width_of(std::string const& text, theme* t) {
    SP<filter_label_control> label(new filter_label_control(true, false));
    label->set_theme_class("panel_label");
    label->set_theme(t);
    label->set_text(substring(text));
    return label->size_constraints(0, 0).preferred.x;
}

TEST_F(measure_rows_fonts_threads, up_to_a_hundred_rows_the_widest_text_is_measured) {
    // The theme enlarges only panel_label, so the last check, wider than without a theme, proves
    // that the theme given is the one used for measuring.
    SP<test_theme> t(new test_theme({{"panel_label", 0, "font.size", value::make_double(20)}}));
    // 99 narrow texts and one wide one make exactly 100, the last count at which every text is
    // measured.
    std::vector<std::string> texts(99, "iii");
    texts.push_back("WWWW");
    SP<filter_source> s = source_of(texts);
    double const width = measure_rows_width(*s, t.get(), false, "panel", "panel_label");
    EXPECT_EQ(width, width_of("WWWW", t.get()));
    EXPECT_GT(width, width_of("WWWW", nullptr));
}

TEST_F(measure_rows_fonts_threads, over_a_hundred_rows_the_longest_text_counts_in_widths_of_n) {
    // 101 rows switch to the estimate. The last text is the longest, but only the 10 characters
    // before its tab count, giving 10 widths of "n" whatever the real glyphs measure.
    std::vector<std::string> texts(100, "WWWW");
    texts.push_back("iiiiiiiiii\tthe rest is not counted");
    SP<filter_source> s = source_of(texts);
    EXPECT_EQ(measure_rows_width(*s, nullptr, false, "panel", "panel_label"), 10 * width_of("n", nullptr));
    // No rows give a width of 0 and not a minimum.
    EXPECT_EQ(measure_rows_width(*source_of({}), nullptr, false, "panel", "panel_label"), 0);
}

}  // namespace
