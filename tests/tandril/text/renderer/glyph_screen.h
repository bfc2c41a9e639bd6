#pragma once
// A screen of highlighted text with glyphs, drawn by the renderer onto any
// render context: tabs, a wrapped line, a fold, token backgrounds, the line
// highlight, dotted, stippled and solid rulers, normal, stack and active
// guides, a block caret, a bracket pair, a filled multi-row region and an
// underlined one. The pixel tests draw it through the software context
// against pycairo and PangoCairo, and through OpenGL against the software
// context. DejaVu Sans Mono at 15 pixels (the pinned fonts) advances 9
// pixels a character and is 18 high, so every position is whole.

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "render/font_entry.h"
#include "render/font_options.h"
#include "render/px_canvas.h"
#include "render/px_unicode_font.h"
#include "render/render_context.h"
#include "tandril/text/renderer/text_token_renderer.h"
#include "tandril/text/syntax/selector_styler.h"
#include "tandril/text/syntax/styler.h"
#include "tandril/text/syntax/syntax_handle.h"
#include "tandril/text/token/storage/token_storage.h"
#include "tests/render/opengl/gl_scene.h"

namespace glyph_screen_testing {

constexpr int width = 400, height = 240;

// Colours packed, red in the low byte.
struct palette {
    uint32_t text = 0xff303030u;
    uint32_t keyword = 0xff0040c0u;
    uint32_t string = 0xff006000u;
    uint32_t string_background = 0xffd0f0d0u;
    uint32_t bracket = 0xff0000d0u;
    uint32_t line_highlight = 0xfff0e0e0u;
    uint32_t rulers = 0xff808000u;
    uint32_t guide = 0xffa0a0a0u;
    uint32_t stack_guide = 0xff00a0a0u;
    uint32_t active_guide = 0xffff4040u;
    uint32_t caret = 0xff202020u;
    uint32_t region = 0xffa0d0ffu;
    uint32_t underline = 0xff00a000u;
};

struct screen_token {
    std::u32string text;
    // 'k' keyword, 'q' string, 'w' word, 's' the rest of the source.
    char kind;
};

// The text, a line a row: line 2 is folded inside its string, line 3 wraps
// at the wrap width of 300, the caret sits at the end of line 5.
inline std::vector<screen_token> screen_tokens() {
    return {
        {U"int", 'k'}, {U" main", 's'}, {U"() {", 's'}, {U"\n", 's'},
        {U"\t", 's'}, {U"call", 'w'}, {U"(", 's'}, {U"x", 'w'}, {U");", 's'}, {U"\n", 's'},
        {U"\t\t", 's'}, {U"\"folded text here\"", 'q'}, {U"\n", 's'},
        {U"\t", 's'}, {U"words", 'w'}, {U" ", 's'}, {U"that", 'w'}, {U" ", 's'}, {U"keep", 'w'}, {U" ", 's'},
        {U"going", 'w'}, {U" ", 's'}, {U"past", 'w'}, {U" ", 's'}, {U"the", 'w'}, {U" ", 's'}, {U"edge", 'w'},
        {U"\n", 's'},
        {U"\t", 's'}, {U"if", 'k'}, {U" (", 's'}, {U"x", 'w'}, {U") {", 's'}, {U"\n", 's'},
        {U"\t\t", 's'}, {U"return", 'k'}, {U";", 's'}, {U"\n", 's'},
        {U"\t", 's'}, {U"}", 's'}, {U"\n", 's'},
        {U"}", 's'}, {U"\n", 's'},
        {U"end", 'w'},
    };
}

// What the screen draws besides its text, in text positions and pixels.
struct screen_marks {
    // Inside the string of line 2: "lded t".
    SelectionRegion fold{28, 34};
    // "(" and ")" of line 1; the pair's second position is after ")".
    SelectionRegion brackets{18, 21};
    // The end of line 5.
    int64_t caret = 0;
    // From "main" on line 0 to the end of "call" on line 1.
    SelectionRegion filled{4, 18};
    // "if" on line 4.
    SelectionRegion underlined{0, 0};
    rect block_caret;
};

class glyph_screen {
public:
    glyph_screen() : style(nullptr) {
        SP<SyntaxHandle> syntax(new SyntaxHandle("Packages/Test/Test.corvane-syntax", "Test"));
        ScopeName const* scopes_by_kind[] = {scopes.intern(substring("source.test keyword")),
                                             scopes.intern(substring("source.test string")),
                                             scopes.intern(substring("source.test variable")),
                                             scopes.intern(substring("source.test"))};
        tokens = screen_tokens();
        std::vector<LexedToken> lexed(tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i) {
            lexed[i].characters = u32substring(tokens[i].text);
            lexed[i].scope = scopes_by_kind[std::string("kqws").find(tokens[i].kind)];
        }
        storage = std::make_unique<TokenStorage>(syntax);
        storage->add_tokens(storage->blocks().first, 0, lexed.data(), lexed.size());

        SP<SelectorStyler> rules(new SelectorStyler);
        rules->default_rule.foreground = color::from_rgba32(colours.text);
        RuleStyle keywords;
        keywords.foreground = color::from_rgba32(colours.keyword);
        rules->add_rule(substring("keyword"), keywords);
        RuleStyle strings;
        strings.foreground = color::from_rgba32(colours.string);
        strings.background = color::from_rgba32(colours.string_background);
        rules->add_rule(substring("string"), strings);
        styler = SP<Styler>(new Styler(rules));

        font = std::make_unique<px_unicode_font>(get_font("DejaVu Sans Mono", font_style::gray_antialias, 15, 1.0), 0);
        style.fonts.regular = style.base_font = font.get();
        style.tab_width = 4 * font->cached_char_width(U' ');
        style.word_wrap = true;
        // Wrapped rows start at the line's indentation, one tab further.
        style.indent_subsequent_lines = true;
        style.line_padding_top = 2;
        style.line_padding_bottom = 1;
        style.indent_guides = IndentGuideFlags::draw_normal | IndentGuideFlags::draw_active |
                              IndentGuideFlags::draw_enclosing | IndentGuideFlags::normal_dashed;
        style.rulers = {Ruler{200, 1, RulerStyle::solid}, Ruler{240, 1, RulerStyle::dotted},
                        Ruler{280, 1, RulerStyle::stippled}};
        SchemeGlobals& g = style.globals;
        g.line_highlight = color::from_rgba32(colours.line_highlight);
        g.rulers = color::from_rgba32(colours.rulers);
        g.guide = color::from_rgba32(colours.guide);
        g.stack_guide = color::from_rgba32(colours.stack_guide);
        g.active_guide = color::from_rgba32(colours.active_guide);
        g.bracket_contents.foreground = color::from_rgba32(colours.bracket);
        g.selection_border_width = 0;
        g.selection_corner_style = 0;
        g.selection_corner_radius = 0;
        g.block_caret_corner_style = 0;
        g.block_caret_corner_radius = 0;

        marks.caret = storage->text_point(5, INT64_MAX / 4, true);
        int64_t const line4 = storage->text_point(4, 0, true);
        marks.underlined = SelectionRegion(line4 + 1, line4 + 3);
        double const advance = font->cached_char_width(U' ');
        double const row = font->size + style.line_padding_top + style.line_padding_bottom;
        // The caret's cell on the seventh row (line 3 wraps once).
        marks.block_caret = {2 * style.tab_width + 7 * advance, 6 * row, 2 * style.tab_width + 8 * advance, 7 * row};
        underline_style.underline = underline_plain;
        fill_style.background = color::from_rgba32(colours.region);
        filled = SelectionSet(marks.filled);
        underlined = SelectionSet(marks.underlined);

        SP<FoldData> folds(new FoldData);
        folds->folded.add(marks.fold);
        renderer = SP<text_token_renderer>(new text_token_renderer(*storage, style, folds, 300, 0));
    }

    ~glyph_screen() {
        // The renderer goes before its storage.
        renderer = nullptr;
    }

    void draw(px_render_context& context) {
        context.fill_rect(rect_style(0xffffffffu), {0, 0, width, height});
        px_canvas canvas(&context);
        int64_t const line5 = storage->text_point(5, 0, true);
        renderer->draw_line_highlights({0, 0, width, height}, {{line5, line5}});
        token_draw_request request;
        request.canvas = &canvas;
        request.style = &style;
        request.styler = styler.get();
        request.flags = token_draw_flags::focused;
        request.area = {0, 0, width, height};
        request.selection = {SelectionRegion(marks.caret, marks.caret)};
        request.bracket_region = marks.brackets;
        request.block_carets = {{marks.block_caret, colours.caret, 0}};
        region_draw_item fill;
        fill.style = &fill_style;
        fill.fill = true;
        fill.regions = &filled;
        region_draw_item underline;
        underline.style = &underline_style;
        underline.underline = underline_plain;
        underline.outline_color = colours.underline;
        underline.regions = &underlined;
        request.items = {fill, underline};
        renderer->draw(request);
    }

    palette colours;
    screen_marks marks;
    std::vector<screen_token> tokens;
    ScopeNameTable scopes;
    std::unique_ptr<TokenStorage> storage;
    SP<Styler> styler;
    std::unique_ptr<px_unicode_font> font;
    ViewStyle style;
    Style fill_style;
    Style underline_style;
    SelectionSet filled;
    SelectionSet underlined;
    SP<text_token_renderer> renderer;
};

struct pixel_comparison {
    // Pixels whose 3 x 3 neighbourhood in the reference is not one colour.
    size_t edges = 0;
    size_t wrong = 0;
    std::string first_wrong;
};

// Pixels within `edge_tolerance` per channel of the reference where it has
// an edge (glyphs, antialiased or not), equal elsewhere.
inline pixel_comparison compare_screens(std::vector<uint32_t> const& reference, std::vector<uint32_t> const& other,
                                        int edge_tolerance) {
    pixel_comparison result;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t const i = static_cast<size_t>(y) * width + x;
            bool flat = true;
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, height - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, width - 1); ++nx)
                    flat = flat && reference[static_cast<size_t>(ny) * width + nx] == reference[i];
            result.edges += !flat;
            if (test_support::channel_difference(other[i], reference[i]) <= (flat ? 0 : edge_tolerance)) continue;
            if (result.wrong++ == 0) {
                char text[96];
                std::snprintf(text, sizeof text, "at (%d, %d): %08x against %08x", x, y, other[i], reference[i]);
                result.first_wrong = text;
            }
        }
    return result;
}

}  // namespace glyph_screen_testing
