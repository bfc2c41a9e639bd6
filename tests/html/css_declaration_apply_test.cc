// What each declaration does to an element's style, as a table: a span in a
// div of 16 px bold blue text with line height 1.5 and a grey background.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "html/computed_style.h"
#include "tests/html/styled_document.h"

namespace {

using minihtml::computed_style;

// Maps the field names used in the table to getters, so that one row format can check any kind of
// member. Enums, flags, lengths and colours are all returned as double, which holds every 32-bit
// integer exactly, so packed colours survive the trip. The four-element arrays go clockwise: sides
// from the top (top, right, bottom, left) and radii from the top left corner. A new field needs an
// entry here before a row can name it.
std::map<std::string, std::function<double(computed_style const&)>> const fields = {
    {"font_size", [](computed_style const& s) { return s.font_size; }},
    {"font_weight", [](computed_style const& s) { return s.font_weight; }},
    {"font_style", [](computed_style const& s) { return s.font_style; }},
    {"color", [](computed_style const& s) { return s.color; }},
    {"background", [](computed_style const& s) { return s.background_color; }},
    {"display", [](computed_style const& s) { return s.display; }},
    {"position", [](computed_style const& s) { return s.position; }},
    {"white_space", [](computed_style const& s) { return s.white_space; }},
    {"text_align", [](computed_style const& s) { return s.text_align; }},
    {"underline", [](computed_style const& s) { return s.text_decoration; }},
    {"list_style", [](computed_style const& s) { return s.list_style_type; }},
    {"top", [](computed_style const& s) { return s.top; }},
    {"left", [](computed_style const& s) { return s.left; }},
    {"margin_top", [](computed_style const& s) { return s.margin_top; }},
    {"margin_right", [](computed_style const& s) { return s.margin_right; }},
    {"margin_bottom", [](computed_style const& s) { return s.margin_bottom; }},
    {"margin_left", [](computed_style const& s) { return s.margin_left; }},
    {"padding_left", [](computed_style const& s) { return s.padding_left; }},
    {"style_top", [](computed_style const& s) { return s.border_style[0]; }},
    {"style_right", [](computed_style const& s) { return s.border_style[1]; }},
    {"style_bottom", [](computed_style const& s) { return s.border_style[2]; }},
    {"width_top", [](computed_style const& s) { return s.border_width[0]; }},
    {"width_left", [](computed_style const& s) { return s.border_width[3]; }},
    {"color_top", [](computed_style const& s) { return s.border_color[0]; }},
    {"color_right", [](computed_style const& s) { return s.border_color[1]; }},
    {"radius_top_left", [](computed_style const& s) { return s.border_radius[0]; }},
    {"radius_top_right", [](computed_style const& s) { return s.border_radius[1]; }},
    {"radius_bottom_right", [](computed_style const& s) { return s.border_radius[2]; }},
    {"line_height", [](computed_style const& s) { return s.line_height; }},
    {"width", [](computed_style const& s) { return s.width; }},
    {"height", [](computed_style const& s) { return s.height; }},
};

// Computed styles keep colours with alpha in the top byte and blue in the lowest, so red is
// 0xffff0000. They are doubles to fit the table's expected column.
constexpr double red = 0xffff0000u, blue = 0xff0000ffu, grey = 0xff808080u;

TEST(css_declaration, the_property_table) {
    // One row is the span's style attribute, the key of a getter in the map above, and the value
    // expected there. A declaration that touches several fields takes several rows with the same
    // text.
    struct declaration_case {
        char const* style;
        char const* field;
        double expected;
    };
    // An em is the span's own font size, whatever the order: "padding-left: 1.5em; font-size:
    // 20px" gives 1.5 * 20 = 30. An inherited line height is a factor, so the parent's 1.5 becomes
    // 30 at 20px. 12pt is 12 * 4 / 3 = 16. Shorthands fill sides as CSS does, but one bad value
    // drops the whole margin: after 3px, "0 auto" leaves 3. border-color goes side by side
    // instead, so red is kept on top and the bad side stays at the text colour, blue. Property
    // names and keywords are case-sensitive, colour names are not.
    declaration_case const cases[] = {
        {"font-size: 2em", "font_size", 32},
        {"font-size: 1.5rem", "font_size", 24},
        {"font-size: 12pt", "font_size", 16},
        {"font-size: 150%", "font_size", 150},
        {"font-size: 10", "font_size", 10},
        {"font-size: big", "font_size", 16},
        {"margin: 4px 8px", "margin_top", 4},
        {"margin: 4px 8px", "margin_bottom", 4},
        {"margin: 4px 8px", "margin_left", 8},
        {"margin: 1px 2px 3px", "margin_left", 2},
        {"margin: 1px 2px 3px", "margin_bottom", 3},
        {"margin: 1px 2px 3px 4px", "margin_right", 2},
        {"margin: 1px 2px 3px 4px", "margin_left", 4},
        {"margin: 1px 2px 3px 4px 5px", "margin_top", 0},
        {"margin: 3px; margin: 0 auto", "margin_top", 3},
        {"margin: 10", "margin_top", 10},
        {"margin: 2em", "margin_top", 32},
        {"padding-left: 1.5em; font-size: 20px", "padding_left", 30},
        {"border: 1px solid red", "width_left", 1},
        {"border: 1px solid red", "style_bottom", 1},
        {"border: 1px solid red", "color_right", red},
        {"border: solid 1px", "style_top", 0},
        {"border: 0", "width_top", 0},
        {"border: 1px dashed red", "width_top", 0},
        {"border: 1px solid red blue", "width_top", 0},
        {"border: 1px solid nosuchcolor", "width_top", 0},
        {"border-top: 2px", "width_top", 2},
        {"border-top: 2px", "style_top", 0},
        {"border-top: 2px", "width_left", 0},
        {"border: 3px none", "width_top", 3},
        {"border-style: solid dotted", "style_top", 1},
        {"border-style: solid dotted", "style_bottom", 1},
        {"border-style: solid dotted", "style_right", 0},
        {"border-right-style: solid", "style_right", 1},
        {"border-color: red blue", "color_top", red},
        {"border-color: red blue", "color_right", blue},
        {"border-color: red nosuchcolor", "color_top", red},
        {"border-color: red nosuchcolor", "color_right", blue},
        {"border-top-color: red", "color_top", red},
        {"border-width: 1px 2px", "width_left", 2},
        {"border-left-width: 3pt", "width_left", 4},
        {"border-radius: 1px 2px", "radius_top_left", 1},
        {"border-radius: 1px 2px", "radius_top_right", 2},
        {"border-radius: 1px 2px", "radius_bottom_right", 1},
        {"border-top-right-radius: 6px", "radius_top_right", 6},
        {"font-weight: 700", "font_weight", 1},
        {"font-weight: normal", "font_weight", 0},
        {"font-weight: bold", "font_weight", 1},
        {"font-style: oblique", "font_style", 0},
        {"font-style: italic", "font_style", 1},
        {"display: flex", "display", minihtml::display_inline},
        {"display: inline-block", "display", minihtml::display_inline_block},
        {"display: list-item", "display", minihtml::display_list_item},
        {"display: none", "display", minihtml::display_none},
        {"position: absolute", "position", 0},
        {"position: relative", "position", 1},
        {"white-space: pre", "white_space", 2},
        {"white-space: pre-wrap", "white_space", 3},
        {"white-space: bogus", "white_space", 1},
        {"text-align: center", "text_align", 2},
        {"text-align: justify", "text_align", 1},
        {"text-decoration: underline", "underline", 1},
        {"text-decoration: line-through", "underline", 0},
        {"list-style-type: none", "list_style", 0},
        {"list-style-type: circle", "list_style", 1},
        {"list-style-type: square", "list_style", 2},
        {"top: 5px", "top", 5},
        {"left: auto", "left", minihtml::auto_offset},
        {"color: inherit", "color", blue},
        {"background-color: inherit", "background", grey},
        {"background-color: red", "background", red},
        {"color: red; color: nosuch", "color", red},
        {"color: red blue", "color", blue},
        {"line-height: inherit; font-size: 20px", "line_height", 30},
        {"line-height: 20px", "line_height", 20},
        {"line-height: 2", "line_height", 32},
        {"width: 50px", "width", 50},
        {"width: 50px; width: auto", "width", 50},
        {"height: inherit", "height", -1},
        {"margin-left: 2px; margin-left: inherit", "margin_left", 0},
        {"--gap: 12px; margin-top: var(--gap)", "margin_top", 12},
        {"--gap: 12px; margin: var(--gap) 4px", "margin_top", 12},
        {"--gap: 12px; margin: var(--gap) 4px", "margin_left", 4},
        {"margin-top: 5px; margin-top: var(--missing)", "margin_top", 5},
        {"margin: var(--missing) 4px", "margin_top", 4},
        {"margin: var(--missing) 4px", "margin_right", 4},
        {"color: var(--a, red)", "color", blue},
        {"--c: red; color: var(--c)", "color", red},
        {"--c: 1px solid red; color: var(--c)", "color", blue},
        {"--c: 1px solid red; border: var(--c)", "width_top", 1},
        {"--w: 1px; --c: 1px var(--w); margin: var(--c)", "margin_top", 0},
        {"--c: inherit; color: var(--c)", "color", blue},
        {"Color: red", "color", blue},
        {"display: BLOCK", "display", minihtml::display_inline},
        {"color: RED", "color", red},
        {"opacity: 0.5; font: 12px serif", "font_size", 16},
    };
    // Each row gets a document of its own, so no declaration or variable can leak into the next
    // one.
    for (auto const& c : cases) {
        // The div sets values that differ from the defaults, so a dropped declaration can be told
        // from an applied one. A refused text-align shows the parent's right (1), a refused
        // white-space its nowrap (1), and a refused colour its blue. Background and margins do not
        // inherit by themselves: grey appears only when the row asks for inherit, and a refused
        // margin stays at 0. The row's text lands inside a double-quoted attribute, so it must not
        // contain a double quote.
        test_support::styled_document d(
            std::string("<div style=\"font-size: 16px; font-weight: bold; color: blue; line-height: 1.5; "
                        "background-color: grey; white-space: nowrap; text-align: right\"><span id=e style=\"") +
            c.style + "\">x</span></div>");
        auto const field = fields.find(c.field);
        // A mistyped field name stops the test here. Going on would dereference the end iterator
        // on the next line.
        ASSERT_NE(field, fields.end()) << c.field;
        // The style is looked up by the span's id, "e". A mismatch does not stop the loop, so one
        // run lists every failing row with its style text and field.
        EXPECT_DOUBLE_EQ(field->second(d.style("e")), c.expected) << c.style << " -> " << c.field;
    }
}

TEST(css_declaration, font_families_keep_their_words) {
    // The family list has an unquoted two-word name first and a known family second. The span
    // inside asks for the same list through inherit.
    test_support::styled_document d(
        "<p id=p style=\"font-family: Fira Code, monospace\">x<span id=s style=\"font-family: inherit\">y</span></p>");
    // The cast is unchecked, so it holds only while the test document hands out faces of this
    // type. It is needed because the family name is read from the test face.
    auto const* face = static_cast<test_support::fixed_advance_face const*>(d.style("p").face);
    // Families are tried in order. Getting monospace shows that the unknown first entry was passed
    // over and that the comma, not the blank, separated the two.
    EXPECT_EQ(face->family, "monospace") << "Fira Code is unknown to the test fonts";
    // The pointers are compared, not the names: an equal but separately made face would fail here.
    EXPECT_EQ(d.style("s").face, d.style("p").face) << "the same families share the face";
}

}  // namespace
