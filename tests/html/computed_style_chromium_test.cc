// Computed styles against headless Chromium: the team's documents, each the
// srcdoc of an iframe of its width in one page whose script writes every
// element's getComputedStyle into the page, read back with --dump-dom. The
// control's sheet goes in first, so that neither user-agent sheet decides.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/json_reader.h"
#include "core/value.h"
#include "html/css_color.h"
#include "tests/html/chromium_page.h"
#include "tests/html/styled_document.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/temporary_folder.h"

namespace {

using minihtml::computed_style;
using minihtml::element_node;

// Resets what either user-agent sheet would otherwise decide.
char const control_sheet[] =
    "* { margin: 0; padding: 0; border-style: none; border-width: 0; border-radius: 0; "
    "background-color: rgba(0, 0, 0, 0); text-decoration: none; position: static } "
    "html { display: block; color: #000; background-color: #fff; font-size: 16px; line-height: 1.25; "
    "font-family: DejaVu Sans; text-align: left; white-space: normal; font-weight: normal; font-style: normal } "
    "body, div, p, ul, li, h1, h2, section { display: block } li { display: list-item } "
    "b, strong { font-weight: bold } i, em, var { font-style: italic } code, tt { font-family: DejaVu Sans Mono } "
    "h1 { font-size: 32px; font-weight: bold } h2 { font-size: 24px; font-weight: bold } a { color: #00e }";

// Percentages in Chromium depend on this width: the subset's 50% margin is 400px there because the
// frame is 800 wide and the control sheet removes the body's margin. Changing it means changing
// that expected text.
constexpr int frame_width = 800;

// Properties in the order the page's script writes them.
char const page_script[] = R"(
window.addEventListener('load', function () {
  var sides = ['Top', 'Right', 'Bottom', 'Left'];
  var corners = ['TopLeft', 'TopRight', 'BottomRight', 'BottomLeft'];
  var all = [];
  for (var frame of document.querySelectorAll('iframe')) {
    var rows = [];
    for (var e of frame.contentDocument.getElementsByTagName('*')) {
      if (e.id == 'control-sheet') continue;
      var s = getComputedStyle(e);
      var row = [e.tagName.toLowerCase(), s.display, s.position, s.top, s.right, s.bottom, s.left, s.color,
                 s.backgroundColor, s.fontSize, s.fontWeight, s.fontStyle];
      for (var side of sides) row.push(s['margin' + side]);
      for (var side of sides) row.push(s['padding' + side]);
      for (var side of sides) row.push(s['border' + side + 'Style']);
      for (var side of sides) row.push(s['border' + side + 'Width']);
      for (var side of sides) row.push(s['border' + side + 'Color']);
      for (var corner of corners) row.push(s['border' + corner + 'Radius']);
      row.push(s.lineHeight, s.width, s.height, s.whiteSpace, s.textAlign, s.textDecorationLine);
      rows.push(row);
    }
    all.push(rows);
  }
  document.getElementById('out').textContent = JSON.stringify(all);
});
)";

std::vector<std::string> read_documents() { return test_support::read_documents("computed_style_documents.txt"); }

// The document needs a literal <head> tag. Without one it comes back unchanged, and Chromium's own
// sheet would decide its styles while the engine still gets the control sheet.
std::string with_control_sheet(std::string const& doc) { return test_support::with_sheet_first(doc, control_sheet); }

// Chromium's value texts in the engine's codes and units.
double length_of(std::string const& text) {
    // The engine keeps "auto" as a number of its own, so it is mapped to that before any parsing.
    if (text == "auto") return minihtml::auto_offset;
    // Parsing stops at the unit, so "16px" gives 16. A text that does not start with a number
    // gives 0.
    return std::strtod(text.c_str(), nullptr);
}

int64_t color_of(std::string const& text) {
    // Alpha starts at 1 because the rgb() form does not give it. An opaque colour fails the first
    // pattern at the letter a and is then read by the second.
    double r, g, b, a = 1;
    if (std::sscanf(text.c_str(), "rgba(%lf, %lf, %lf, %lf)", &r, &g, &b, &a) != 4 &&
        std::sscanf(text.c_str(), "rgb(%lf, %lf, %lf)", &r, &g, &b) != 3) {
        // Negative, so it can never equal an engine colour, which is widened from 32 unsigned
        // bits. An unreadable text is thus a mismatch and not black.
        return -1;
    }
    // Alpha is rounded to the nearest step: 0.5 becomes 128, or 0x80 in the top byte.
    return int64_t(uint32_t(a * 255 + 0.5)) << 24 | int64_t(r) << 16 | int64_t(g) << 8 | int64_t(b);
}

// The position in the list is the engine's code for that text. A text missing from the list gives
// -1, which shows up as a mismatch.
int64_t code_of(std::string const& text, std::vector<std::string> const& names) {
    for (size_t i = 0; i < names.size(); ++i) {
        if (names[i] == text) return int64_t(i);
    }
    return -1;
}

// These lists must follow the order of the engine's own codes, since a position here is compared
// directly with the style's field. The display list is also indexed by that field when the
// engine's value is printed.
std::vector<std::string> const display_names = {"inline", "inline-block", "block", "list-item", "none"};
std::vector<std::string> const position_names = {"static", "relative"};
std::vector<std::string> const style_names = {"none", "solid"};
std::vector<std::string> const white_space_names = {"normal", "nowrap", "pre", "pre-wrap"};
std::vector<std::string> const align_names = {"left", "right", "center"};
std::vector<std::string> const decoration_names = {"none", "underline"};

// Walks parents before children, the same document order in which the page's script visits its
// elements, so that two lists can be paired by index. Nodes that are not elements, such as text,
// are passed over.
void collect(element_node const& e, std::vector<element_node const*>* out) {
    out->push_back(&e);
    for (auto const& child : e.children) {
        if (auto const* c = dynamic_cast<element_node const*>(child.get())) collect(*c, out);
    }
}

// One element's mismatches, as "property: engine != chromium" lines.
std::string compare(computed_style const& s, std::vector<std::string> const& row) {
    std::ostringstream out;
    // Column 0 is the tag's name, which the caller has already checked.
    size_t column = 1;
    // Every read moves to the next column, and nothing checks the row's end. The calls below must
    // therefore follow the order in which the script pushes its values, one read for each. Missing
    // one would compare each later property with its neighbour's value.
    auto next = [&]() -> std::string const& { return row[column++]; };
    auto code = [&](char const* name, int64_t ours, std::vector<std::string> const& names) {
        std::string const& theirs = next();
        if (ours != code_of(theirs, names)) out << name << ": " << ours << " != " << theirs << "\n";
    };
    auto length = [&](char const* name, double ours) {
        std::string const& theirs = next();
        double const t = length_of(theirs);
        // Two infinite values subtract to NaN, which fails any comparison, so an "auto" offset on
        // both sides needs its own test. Finite lengths may differ by a hundredth of a pixel.
        bool const same = std::isinf(ours) ? std::isinf(t) : std::fabs(ours - t) <= 0.01;
        if (!same) out << name << ": " << ours << " != " << theirs << "\n";
    };
    auto colour = [&](char const* name, uint32_t ours) {
        std::string const& theirs = next();
        // Compared in 64 bits so that the -1 of an unreadable text stays apart from opaque white,
        // 0xffffffff.
        if (int64_t(ours) != color_of(theirs)) {
            out << name << ": " << std::hex << ours << std::dec << " != " << theirs << "\n";
        }
    };
    code("display", s.display, display_names);
    code("position", s.position, position_names);
    if (s.position == minihtml::position_relative) {
        // Chromium gives a relative element's used offsets: left = dx, top = dy.
        auto const offset = s.relative_offset();
        std::string const& top = next();
        // The script wrote top, right, bottom and left. Right and bottom are skipped here, so this
        // branch uses up four columns just as the other does.
        column += 2;
        std::string const& left = next();
        if (std::fabs(offset.dy - length_of(top)) > 0.01) out << "dy: " << offset.dy << " != top " << top << "\n";
        if (std::fabs(offset.dx - length_of(left)) > 0.01) out << "dx: " << offset.dx << " != left " << left << "\n";
    } else {
        length("top", s.top);
        length("right", s.right);
        length("bottom", s.bottom);
        length("left", s.left);
    }
    colour("color", s.color);
    colour("background-color", s.background_color);
    length("font-size", s.font_size);
    // The engine's weight is 0 or 1, so the texts stand at those positions: 400 for normal and 700
    // for bold.
    code("font-weight", s.font_weight, {"400", "700"});
    code("font-style", s.font_style, {"normal", "italic"});
    // Top, right, bottom, left, the order of the script's list of sides. The four corner radii
    // further down likewise go clockwise from the top left.
    for (float m : {s.margin_top, s.margin_right, s.margin_bottom, s.margin_left}) length("margin", m);
    for (float p : {s.padding_top, s.padding_right, s.padding_bottom, s.padding_left}) length("padding", p);
    for (uint32_t b : s.border_style) code("border-style", b, style_names);
    auto const borders = s.border_description();
    for (float w : borders.widths) length("border-width", w);
    for (uint32_t c : borders.colours) colour("border-color", c);
    for (float r : s.border_radius) length("border-radius", r);
    length("line-height", s.line_height);
    // Widths and heights only where the document gives them; otherwise
    // Chromium reports the laid-out size.
    if (s.width >= 0) {
        length("width", s.width);
    } else {
        // The column is passed over but still counted, or the height would be compared with
        // Chromium's width.
        ++column;
    }
    if (s.height >= 0) {
        length("height", s.height);
    } else {
        ++column;
    }
    code("white-space", s.white_space, white_space_names);
    code("text-align", s.text_align, align_names);
    code("text-decoration-line", s.text_decoration, decoration_names);
    return out.str();
}

// Per document, per element in document order (the control's sheet left
// out), the values the page's script wrote; empty when the run failed.
std::vector<std::vector<std::vector<std::string>>> chromium_styles(std::vector<std::string> const& documents) {
    // Indexed by document, then element, then column.
    std::vector<std::vector<std::vector<std::string>>> styles;
    std::vector<test_support::chromium_frame> frames;
    for (std::string const& doc : documents) frames.push_back({with_control_sheet(doc), frame_width, 50});
    value all;
    // The failure has already been reported by then. The empty result makes the callers' size
    // checks stop them before they index into it.
    if (!test_support::chromium_frames_answer(frames, page_script, &all)) return styles;
    for (value const& doc : all.as_array()) {
        styles.emplace_back();
        for (value const& row : doc.as_array()) {
            styles.back().emplace_back();
            // Turns one JSON row into strings. A value of another type in the row fails the test
            // here rather than later as a strange mismatch.
            EXPECT_TRUE(row.copy_to(&styles.back().back()));
        }
    }
    return styles;
}

// A colour as Chromium writes it.
std::string color_text(uint32_t argb) {
    char text[64];
    unsigned const r = argb >> 16 & 0xff, g = argb >> 8 & 0xff, b = argb & 0xff, a = argb >> 24;
    // An opaque colour is written without its alpha, as rgb(). The texts are compared letter by
    // letter, so the form matters as much as the numbers.
    if (a == 255) {
        std::snprintf(text, sizeof text, "rgb(%u, %u, %u)", r, g, b);
    } else {
        std::snprintf(text, sizeof text, "rgba(%u, %u, %u, %g)", r, g, b, a / 255.0);
    }
    return text;
}

// The columns of the page script's rows, and the engine's value in Chromium's form.
enum column { display = 1, color = 7, margin_left = 15, border_top_color = 28 };
// The numbers count the script's pushes from the tag at 0: color is 7, the margins start at 12
// with the left one at 15, and after four paddings, four border styles and four border widths the
// top border colour is 28. A value pushed earlier in the script shifts all that follow, and these
// have to move with it.
std::string engine_text(computed_style const& s, column c) {
    switch (c) {
        case display: return display_names[s.display];
        case color: return color_text(s.color);
        // The fraction is cut off, so this suits margins of whole pixels, such as the 50 and 0
        // expected below.
        case margin_left: return std::to_string(int(s.margin_left)) + "px";
        case border_top_color: return color_text(s.border_color[0]);
    }
    // Reached for a number that is none of the columns above. The empty text then matches no
    // expected value.
    return {};
}
// One departure of the engine from a browser: a small document and the text each of the two gives
// for a single property. Both answers are written down, so the test also notices when Chromium's
// changes.
struct subset_case {
    char const* tag;    // of the element with the id e, in a div
    char const* style;  // its style attribute
    char const* sheet;  // the document's own
    // The column to look at. It picks the entry in Chromium's row and the engine's field alike.
    column field;
    char const* engine;
    char const* chromium;
};
// In the last two cases the property looked at is set by a rule after the one the engine stops at.
// The child combinator costs the span its red, and !important costs it the 3px margin. In the
// border case the transparent white counts as unset, and the text's blue takes its place.
subset_case const subset_cases[] = {
    {"div", "margin-left: 50%", "", margin_left, "50px", "400px"},
    {"span", "Color: red", "", color, "rgb(0, 0, 0)", "rgb(255, 0, 0)"},
    {"span", "display: BLOCK", "", display, "inline", "block"},
    {"span", "color: var(--a, red)", "", color, "rgb(0, 0, 0)", "rgb(255, 0, 0)"},
    {"span", "color: blue; border: 1px solid rgba(255, 255, 255, 0)", "", border_top_color, "rgb(0, 0, 255)",
     "rgba(255, 255, 255, 0)"},
    {"span", "", "div > span { margin-left: 1px } span { color: red }", color, "rgb(0, 0, 0)", "rgb(255, 0, 0)"},
    {"span", "", "span { color: red !important } span { margin-left: 3px }", margin_left, "0px", "3px"},
};

std::vector<std::string> subset_documents() {
    std::vector<std::string> documents;
    for (auto const& c : subset_cases) {
        // The element e must remain the last one in the document, because the test takes
        // Chromium's last row as the one that describes it.
        documents.push_back(std::string("<html><head><style>") + c.sheet + "</style></head><body><div><" + c.tag +
                            " id=\"e\" style=\"" + c.style + "\">x</" + c.tag + "></div></body></html>");
    }
    return documents;
}

// One browser run for the program: the team's documents, then the subset's.
std::vector<std::vector<std::vector<std::string>>> const& styles_of_every_document() {
    // Starting the browser is slow, so the first caller runs it and the result is kept for both
    // tests. A failed run is kept as well, and both tests then fail at their size checks. They
    // also rely on the order: the team's documents first and the subset's at the end.
    static auto const styles = [] {
        std::vector<std::string> documents = read_documents();
        for (std::string const& doc : subset_documents()) documents.push_back(doc);
        return chromium_styles(documents);
    }();
    return styles;
}

TEST(computed_style_chromium, every_element_of_the_team_s_documents) {
    // Both skips come before the shared result is asked for, so no browser is started where it is
    // missing or the fonts would differ.
    if (!test_support::have_program("chromium")) GTEST_SKIP() << "chromium is not installed";
    SKIP_WITHOUT_PINNED_FONTS();
    std::vector<std::string> const documents = read_documents();
    // A missing or badly split file would otherwise leave the loop with little or nothing to
    // compare and still pass.
    ASSERT_EQ(documents.size(), 40u);
    auto const& styles = styles_of_every_document();
    ASSERT_EQ(styles.size(), documents.size() + std::size(subset_cases));
    for (size_t d = 0; d < documents.size(); ++d) {
        // The engine takes the control sheet as the source below the document's style elements. In
        // Chromium it is the first style element of the head. In both, the document's own rules of
        // equal weight come later and win.
        test_support::styled_document ours(documents[d], control_sheet);
        std::vector<element_node const*> elements;
        collect(*ours.doc.root, &elements);
        auto const& rows = styles[d];
        // Rows and elements are paired by index, so one element more on either side would compare
        // every later one with the wrong row. The tag check below catches a pairing that differs
        // although the counts agree.
        ASSERT_EQ(elements.size(), rows.size()) << "document " << d + 1 << ":\n" << documents[d];
        for (size_t i = 0; i < rows.size(); ++i) {
            ASSERT_EQ(ours.doc.names.string16(elements[i]->tag).str(), rows[i][0]);
            // An empty text means no mismatch. On a failure, all of the element's differing
            // properties appear together, beside the document's source.
            EXPECT_EQ(compare(elements[i]->style, rows[i]), "")
                << "document " << d + 1 << ", element " << i << " <" << rows[i][0] << ">:\n" << documents[d];
        }
    }
}

// Where the engine's smaller CSS departs from a browser's, on purpose.
TEST(computed_style_chromium, the_subset_s_own_rules_beside_chromium_s_answers) {
    if (!test_support::have_program("chromium")) GTEST_SKIP() << "chromium is not installed";
    SKIP_WITHOUT_PINNED_FONTS();
    std::vector<std::string> const documents = subset_documents();
    auto const& all = styles_of_every_document();
    ASSERT_EQ(all.size(), read_documents().size() + documents.size());
    for (size_t i = 0; i < documents.size(); ++i) {
        test_support::styled_document ours(documents[i], control_sheet);
        // The subset's documents are at the end of the shared list: with 40 of the team's and 7
        // here, case 0 is at 47 - 7 = 40. The last row of each is the element e.
        auto const& row = all[all.size() - documents.size() + i].back();
        subset_case const& c = subset_cases[i];
        ASSERT_EQ(row[0], c.tag);
        // Chromium's answer is checked too, so that the table's account of what a browser does is
        // itself tested.
        EXPECT_EQ(row[c.field], c.chromium) << documents[i];
        EXPECT_EQ(engine_text(ours.style("e"), c.field), c.engine) << documents[i];
    }
}

}  // namespace
