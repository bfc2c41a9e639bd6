// A screen of highlighted text drawn by the renderer through the OpenGL
// context on Mesa's software GL equals the software context's drawing away
// from antialiased edges: token backgrounds, glyphs, a rounded two-row
// selection, rulers of each style, normal and active guides, a squiggle, a
// fold placeholder and the line highlight.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/px_canvas.h"
#include "render/px_unicode_font.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/syntax/syntax_handle.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/render/opengl/gl_scene.h"
#include "tests/support/pinned_fonts.h"
#include "tests/tandril/text/renderer/glyph_screen.h"

namespace {

constexpr int width = 400, height = 160;

class gl_parity_threads : public test_support::gl_scene_test {};

TEST_F(gl_parity_threads, the_gl_drawing_of_a_screen_equals_the_software_one_away_from_edges) {
    // Pinning the fonts runs the core's start-up too.
    SKIP_WITHOUT_PINNED_FONTS();
    SP<SyntaxHandle> syntax(new SyntaxHandle("Packages/Test/Test.corvane-syntax", "Test"));
    ScopeNameTable scopes;
    ScopeName const* plain = scopes.intern(substring("source.test"));
    ScopeName const* keyword = scopes.intern(substring("source.test keyword"));
    ScopeName const* string = scopes.intern(substring("source.test string"));
    std::vector<std::u32string> texts = {U"if", U" (", U"\"quoted\"", U") {", U"\n", U"\t", U"call", U"(", U"x", U");",
                                         U"\n", U"\t", U"\"folded text here\"", U"\n", U"}", U"\n"};
    std::vector<ScopeName const*> kinds = {keyword, plain, string, plain, plain, plain, keyword, plain,
                                           plain,   plain, plain,  plain, string, plain, plain, plain};
    std::vector<LexedToken> tokens(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        tokens[i].characters = u32substring(texts[i]);
        tokens[i].scope = kinds[i];
    }
    TokenStorage storage(syntax);
    storage.add_tokens(storage.blocks().first, 0, tokens.data(), tokens.size());

    SP<SelectorStyler> rules(new SelectorStyler);
    rules->default_rule.foreground = color::from_rgba32(0xff303030);
    RuleStyle keywords;
    keywords.foreground = color::from_rgba32(0xffc04000);
    rules->add_rule(substring("keyword"), keywords);
    RuleStyle strings;
    strings.foreground = color::from_rgba32(0xff006000);
    strings.background = color::from_rgba32(0xffd0f0d0);
    rules->add_rule(substring("string"), strings);
    SP<Styler> styler(new Styler(rules));

    px_unicode_font font(get_font("DejaVu Sans Mono", font_style::gray_antialias, 14, 1.0), 0);
    ViewStyle style(nullptr);
    style.fonts.regular = style.base_font = &font;
    style.tab_width = 4 * font.cached_char_width(U' ');
    style.word_wrap = false;
    style.line_padding_top = 2;
    style.line_padding_bottom = 2;
    style.indent_guides = IndentGuideFlags::draw_normal | IndentGuideFlags::draw_active;
    style.rulers = {Ruler{200, 1, RulerStyle::dotted}, Ruler{260, 1, RulerStyle::stippled},
                    Ruler{320, 2, RulerStyle::solid}};
    SchemeGlobals& g = style.globals;
    g.selection.background = color::from_rgba32(0xffffd0a0);
    g.selection_border = color::from_rgba32(0xff8040c0);
    g.line_highlight = color::from_rgba32(0xfff0f0ff);
    g.guide = color::from_rgba32(0xffa0a0a0);
    g.active_guide = color::from_rgba32(0xff4040ff);

    SP<FoldData> folds(new FoldData);
    // Inside the string of line 2.
    int64_t const fold_start = 20 + 3;
    folds->folded.add(SelectionRegion(fold_start, fold_start + 6));
    SP<text_token_renderer> renderer(new text_token_renderer(storage, style, folds, width, 0));

    test_support::scene const scene = [&](px_render_context& context) {
        context.fill_rect(rect_style(0xffffffffu), {0, 0, width, height});
        px_canvas canvas(&context);
        renderer->draw_line_highlights({0, 0, width, height}, {{storage.text_point(1, 0, true), 0}});
        token_draw_request request;
        request.canvas = &canvas;
        request.style = &style;
        request.styler = styler.get();
        request.flags = token_draw_flags::focused;
        request.area = {0, 0, width, height};
        // From inside line 0 to inside line 1, with a caret guide stack.
        request.selection = {SelectionRegion(4, 16)};
        region_draw_item squiggle;
        Style underline_style;
        SelectionSet under(SelectionRegion(7, 11));
        squiggle.style = &underline_style;
        squiggle.underline = underline_squiggly;
        squiggle.outline_color = 0xff0000ffu;
        squiggle.regions = &under;
        request.items = {squiggle};
        renderer->draw(request);
    };
    std::vector<uint32_t> const software = draw_software(width, height, scene);
    std::vector<uint32_t> const gl = draw_gl(width, height, scene);
    test_support::comparison const result = test_support::compare_away_from_edges(software, gl, width, height, 2);
    EXPECT_GT(result.compared, size_t(width * height / 2));
    // Both drew the scene, not a blank screen.
    auto inked = [](std::vector<uint32_t> const& pixels) {
        return std::count_if(pixels.begin(), pixels.end(), [](uint32_t p) { return p != 0xffffffffu; });
    };
    EXPECT_GT(inked(software), width * height / 20);
    EXPECT_GT(inked(gl), width * height / 20);
    EXPECT_EQ(result.different, 0u) << result.first_difference;
}

// The glyph screen, focused and unfocused, that the software context draws
// as PangoCairo does: GL on Mesa's software GL within 2 per channel where
// the software image has an edge, equal elsewhere; with square corners and
// no squiggle, which GL draws by rules of its own (the test above compares
// them away from edges).
TEST_F(gl_parity_threads, the_gl_glyph_screen_equals_the_software_one_within_two_on_edges) {
    SKIP_WITHOUT_PINNED_FONTS();
    glyph_screen_testing::glyph_screen screen({0, false});
    for (bool focused : {true, false}) {
        SCOPED_TRACE(focused ? "focused" : "unfocused");
        test_support::scene const scene = [&](px_render_context& context) { screen.draw(context, focused); };
        int const w = glyph_screen_testing::width, h = glyph_screen_testing::height;
        std::vector<uint32_t> const software = draw_software(w, h, scene);
        std::vector<uint32_t> const gl = draw_gl(w, h, scene);
        glyph_screen_testing::pixel_comparison const result = glyph_screen_testing::compare_screens(software, gl, 2);
        EXPECT_GT(result.edges, 2000u);
        EXPECT_EQ(result.wrong, 0u) << result.first_wrong;
    }
}

}  // namespace
