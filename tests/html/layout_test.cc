// Layout with a fixed-advance face: every byte advances size / 2 px, ascent
// 0.8 and descent 0.2 of the size. At 10 px with line-height 10 px a byte is
// 5 px, a line 10 px tall and its baseline 8 px down.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "html/layout.h"
#include "tests/html/styled_document.h"

namespace {

using minihtml::html_layout;
using minihtml::layout_run;

// The transparent html background keeps the root from adding a box, so the box counts below cover
// the tested elements alone. With no body margin, content starts at x 0 and y 0.
char const sheet[] =
    "html { font-size: 10px; line-height: 10px; background-color: rgba(0, 0, 0, 0) } body { margin: 0 } "
    ".bg { background-color: #ff0 } .pad { padding: 0 3px } .bordered { border: 2px solid #000 }";

// Runs hold begin/end ranges and style pointers rather than copies, so the document has to live as
// long as the layout. Declared first, it is destroyed last.
struct laid_out {
    std::unique_ptr<test_support::styled_document> doc;
    html_layout result;
};

laid_out lay(std::string const& body, double width, std::string const& extra = {}) {
    laid_out out;
    out.doc = std::make_unique<test_support::styled_document>(
        "<html><head><style>" + extra + "</style></head><body>" + body + "</body></html>", sheet);
    // The document is on the heap, so its address stays the same when the struct is returned or
    // moved.
    out.result = minihtml::layout(out.doc->doc, width);
    // An EXPECT rather than an ASSERT, so a failed check still hands the layout to the caller and
    // its own expectations run too.
    EXPECT_EQ(minihtml::check_layout(out.result), "") << body;
    return out;
}

// Each run ends in a blank, so expected strings do as well. The x is cut to an int, which hides
// fractions, and an image shows as "@x" because its text is empty.
std::string texts(html_layout const& l) {
    std::string out;
    for (auto const& line : l.lines) {
        if (!out.empty()) out += "|";
        for (auto const& run : line.runs) out += run.text.str() + "@" + std::to_string(int(run.r.x0)) + " ";
    }
    return out;
}

TEST(layout, paragraphs_collapse_their_margins_and_an_empty_div_passes_the_larger_on) {
    for (char const* body : {"<p>a</p><p>b</p>", "<p>a</p><div></div><p>b</p>"}) {
        auto const l = lay(body, 100);
        ASSERT_EQ(l.result.lines.size(), 2u) << body;
        EXPECT_EQ(l.result.lines[0].r.y0, 10) << body;
        EXPECT_EQ(l.result.lines[1].r.y0 - l.result.lines[0].r.y1, 10) << body;
        EXPECT_EQ(l.result.height, 50) << body;
    }
}

// Thirty bytes are 150 px and may not wrap, so the text runs 50 px out of the 100 px box. The
// layout's width counts that overflow, the box's does not.
TEST(layout, a_fixed_width_box_keeps_its_width_while_the_outer_width_grows) {
    auto const l = lay("<div class=\"bg\" style=\"width: 100px\"><p style=\"white-space: nowrap; margin: 0\">"
                       "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa</p></div>",
                       300);
    ASSERT_EQ(l.result.boxes.size(), 1u);
    EXPECT_EQ(l.result.boxes[0].r.x1 - l.result.boxes[0].r.x0, 100);
    EXPECT_EQ(l.result.width, 150);
}

struct text_case {
    char const* body;
    double width;
    char const* runs;  // text@x per run, lines split by |
};

TEST(layout, blanks_breaks_and_wrapping) {
    // In "aaaa bbbb cccc" the second word spans 25..45. It fits at width 50, where the third would
    // end at 70 and wraps; at width 40 the second wraps as well. A word wider than the line, 100
    // px in 50, stays whole and overflows. Centred "aa" starts at (100 - 10) / 2 = 45, and with 3
    // px of padding on both sides the 16 px box starts at 42, which puts the text at 45 again.
    text_case const cases[] = {
        {"<div>a <b>b</b></div>", 100, "a@0 b@10 "},
        {"<div>a  </div>", 100, "a@0 "},
        {"<div><span>a  </span>  b</div>", 100, "a@0 b@10 "},
        {"<div> a</div>", 100, "a@0 "},
        {"<div>aaaa bbbb cccc</div>", 50, "aaaa@0 bbbb@25 |cccc@0 "},
        {"<div>aaaa bbbb cccc</div>", 40, "aaaa@0 |bbbb@0 |cccc@0 "},
        {"<div>aaaa<wbr>bbbb</div>", 30, "aaaa@0 |bbbb@0 "},
        {"<div>aaaa<wbr>bbbb</div>", 50, "aaaa@0 bbbb@20 "},
        {"<div>aaaaaaaaaaaaaaaaaaaa bb</div>", 50, "aaaaaaaaaaaaaaaaaaaa@0 |bb@0 "},
        {"<div style=\"white-space: nowrap\">aaaa bbbb cccc</div>", 20, "aaaa@0 bbbb@25 cccc@50 "},
        {"<div style=\"white-space: pre\">x\n\ny</div>", 100, "x@0 |y@0 "},
        {"<div style=\"white-space: pre\">\nx</div>", 100, "x@0 "},
        {"<div style=\"white-space: pre\">a  b</div>", 100, "a@0 b@15 "},
        {"<div style=\"white-space: pre-wrap\">aaaa  bbbb</div>", 40, "aaaa@0 |bbbb@0 "},
        {"<div>aa<br>bb</div>", 100, "aa@0 |bb@0 "},
        {"<div><u>aa bb</u></div>", 100, "aa@0  @10 bb@15 "},
        // An underlined blank that does not end before the edge is no run.
        {"<div><u>aaaa bbbb</u></div>", 25, "aaaa@0 |bbbb@0 "},
        {"<div style=\"text-align: center\">aa</div>", 100, "aa@45 "},
        {"<div style=\"text-align: right\">aa</div>", 100, "aa@90 "},
        {"<div style=\"text-align: center\"><span class=\"pad bg\">aa</span></div>", 100, "aa@45 "},
    };
    for (auto const& c : cases) {
        auto const l = lay(c.body, c.width);
        EXPECT_EQ(texts(l.result), c.runs) << c.body << " at " << c.width;
    }
}

// The empty middle line takes y 10..20 but has no entry in lines, so the entry at index 1 is "y"
// at 20.
TEST(layout, lines_are_a_line_height_apart_and_an_empty_pre_line_keeps_its_height) {
    auto const l = lay("<div style=\"white-space: pre\">x\n\ny</div>", 100);
    ASSERT_EQ(l.result.lines.size(), 2u);
    EXPECT_EQ(l.result.lines[0].r.y0, 0);
    EXPECT_EQ(l.result.lines[0].baseline, 8);
    EXPECT_EQ(l.result.lines[1].r.y0, 20);
    EXPECT_EQ(l.result.height, 30);
}

TEST(layout, a_list_marker_hangs_left_of_the_first_line) {
    auto l = lay("<ul style=\"padding-left: 20px; margin: 0\"><li>aa</li><li id=\"none\">bb</li></ul>", 100);
    // No sheet gives a type past square; any such value has no marker.
    const_cast<minihtml::element_node*>(l.doc->find("none"))->style.list_style_type = 3;
    // The style was changed after the first layout, so only a second one can show its effect.
    l.result = minihtml::layout(l.doc->doc, 100);
    ASSERT_EQ(l.result.lines.size(), 2u);
    auto const& first = l.result.lines[0].runs;
    ASSERT_EQ(first.size(), 2u);
    // "•" and a no-break space are five bytes: 25 px.
    EXPECT_EQ(first[0].r.x0, -5);
    // The marker ends where the item's content starts, at the 20 px padding, and grows leftwards
    // from there: 20 - 25 = -5, outside the list.
    EXPECT_EQ(first[0].r.x1, 20);
    EXPECT_EQ(first[1].r.x0, 20);
    ASSERT_EQ(l.result.lines[1].runs.size(), 1u);
    EXPECT_EQ(l.result.lines[1].runs[0].text.str(), "bb");
}

// The word and its blank take 25 px, so the image would end at 45, past 30. It stands on the
// baseline, which therefore lies its full 18 px below the line's top.
TEST(layout, an_unknown_image_is_20_by_18_and_wraps_alone) {
    auto const l = lay("<div>aaaa <img src=\"missing.png\"></div>", 30);
    ASSERT_EQ(l.result.lines.size(), 2u);
    auto const& image = l.result.lines[1].runs.at(0);
    EXPECT_EQ(image.r.x0, 0);
    EXPECT_EQ(image.r.x1, 20);
    EXPECT_TRUE(image.text.begin == image.text.end);
    EXPECT_EQ(l.result.lines[1].baseline - l.result.lines[1].r.y0, 18);
}

// The underlined blank at 10..15 ends before the edge and so counts as a run at first. The image
// would end at 35, past 30, and once it wraps the blank is last on its line and must go, taking
// the line's right edge back to 10.
TEST(layout, an_image_that_wraps_drops_the_visible_blank_ending_the_line) {
    auto const l = lay("<div><u>aa </u><img src=\"x\"></div>", 30);
    ASSERT_EQ(l.result.lines.size(), 2u);
    ASSERT_EQ(l.result.lines[0].runs.size(), 1u);
    EXPECT_EQ(l.result.lines[0].runs[0].text.str(), "aa");
    EXPECT_EQ(l.result.lines[0].r.x1, 10);
    EXPECT_EQ(l.result.lines[1].runs.at(0).r.x0, 0);
}

TEST(layout, a_wrapped_inline_background_gives_one_square_box_per_line) {
    auto const l = lay("<div>aa <span class=\"bg bordered\" style=\"border-radius: 4px\">bbbb cccc</span> d</div>", 50);
    // After "aa " at 15 the 2 px left border puts "bbbb" at 17..37; "cccc" would end at 62 and
    // wraps. On the second line it takes 0..20, the right border 20..22 and the blank 22..27, so
    // "d" is at 27.
    ASSERT_EQ(texts(l.result), "aa@0 bbbb@17 |cccc@0 d@27 ");
    ASSERT_EQ(l.result.boxes.size(), 2u);
    auto const& first = l.result.boxes[0];
    auto const& second = l.result.boxes[1];
    // The first part starts at its left border and runs to the widest line's edge.
    EXPECT_EQ(first.r.x0, 15);
    EXPECT_EQ(first.r.x1, 37);
    // Widths are indexed with 1 as the right side and 3 as the left. The side where the span is
    // cut gets no border and no rounding, so only its true start and end keep them.
    EXPECT_EQ(first.borders.widths[1], 0);
    EXPECT_EQ(first.borders.widths[3], 2);
    EXPECT_EQ(first.radii[1], 0);
    EXPECT_EQ(first.radii[0], 4);
    EXPECT_EQ(second.r.x0, 0);
    EXPECT_EQ(second.r.x1, 22);
    EXPECT_EQ(second.borders.widths[3], 0);
    EXPECT_EQ(second.borders.widths[1], 2);
    EXPECT_EQ(second.radii[3], 0);
    // Vertically the box takes the line plus its border: baseline - 8 - 2 to baseline + 2 + 2.
    EXPECT_EQ(first.r.y0, l.result.lines[0].baseline - 10);
    EXPECT_EQ(first.r.y1, l.result.lines[0].baseline + 4);
}

// The offset applies after the lines are placed: "bb" stays at y 10, not 13.
TEST(layout, a_relative_inline_moves_its_runs_and_box_but_not_the_next_line) {
    auto const l = lay("<div><span class=\"bg\" style=\"position: relative; left: 4px; top: 3px\">aa</span><br>bb</div>",
                       100);
    ASSERT_EQ(l.result.lines.size(), 2u);
    EXPECT_EQ(l.result.lines[0].runs[0].r.x0, 4);
    EXPECT_EQ(l.result.lines[0].runs[0].r.y0, 3);
    EXPECT_EQ(l.result.boxes.at(0).r.x0, 4);
    EXPECT_EQ(l.result.boxes.at(0).r.y0, 3);
    EXPECT_EQ(l.result.lines[1].r.y0, 10);
}

// The block is 4 + 5 + 4 = 13 px wide, from 5 to 18, and 4 + 10 + 4 = 18 px tall. It makes the
// line taller, and the "a" beside it moves down to share its baseline.
TEST(layout, an_inline_block_stands_on_the_baseline_with_its_insets) {
    auto const l = lay("<div>a<span class=\"bg\" style=\"display: inline-block; padding: 4px\">b</span></div>", 100);
    ASSERT_EQ(l.result.lines.size(), 1u);
    auto const& line = l.result.lines[0];
    // The block's text sits 4 px down in it, so the baseline is 12 px down.
    EXPECT_EQ(line.baseline, 12);
    ASSERT_EQ(l.result.boxes.size(), 1u);
    EXPECT_EQ(l.result.boxes[0].r.x0, 5);
    EXPECT_EQ(l.result.boxes[0].r.x1, 18);
    EXPECT_EQ(l.result.boxes[0].r.y0, 0);
    EXPECT_EQ(l.result.boxes[0].r.y1, 18);
    EXPECT_EQ(l.result.height, 18);
}

// Centring halves the free space, which would be infinite or NaN for some of these widths if they
// were used as they are. Each layout also goes through the check in lay.
TEST(layout, widths_of_zero_nan_and_infinity_give_finite_layouts) {
    double const widths[] = {0, -5, std::nan(""), std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::max()};
    for (double width : widths) {
        auto const l = lay("<div style=\"text-align: center\">aa <span class=\"bg\">bb cc</span><img></div>", width);
        EXPECT_TRUE(std::isfinite(l.result.width) && std::isfinite(l.result.height)) << width;
    }
}

// The close tag that does not match ends the parse, so " cc" is lost while "bb" inside the open
// element is kept.
TEST(layout, a_broken_document_lays_out_what_was_built) {
    auto const l = lay("<div>aa <b>bb</i> cc</div>", 100);
    EXPECT_EQ(texts(l.result), "aa@0 bb@15 ");
}

}  // namespace
