// The software context's pixels of a small scene against pycairo filling
// the rectangles the drawing rules give for it: token backgrounds, a fold
// placeholder's background, the line highlight, a solid ruler and a
// square-cornered selection. Glyphs are left out (the test font draws
// none), so the two images must be equal exactly.

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "render/px_canvas.h"
#include "render/skia_render_context.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/render/fixed_advance_font.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/storage/token_storage_check.h"

namespace {

// Renders a five-row scene through text_token_renderer and skia_render_context into a plain pixel
// array, then compares it word by word with an image a Python script fills from rectangles worked
// out by hand. The colour constants feed both sides: packed() turns them into style colours, and
// the script gets them as hex arguments. Text, font, paddings, fold and selection have no such
// link, so changing one of them means recomputing the script's rectangles. The test skips itself
// where pycairo cannot be imported.
constexpr int width = 300, height = 80;

// Colours as ARGB words, opaque.
constexpr uint32_t string_bg = 0xff40c040;
constexpr uint32_t highlight = 0xffe0e0a0;
constexpr uint32_t ruler = 0xff802020;
constexpr uint32_t selection = 0xff4060ff;

// Packed colours keep red in the low byte.
uint32_t packed(uint32_t argb) {
    // Alpha and green stay in place while red and blue change ends: the ruler's 0xff802020 becomes
    // 0xff202080. The string background has equal red and blue, so it alone would not show a
    // missing swap.
    return (argb & 0xff00ff00u) | ((argb >> 16) & 0xffu) | ((argb & 0xffu) << 16);
}

// The same scene by the rules: rows 13 high (font 10, paddings 2 and 1),
// 10 pixels a character, tab stops every 40.
std::string const reference_script = R"(
import cairo, sys
W, H, ROW = 300, 80, 13
s = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
c = cairo.Context(s)
c.set_antialias(cairo.ANTIALIAS_NONE)
def fill(argb, x0, y0, x1, y1):
    c.set_source_rgba(((argb >> 16) & 255) / 255, ((argb >> 8) & 255) / 255, (argb & 255) / 255, 1)
    c.rectangle(x0, y0, x1 - x0, y1 - y0)
    c.fill()
string_bg, highlight, ruler, selection = (int(v, 16) for v in sys.argv[1:5])
fill(0xffffffff, 0, 0, W, H)
# Token backgrounds: floor(x0) to ceil(x1) + 1 over the whole row.
# Line 0: 'ab', a tab to 40, then the string at 40..90.
fill(string_bg, 40, 0, 91, ROW)
# Line 1: the string cut by a fold after two characters; the rest at 42.
fill(string_bg, 0, ROW, 21, 2 * ROW)
fill(string_bg, 42, ROW, 73, 2 * ROW)
# The placeholder (22 wide at font height 10) from its glyph top, a row high.
fill(string_bg, 20, ROW + 2, 42, 2 * ROW + 2)
# The line highlight of line 2, the clip's width and one more.
fill(highlight, 0, 2 * ROW, 301, 3 * ROW)
# A solid ruler at x 85 from 0 to the text's height (5 rows) plus 1.
fill(ruler, 85, 0, 86, 5 * ROW + 1)
# The selection of "el " on line 3 (it starts at 29): x 10..40, one pixel
# lower than the row.
fill(selection, 10, 3 * ROW, 40, 4 * ROW + 1)
s.flush()
data = s.get_data()
stride = s.get_stride()
out = []
for y in range(H):
    row = data[y * stride:(y * stride) + 4 * W]
    out.append(bytes(row).hex())
print("\n".join(out))
)";

class pixel_test : public token_storage_check::storage_test {};

TEST_F(pixel_test, backgrounds_placeholder_highlight_ruler_and_selection_equal_pycairo) {
    std::string const probe = "import importlib.util, sys; sys.exit(importlib.util.find_spec('cairo') is None)";
    // find_spec gives None for an absent module, the comparison is then True, and sys.exit(True)
    // ends with status 1.
    if (test_support::run_command({"python3", "-c", probe}).exit_status != 0)
        GTEST_SKIP() << "pycairo is not installed for python3";
    // The "string" rule added below selects this scope, so just the two quoted tokens get a
    // background.
    ScopeName const* string_scope = scopes.intern(substring("source.test string"));
    std::unique_ptr<TokenStorage> storage = storage_with({
        token(U"ab", plain), token(U"\t", plain), token(U"\"str\"", string_scope), token(U"\n", plain),
        token(U"\"abcdef\"", string_scope), token(U"\n", plain),
        token(U"plain line", plain), token(U"\n", plain),
        token(U"sel me", plain), token(U"\n", plain),
    });
    SP<SelectorStyler> rules(new SelectorStyler);
    RuleStyle strings;
    strings.background = color::from_rgba32(packed(string_bg));
    rules->add_rule(substring("string"), strings);
    SP<Styler> styler(new Styler(rules));

    auto font = std::make_shared<fixed_advance_font>(10, 10);
    ViewStyle style(nullptr);
    style.fonts.regular = style.base_font = font.get();
    style.tab_width = 40;
    style.word_wrap = false;
    // With the font's height of 10 these make the script's ROW of 13.
    style.line_padding_top = 2;
    style.line_padding_bottom = 1;
    style.rulers = {Ruler{85, 1, RulerStyle::solid}};
    SchemeGlobals& g = style.globals;
    g.line_highlight = color::from_rgba32(packed(highlight));
    g.rulers = color::from_rgba32(packed(ruler));
    g.selection.background = color::from_rgba32(packed(selection));
    g.selection_border = color();
    // No border and no corner radius leave the selection a plain rectangle, which the script can
    // fill without antialiasing.
    g.selection_border_width = 0;
    g.selection_corner_style = 0;
    g.selection_corner_radius = 0;

    SP<FoldData> folds(new FoldData);
    // Inside the string of line 1 (it starts at 9): "bcd".
    folds->folded.add(SelectionRegion(11, 14));
    SP<text_token_renderer> renderer(new text_token_renderer(*storage, style, folds, 1000, 0));

    // White to begin with, like the script's first fill, since the renderer is not asked to paint
    // a view background here.
    std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xffffffffu);
    // The context draws straight into the vector's memory, so the vector must not be resized
    // before the comparison.
    skia_render_context context(nullptr, {pixels.data(), width, height, width}, {{0, 0}, {width, height}}, 0, 1);
    px_canvas canvas(&context);
    renderer->draw_line_highlights({0, 0, width, height}, {{18, 18}});
    token_draw_request request;
    request.canvas = &canvas;
    request.style = &style;
    request.styler = styler.get();
    request.flags = token_draw_flags::focused;
    request.area = {0, 0, width, height};
    request.selection = {SelectionRegion(30, 33)};
    renderer->draw(request);

    char words[4][16];
    // Same order as the script unpacks sys.argv[1:5]; swapping two here would swap their colours
    // in the reference.
    uint32_t const colours[4] = {string_bg, highlight, ruler, selection};
    for (int i = 0; i < 4; ++i) std::snprintf(words[i], sizeof words[i], "%08x", colours[i]);
    std::string const out =
        test_support::run_python(reference_script, "", {words[0], words[1], words[2], words[3]});
    std::vector<uint32_t> expected;
    // A row is 300 * 8 = 2400 hex digits and then a newline, so a newline can only stand where a
    // word would begin. At i 2400 it is skipped and the word is read from 2401.
    for (size_t i = 0; i + 8 <= out.size(); i += 8) {
        if (out[i] == '\n') ++i;
        if (i + 8 > out.size()) break;
        // Little-endian bytes of each ARGB word.
        uint32_t word = 0;
        // Reading the last byte first undoes the byte order: "202080ff" gives 0xff802020. The
        // context's pixels are ARGB words too, unlike the packed style colours.
        for (int b = 3; b >= 0; --b) word = word << 8 | std::stoul(out.substr(i + 2 * b, 2), nullptr, 16);
        expected.push_back(word);
    }
    ASSERT_EQ(expected.size(), pixels.size());
    int wrong = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t const i = static_cast<size_t>(y) * width + x;
            // The count goes on past ten, but only the first ten wrong pixels are printed.
            if (pixels[i] != expected[i] && ++wrong <= 10)
                ADD_FAILURE() << "pixel (" << x << ", " << y << "): " << std::hex << pixels[i] << " against "
                              << expected[i];
        }
    EXPECT_EQ(wrong, 0);
}

}  // namespace
