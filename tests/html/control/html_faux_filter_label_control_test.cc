// The HTML detail line of a filter row takes the selected colour only
// inside a selected table row, with the line's opacity.

#include "html/control/html_faux_filter_label_control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/support/toolkit/recording_render_context.h"
#include "ui/rows/table_row.h"

namespace {

struct html_faux_filter_label_threads : ::testing::Test {
    void SetUp() override {
        // A skip in SetUp also keeps the body of the test from running, so the tests can count on
        // the fonts being there.
        if (!pinned_fonts::setup_failure().empty()) GTEST_SKIP() << pinned_fonts::setup_failure();
        ensure_theme_class(&html_faux_filter_label_control_class);
    }
};

// Each call draws into a new recorder, so the lines returned come from this one drawing.
std::vector<std::string> glyphs_of(html_faux_filter_label_control& line) {
    recording_render_context context;
    line.draw(&context, line.bounds());
    return context.lines_starting("glyphs");
}

TEST_F(html_faux_filter_label_threads, a_selected_row_gives_the_selected_colour_with_the_opacity) {
    SP<html_faux_filter_label_control> line(new html_faux_filter_label_control);
    line->set_font_face("DejaVu Sans");
    line->set_font("DejaVu Sans Mono", 11, 0);
    line->set_html("detail");
    line->set_fg({0xff112233});
    line->set_selected_fg({0xffaabbcc});
    vec2 const size = line->size_constraints(0, 0).preferred;
    line->set_frame({0, 0, size.x, size.y});
    SP<control> content(new control);
    content->add_child(line.get());
    // The line is told of its content view, not of a table row. The row made further down wraps
    // that same view, and this is how the line comes to lie inside it.
    line->set_row(content.get());
    auto colour = [&] {
        std::vector<std::string> const lines = glyphs_of(*line);
        EXPECT_EQ(lines.size(), 1u);
        // "glyphs " is 7 characters long, so the colour begins at 7 and runs to the next space.
        return lines.empty() ? std::string() : lines[0].substr(7, lines[0].find(' ', 7) - 7);
    };
    EXPECT_EQ(colour(), std::to_string(0xff112233u));
    SP<table_row> row(new table_row(nullptr, content.get()));
    // Being inside a row is not enough; the row has to be selected.
    EXPECT_EQ(colour(), std::to_string(0xff112233u));
    row->add_attributes(attr_selected, false);
    EXPECT_EQ(colour(), std::to_string(0xffaabbccu));
    line->set_opacity(0.5f);
    // Half of the alpha 255 is 127.5, cut down to 127 or 0x7f. The other three bytes stay as they
    // are.
    EXPECT_EQ(colour(), std::to_string(0x7faabbccu));
}

}  // namespace
