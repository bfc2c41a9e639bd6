#pragma once
// A screen of highlighted text with glyphs, drawn by the renderer onto any
// render context: tabs, a wrapped line, a fold, token backgrounds, dotted,
// stippled and solid rulers, a filled and an outlined multi-row region, a
// solid and a squiggly underlined one, and identifiers in a list-foreground
// scope.
// Focused it has a caret with its line highlight, block caret, bracket pair
// and normal, stack and active guides; unfocused two rounded multi-row
// selections in the inactive colours, the unfocused line highlight and
// normal guides only. The pixel tests draw it through the software context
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
#include "tests/support/screen_comparison.h"

namespace glyph_screen_testing {

constexpr int width = 400, height = 380;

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
    uint32_t squiggle = 0xff0000ffu;
    uint32_t outline = 0xffc00080u;
    uint32_t unfocused_highlight = 0xffe8e8e8u;
    uint32_t inactive_selection = 0xffc0e0c0u;
};

// The list foreground of identifiers: red falls as green rises.
inline uint32_t listed_colour(uint32_t index) { return 0xff000000u | index << 8 | (255 - index); }

struct screen_token {
    std::u32string text;
    // 'k' keyword, 'q' string, 'w' identifier, 'c' comment, 's' the rest
    // of the source.
    char kind;
};

// The text, fifteen lines: line 2 is folded inside its string, lines 3 and 9
// wrap at the wrap width of 300 (code one tab further in than its line,
// the comment at the line's indentation), the caret sits at the end of
// line 5, line 11 is blank inside a block and line 14 has a tab after text.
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
        {U"end", 'w'}, {U"\n", 's'},
        {U"\t", 's'}, {U"//", 'c'}, {U" ", 'c'}, {U"a", 'c'}, {U" ", 'c'}, {U"comment", 'c'}, {U" ", 'c'},
        {U"that", 'c'}, {U" ", 'c'}, {U"wraps", 'c'}, {U" ", 'c'}, {U"past", 'c'}, {U" ", 'c'}, {U"the", 'c'},
        {U" ", 'c'}, {U"edge", 'c'}, {U" ", 'c'}, {U"of", 'c'}, {U" ", 'c'}, {U"the", 'c'}, {U" ", 'c'},
        {U"row", 'c'}, {U"\n", 's'},
        {U"\t", 's'}, {U"if", 'k'}, {U" (", 's'}, {U"y", 'w'}, {U") {", 's'}, {U"\n", 's'},
        {U"\n", 's'},
        {U"\t\t", 's'}, {U"go", 'w'}, {U"(", 's'}, {U"y", 'w'}, {U");", 's'}, {U"\n", 's'},
        {U"\t", 's'}, {U"}", 's'}, {U"\n", 's'},
        {U"x", 'w'}, {U"\t", 's'}, {U"y", 'w'},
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
    // "that" on line 3, as a misspelled word is marked.
    SelectionRegion squiggled{0, 0};
    // "going past" on line 3 and "the" on its wrapped row.
    SelectionRegion outlined{0, 0};
    rect block_caret;
    // Unfocused: from "if" on line 4 into "return" on line 5, and from line
    // 6 into "end" on line 8.
    SelectionRegion selections[2];
};

// GL draws two things by rules of its own: it rounds corners with
// three-point arcs without antialiasing, and draws a squiggle's last step,
// where the software context stops at its last point.
struct screen_options {
    int corner_radius = 4;
    bool squiggle = true;
};

class glyph_screen {
public:
    explicit glyph_screen(screen_options chosen = {}) : style(nullptr), with_squiggle(chosen.squiggle) {
        SP<SyntaxHandle> syntax(new SyntaxHandle("Packages/Test/Test.corvane-syntax", "Test"));
        ScopeName const* scopes_by_kind[] = {scopes.intern(substring("source.test keyword")),
                                             scopes.intern(substring("source.test string")),
                                             scopes.intern(substring("source.test variable")),
                                             scopes.intern(substring("source.test comment")),
                                             scopes.intern(substring("source.test"))};
        tokens = screen_tokens();
        std::vector<LexedToken> lexed(tokens.size());
        for (size_t i = 0; i < tokens.size(); ++i) {
            lexed[i].characters = u32substring(tokens[i].text);
            lexed[i].scope = scopes_by_kind[std::string("kqwcs").find(tokens[i].kind)];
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
        RuleStyle listed;
        listed.gradient = SP<GradientTable>(new GradientTable);
        for (uint32_t i = 0; i < 256; ++i) listed.gradient->entries[i] = listed_colour(i);
        rules->add_rule(substring("variable"), listed);
        styler = SP<Styler>(new Styler(rules));

        font = std::make_unique<px_unicode_font>(get_font("DejaVu Sans Mono", font_style::gray_antialias, 15, 1.0), 0);
        style.fonts.regular = style.base_font = font.get();
        style.tab_width = 4 * font->cached_char_width(U' ');
        style.word_wrap = true;
        // Wrapped rows start at the line's indentation, one tab further.
        style.indent_subsequent_lines = true;
        style.line_padding_top = 2;
        // Rows of 22: every guide starts on an even row, where the software
        // context's dashes (counted from y 0) and GL's (counted from the
        // line's start) agree.
        style.line_padding_bottom = 2;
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
        g.line_highlight_blend = color::from_rgba32(colours.unfocused_highlight);
        g.inactive_selection.background = color::from_rgba32(colours.inactive_selection);
        // Rounded selections without a border.
        g.inactive_selection_border = color();
        g.selection_border_width = 0;
        // Round corners, or square ones without a radius.
        g.selection_corner_style = chosen.corner_radius > 0 ? 1 : 0;
        g.selection_corner_radius = chosen.corner_radius;
        g.block_caret_corner_style = 0;
        g.block_caret_corner_radius = 0;

        marks.caret = storage->text_point(5, INT64_MAX / 4, true);
        int64_t const line4 = storage->text_point(4, 0, true);
        marks.underlined = SelectionRegion(line4 + 1, line4 + 3);
        int64_t const line3 = storage->text_point(3, 0, true);
        marks.squiggled = SelectionRegion(line3 + 7, line3 + 11);
        marks.outlined = SelectionRegion(line3 + 17, line3 + 31);
        marks.selections[0] = SelectionRegion(line4 + 1, storage->text_point(5, 5, true));
        marks.selections[1] = SelectionRegion(storage->text_point(6, 0, true), storage->text_point(8, 2, true));
        double const advance = font->cached_char_width(U' ');
        double const row = font->size + style.line_padding_top + style.line_padding_bottom;
        // The caret's cell on the seventh row (line 3 wraps once).
        marks.block_caret = {2 * style.tab_width + 7 * advance, 6 * row, 2 * style.tab_width + 8 * advance, 7 * row};
        underline_style.underline = underline_plain;
        fill_style.background = color::from_rgba32(colours.region);
        filled = SelectionSet(marks.filled);
        underlined = SelectionSet(marks.underlined);
        squiggled = SelectionSet(marks.squiggled);
        outlined = SelectionSet(marks.outlined);

        SP<FoldData> folds(new FoldData);
        folds->folded.add(marks.fold);
        renderer = SP<text_token_renderer>(new text_token_renderer(*storage, style, folds, 300, 0));
    }

    ~glyph_screen() {
        // The renderer goes before its storage.
        renderer = nullptr;
    }

    void draw(px_render_context& context, bool focused) {
        context.fill_rect(rect_style(0xffffffffu), {0, 0, width, height});
        px_canvas canvas(&context);
        int64_t const line5 = storage->text_point(5, 0, true);
        renderer->draw_line_highlights({0, 0, width, height}, {{line5, line5}});
        token_draw_request request;
        request.canvas = &canvas;
        request.style = &style;
        request.styler = styler.get();
        request.area = {0, 0, width, height};
        request.bracket_region = marks.brackets;
        if (focused) {
            request.flags = token_draw_flags::focused;
            request.selection = {SelectionRegion(marks.caret, marks.caret)};
            request.block_carets = {{marks.block_caret, colours.caret, 0}};
        } else {
            request.selection = {marks.selections[0], marks.selections[1]};
        }
        region_draw_item fill;
        fill.style = &fill_style;
        fill.fill = true;
        fill.regions = &filled;
        region_draw_item underline;
        underline.style = &underline_style;
        underline.underline = underline_plain;
        underline.outline_color = colours.underline;
        underline.regions = &underlined;
        region_draw_item squiggle = underline;
        squiggle.underline = underline_squiggly;
        squiggle.outline_color = colours.squiggle;
        squiggle.regions = &squiggled;
        region_draw_item outline;
        outline.style = &fill_style;
        outline.outline = true;
        outline.outline_color = colours.outline;
        outline.regions = &outlined;
        request.items = {fill, underline};
        if (with_squiggle) request.items.push_back(squiggle);
        request.items.push_back(outline);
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
    SelectionSet squiggled;
    SelectionSet outlined;
    bool with_squiggle;
    SP<text_token_renderer> renderer;
};

using pixel_comparison = test_support::screen_comparison;

inline pixel_comparison compare_screens(std::vector<uint32_t> const& reference, std::vector<uint32_t> const& other,
                                        int edge_tolerance) {
    return test_support::compare_screens(reference, other, width, height, edge_tolerance);
}

}  // namespace glyph_screen_testing
