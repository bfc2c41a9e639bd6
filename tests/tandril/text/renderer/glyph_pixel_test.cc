// The glyph screen drawn by the software context, focused and unfocused,
// against pycairo and PangoCairo drawing it from the drawing rules
// (screen_reference.py): equal per channel within 2 where the reference has
// an edge (glyphs, rounded corners), exactly everywhere else. The list
// foreground's colours come from the core's hash of each identifier, which
// the reference is given.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/u32substring.h"
#include "render/skia_render_context.h"
#include "tests/support/oracle.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/renderer/glyph_screen.h"

namespace {

using namespace glyph_screen_testing;

// Escapes just the newline, tab, quote and backslash and narrows every other character to one
// byte. That is enough for the screen's plain ASCII tokens; text beyond ASCII or with other
// control characters would need more here.
std::string json_string(std::u32string const& text) {
    std::string out = "\"";
    for (char32_t ch : text) {
        if (ch == U'\n') out += "\\n";
        else if (ch == U'\t') out += "\\t";
        else if (ch == U'"' || ch == U'\\') out += std::string("\\") + static_cast<char>(ch);
        else out += static_cast<char>(ch);
    }
    return out + "\"";
}

// A two-element JSON array, the form in which every text range reaches the reference.
std::string pair(int64_t a, int64_t b) { return "[" + std::to_string(a) + ", " + std::to_string(b) + "]"; }

// The screen as the reference reads it: metrics, text, marks and colours.
std::string reference_input(glyph_screen const& s, bool focused) {
    palette const& c = s.colours;
    std::string tokens;
    for (screen_token const& t : s.tokens) {
        // The low 8 bits of the identifier's hash, its trailing spaces left
        // out (the screen's identifiers have none).
        uint64_t const hash = hash_value(u32substring(t.text)) & 0xff;
        // Each token becomes an array of text, kind and hash, such as ["int", "k", n]. The hash is
        // sent for every kind, though only identifiers, kind "w", have the list foreground.
        tokens += (tokens.empty() ? "" : ", ") + std::string("[") + json_string(t.text) + ", \"" + t.kind + "\", " +
                  std::to_string(hash) + "]";
    }
    std::string listed;
    // Uses the function that also fills the screen's gradient table, so a token's hash picks the
    // same colour on both sides.
    for (uint32_t i = 0; i < 256; ++i) listed += (i ? ", " : "") + std::to_string(listed_colour(i));
    // Indexed by the enum's value, so the names must stay in the order of RulerStyle's
    // enumerators, and a new style needs a name here.
    char const* const ruler_styles[] = {"dotted", "stippled", "solid"};
    std::string rulers;
    for (Ruler const& r : s.style.rulers)
        rulers += (rulers.empty() ? "[" : ", [") + std::to_string(r.x) + ", \"" +
                  ruler_styles[static_cast<int>(r.style)] + "\"]";
    // Colours go out as decimal numbers, still packed with red in the low byte.
    auto colour = [](char const* name, uint32_t v) { return "\"" + std::string(name) + "\": " + std::to_string(v); };
    // With an advance of 9, tabs of 36 and rows of 22, this is x 135 to 144 and y 132 to 154: the
    // cell after "return;" on the seventh row.
    rect const& caret = s.marks.block_caret;
    return "{\"advance\": " + std::to_string(s.font->cached_char_width(U' ')) +
           ", \"tab\": " + std::to_string(s.style.tab_width) + ", \"font_height\": " + std::to_string(s.font->size) +
           ", \"font_pixels\": 15, \"padding_top\": " + std::to_string(s.style.line_padding_top) +
           ", \"padding_bottom\": " + std::to_string(s.style.line_padding_bottom) + ", \"wrap\": 300, \"indent_subsequent_lines\": " + (s.style.indent_subsequent_lines ? "true" : "false") +
           ", \"width\": " + std::to_string(width) + ", \"height\": " + std::to_string(height) +
           ", \"tokens\": [" + tokens + "], \"rulers\": [" + rulers + "]" +
           ", \"fold\": " + pair(s.marks.fold.a, s.marks.fold.b) +
           ", \"brackets\": " + pair(s.marks.brackets.a, s.marks.brackets.b) +
           ", \"caret\": " + std::to_string(s.marks.caret) + ", \"caret_line\": 5" +
           ", \"filled\": " + pair(s.marks.filled.a, s.marks.filled.b) +
           ", \"underlined\": " + pair(s.marks.underlined.a, s.marks.underlined.b) +
           ", \"squiggled\": " + pair(s.marks.squiggled.a, s.marks.squiggled.b) +
           ", \"outlined\": " + pair(s.marks.outlined.a, s.marks.outlined.b) + ", \"selections\": [" +
           pair(s.marks.selections[0].a, s.marks.selections[0].b) + ", " +
           pair(s.marks.selections[1].a, s.marks.selections[1].b) + "], \"corner_radius\": " +
           std::to_string(s.style.globals.selection_corner_radius) + ", \"focused\": " + (focused ? "true" : "false") +
           ", \"listed\": [" + listed + "], \"block_caret\": [" +
           std::to_string(caret.x0) + ", " + std::to_string(caret.y0) + ", " + std::to_string(caret.x1) + ", " +
           std::to_string(caret.y1) + "], \"colours\": {" + colour("text", c.text) + ", " +
           colour("keyword", c.keyword) + ", " + colour("string", c.string) + ", " +
           colour("string_background", c.string_background) + ", " + colour("bracket", c.bracket) + ", " +
           colour("line_highlight", c.line_highlight) + ", " + colour("rulers", c.rulers) + ", " +
           colour("guide", c.guide) + ", " + colour("stack_guide", c.stack_guide) + ", " +
           colour("active_guide", c.active_guide) + ", " + colour("caret", c.caret) + ", " +
           colour("region", c.region) + ", " + colour("underline", c.underline) + ", " +
           colour("squiggle", c.squiggle) + ", " + colour("outline", c.outline) + ", " + colour("unfocused_highlight", c.unfocused_highlight) + ", " +
           colour("inactive_selection", c.inactive_selection) + "}}";
}

// For each focus state the screen is drawn into memory, its description goes to the script's
// standard input, and the pixels the script prints are compared with ours. One screen serves both
// rounds, since its draw begins by filling everything white.
TEST(glyph_pixels_threads, the_software_screen_equals_pango_cairo_within_two_on_edges_and_exactly_elsewhere) {
    SKIP_WITHOUT_PINNED_FONTS();
    // The version has to be required before PangoCairo is imported, hence the order within the
    // one-line program.
    std::string const probe =
        "import gi, cairo; gi.require_version('PangoCairo', '1.0'); from gi.repository import PangoCairo";
    // A machine without these modules skips the test. Once the probe has passed, a failing script
    // is a real failure.
    if (test_support::run_command({"python3", "-c", probe}).exit_status != 0)
        GTEST_SKIP() << "pycairo or PangoCairo's introspection data is not installed for python3";
    glyph_screen s;
    // Everything horizontal follows from this advance, such as the tab of 4 * 9 = 36 and where the
    // lines wrap. With another one the marks and the header's remarks about rows would no longer
    // fit, so the test stops here.
    ASSERT_EQ(s.font->cached_char_width(U' '), 9) << "the pinned font's advance at 15 pixels";
    std::string const script = test_support::source_dir() + "/tests/tandril/text/renderer/screen_reference.py";
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "unfocused");
        std::vector<uint32_t> ours(static_cast<size_t>(width) * height);
        skia_render_context context(nullptr, {ours.data(), width, height, width}, {{0, 0}, {width, height}}, 0, 1);
        s.draw(context, focused);

        test_support::command_output const out =
            test_support::run_command({"python3", script}, reference_input(s, focused));
        ASSERT_EQ(out.exit_status, 0);
        // Eight hex digits a pixel with nothing between or after them: 400 * 380 pixels make
        // 1,216,000 digits. The check also keeps the substr calls below within the output.
        ASSERT_EQ(out.out.size(), ours.size() * 8);
        std::vector<uint32_t> reference(ours.size());
        for (size_t i = 0; i < reference.size(); ++i) {
            uint32_t word = 0;
            // Two digits make a byte, and the first byte is the lowest. The keyword colour
            // 0xff0040c0 thus arrives as "c04000ff", red first and alpha last, and is packed the
            // way our pixels are.
            for (int b = 0; b < 4; ++b) word |= std::stoul(out.out.substr(i * 8 + b * 2, 2), nullptr, 16) << (8 * b);
            reference[i] = word;
        }

        // The reference goes first because its edges decide where the tolerance of 2 applies;
        // elsewhere a difference of 1 already counts as wrong.
        pixel_comparison const result = compare_screens(reference, ours, 2);
        EXPECT_EQ(result.wrong, 0u) << result.first_wrong;
        // The glyphs were drawn, not only the rectangles.
        EXPECT_GT(result.edges, 2000u);
    }
}

}  // namespace
