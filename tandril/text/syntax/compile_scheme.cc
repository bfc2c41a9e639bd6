/*
 * Compiles the data of a scheme into a styler: default rule, rule list, palette, globals and CSS.
 * `compile_scheme` runs the steps in a fixed order, because later ones read what earlier ones
 * stored: the palette is matched against the compiled rules, most global defaults derive from
 * colours read before them, and translucent rule colours are flattened once the background is
 * known. A shared `globals_reader` looks up the scheme's global keys and writes into the styler's
 * globals.
 */
#include "tandril/text/syntax/compile_scheme.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <sstream>

#include "core/log.h"
#include "html/css_parser.h"
#include "render/color_contrast.h"
#include "render/color_models.h"
#include "render/lightness_name.h"
#include "tandril/text/syntax/compile_rule.h"
#include "tandril/text/syntax/scheme_css.h"
#include "tandril/text/syntax/selector_styler.h"

namespace {

// The variables as the CSS evaluator wants them; the declarations view the
// texts of the scheme data, which outlives the compile.
struct parsed_variables {
    // A deque, because `table` keeps pointers to these elements and `push_back` on a deque does
    // not move the existing ones; a vector could.
    std::deque<css_declaration> declarations;
    css_variables table;
};

void parse_variables(ColorSchemeData const& data, parsed_variables* out) {
    for (auto const& [name, text] : data.variables) {
        css_declaration declaration;
        declaration.name = name;
        css_parser parser;
        parser.begin(text.text.data(), text.text.data() + text.text.size());
        parser.parse_component_values("", &declaration.values);
        // A variable must come to exactly one value. One that does not is logged and left out of
        // the table, and the others still load.
        if (declaration.values.size() != 1 || parser.too_deep()) {
            std::ostringstream position;
            print_position(position, text.line, text.column);
            log_helper() << "Unable to parse variable " << name << " at " << text.source << ":" << position.str();
            continue;
        }
        out->declarations.push_back(std::move(declaration));
        out->table.insert(&out->declarations.back());
    }
}

enum class corner_word { none, square, round, cut };

// Reads the global keys of the data into the globals record.
class globals_reader {
public:
    // Keeps references to the scheme data and the globals, so it must not outlive either.
    globals_reader(ColorSchemeData const& data, css_variables const* variables, SchemeGlobals* g)
        : data(data), variables(variables), g(*g) {}

    ColorValue const* find(char const* key) const {
        auto found = data.globals.find(key);
        return found == data.globals.end() ? nullptr : &found->second;
    }
    bool has(char const* key) const { return find(key) != nullptr; }

    // Present and evaluating: the colour, alpha kept; otherwise untouched.
    bool as_is(char const* key, color* field) const {
        ColorValue const* text = find(key);
        if (!text) return false;
        // The result of the parse is dropped on purpose of the return value's meaning: true says
        // the key is present, not that it evaluated. Callers that derive a default on false
        // therefore skip it for a key with a bad text, and the field keeps its earlier value.
        text->parse_into(variables, field);
        return true;
    }
    // Present: over the background; a text that does not evaluate gives it.
    bool over(char const* key, color* field, color base) const {
        ColorValue const* text = find(key);
        if (!text) return false;
        text->parse_over(variables, field, base);
        return true;
    }
    // Uses the background as it stands at the time of the call, so "background" has to be read
    // before any key that goes through here.
    bool over_background(char const* key, color* field) const { return over(key, field, g.background); }
    // Present: the leading decimal integer, as atoi reads it.
    bool integer(char const* key, int* out) const {
        ColorValue const* text = find(key);
        if (!text) return false;
        *out = std::atoi(text->text.c_str());
        return true;
    }
    // Present and one of the corner words: its style number.
    void corner_style(char const* key, int32_t* style) const {
        ColorValue const* text = find(key);
        if (!text) return;
        if (text->text == "round") *style = 1;
        if (text->text == "cut") *style = 2;
        if (text->text == "square") *style = 0;
    }
    // 0, or a square style, makes the corners square; negatives are ignored.
    void corner_radius(char const* key, int32_t* radius, int32_t* style) const {
        // A text with no leading number reads as 0 and so gives square corners. With a style other
        // than square, "12" is capped at 10 and "-3" changes nothing.
        int v;
        if (!integer(key, &v)) return;
        if (v == 0 || *style == 0) {
            *radius = 0;
            *style = 0;
        } else if (v > 0) {
            *radius = std::min(v, 10);
        }
    }

    ColorSchemeData const& data;
    css_variables const* variables;
    SchemeGlobals& g;
};

// Fills rules 0 to 3, which `compile_scheme` adds first for the four diff scopes, in this table's
// order: deleted, deleted.char, inserted, inserted.char. The ".char" rows are stronger, so changed
// characters stand out within a changed line.
void set_diff_rules(SchemeGlobals const& g, std::vector<RuleStyle>* rules) {
    // On a background of (0.1, 0.1, 0.1) the largest channel is under 0.6, so deleted text is
    // lightened by 0.05; on white it is darkened by 0.2.
    bool const dark = largest_channel_below(g.background, 0.6f);
    struct diff {
        color hue;
        float alpha;
        float dark_add;
        float light_subtract;
    };
    diff const diffs[4] = {
        {g.redish, 0.15f, 0.05f, 0.2f},
        {g.redish, 0.3f, 0.1f, 0.3f},
        {g.greenish, 0.15f, 0.05f, 0.2f},
        {g.greenish, 0.3f, 0.1f, 0.3f},
    };
    for (int i = 0; i < 4; ++i) {
        RuleStyle& r = (*rules)[i];
        r.background = with_alpha(diffs[i].hue, diffs[i].alpha);
        r.lightness_op = dark ? adjust_add : adjust_subtract;
        r.lightness_value = dark ? diffs[i].dark_add : diffs[i].light_subtract;
    }
}

// The order of the reads matters: each default is derived from fields already settled above it,
// and a key with its own value overrides what an earlier key derived. Moving a line up can make it
// use a stale colour.
void read_colors(globals_reader const& read, std::vector<RuleStyle>* rules) {
    SchemeGlobals& g = read.g;
    if (read.as_is("background", &g.background)) {
        // The background is the base that the others are composited over, so it is made opaque
        // whatever alpha the scheme gives.
        g.background.a = 1;
        g.gutter = g.background;
        g.shadow_width = all_channels_below(g.background, 0.5f) ? 8 : 5;
    }
    // Waits for the background, which decides between lightening and darkening, and comes before
    // the flattening that removes the alpha set here.
    set_diff_rules(g, rules);
    read.as_is("caret", &g.caret);
    if (read.over_background("foreground", &g.foreground)) {
        // With white text on black these come to 0.5, 0.85 and 0.25 grey. The gutter and ruler
        // keys are read further down and replace them.
        g.gutter_foreground = blend(0.5f, g.foreground, g.background);
        g.gutter_foreground_highlight = blend(0.85f, g.foreground, g.background);
        g.rulers = blend(0.25f, g.foreground, g.background);
    }
    read.over_background("rulers", &g.rulers);
    if (!read.over_background("accent", &g.accent)) g.accent = g.bluish;
    if (!read.over_background("invisibles", &g.invisibles)) g.invisibles = blend(0.35f, g.foreground, g.background);
    if (read.as_is("selection", &g.selection.background)) {
        color const selection = g.selection.background;
        // The inactive colours and the border follow the selection here; their own keys, read
        // later, take precedence.
        g.inactive_selection.background = g.inactive_selection_border = blend(0.5f, selection, g.background);
        g.selection_border = scale_hsv_value(selection, 0.75f);
    }
    if (read.as_is("line_highlight", &g.line_highlight)) {
        // The colour is mixed 80 to 20 with the background but keeps the alpha the scheme gave the
        // line highlight.
        g.line_highlight_blend = with_alpha(blend(0.8f, g.line_highlight, g.background), g.line_highlight.a);
    }
    // Falls back to the selection background, so the selection must have been read by now.
    if (!read.as_is("block_caret", &g.block_caret)) g.block_caret = g.selection.background;
    if (!read.as_is("block_caret_border", &g.block_caret_border)) {
        g.block_caret_border = with_alpha(g.caret, g.caret.a / 2);
    }
    if (!read.as_is("block_caret_underline", &g.block_caret_underline)) g.block_caret_underline = g.caret;
    read.corner_style("block_caret_corner_style", &g.block_caret_corner_style);
    // The style is read first because a square style forces the radius to 0, and a radius of 0 in
    // turn forces the style to square.
    read.corner_radius("block_caret_corner_radius", &g.block_caret_corner_radius, &g.block_caret_corner_style);
    if (read.over_background("selection_foreground", &g.selection.foreground)) {
        g.inactive_selection.foreground = g.selection.foreground;
    }
    read.as_is("selection_border", &g.selection_border);
    int width;
    // Widths above 4 are cut to 4, and negative ones are ignored.
    if (read.integer("selection_border_width", &width) && width >= 0) g.selection_border_width = std::min(width, 4);
    read.corner_style("selection_corner_style", &g.selection_corner_style);
    read.corner_radius("selection_corner_radius", &g.selection_corner_radius, &g.selection_corner_style);
    read.as_is("inactive_selection", &g.inactive_selection.background);
    read.over_background("inactive_selection_foreground", &g.inactive_selection.foreground);
    read.as_is("inactive_selection_border", &g.inactive_selection_border);
    read.over_background("misspelling", &g.misspelling);
    if (!read.over_background("minimap_border", &g.minimap_border)) {
        g.minimap_border = blend(0.5f, g.caret, g.background);
    }
    read.over_background("gutter", &g.gutter);
    read.over_background("gutter_foreground", &g.gutter_foreground);
    // Composited over the foreground, not the background, so a text that does not evaluate gives
    // the plain foreground colour.
    read.over("gutter_foreground_highlight", &g.gutter_foreground_highlight, g.foreground);
    if (!read.over_background("shadow", &g.shadow)) g.shadow = scale_hsv_value(g.background, 0.5f);
    int shadow_width;
    if (read.integer("shadow_width", &shadow_width) && shadow_width >= 1) g.shadow_width = shadow_width;
    if (!read.over_background("guide", &g.guide)) g.guide = blend(0.15f, g.foreground, g.background);
    if (!read.over_background("active_guide", &g.active_guide)) g.active_guide = blend(0.35f, g.foreground, g.background);
    if (!read.over_background("stack_guide", &g.stack_guide)) g.stack_guide = g.active_guide;
    // The opaque black start value is what remains if the key is present but does not evaluate;
    // the derived colour is used only when the key is absent.
    color highlight{0, 0, 0, 1};
    if (!read.as_is("highlight", &highlight)) highlight = blend(0.75f, g.caret, g.background);
    g.highlight.foreground = g.highlight.background = highlight;
    read.over_background("find_highlight_foreground", &g.find_highlight.foreground);
    color find{0, 0, 0, 1};
    if (!read.as_is("find_highlight", &find)) find = {1, 231 / 255.0f, 146 / 255.0f, 1};
    g.find_highlight.background = find;
    g.find_area = Style();
    color area{0, 0, 0, 1};
    // Without its own key the find area is the highlight colour at 30 percent of its alpha.
    if (!read.as_is("find_area_highlight", &area)) area = with_alpha(highlight, highlight.a * 0.3f);
    g.find_area.foreground = area;
    if (!read.as_is("scroll_highlight", &g.scroll_highlight)) g.scroll_highlight = highlight;
    if (!read.as_is("scroll_selected_highlight", &g.scroll_selected_highlight)) g.scroll_selected_highlight = find;
    read.over_background("fold_marker", &g.fold_marker);
    // The line diff defaults are composited over the gutter, so they have to follow the "gutter"
    // key above.
    if (!read.over_background("line_diff_added", &g.line_diff_added)) g.line_diff_added = composite_over(g.greenish, g.gutter);
    if (!read.over_background("line_diff_modified", &g.line_diff_modified)) {
        g.line_diff_modified = composite_over(g.yellowish, g.gutter);
    }
    if (!read.over_background("line_diff_deleted", &g.line_diff_deleted)) g.line_diff_deleted = composite_over(g.redish, g.gutter);
    int diff_width;
    // Unlike the selection border width, a value outside 1 to 8 is dropped, not clamped: "9" keeps
    // the earlier width.
    if (read.integer("line_diff_width", &diff_width) && diff_width >= 1 && diff_width <= 8) g.line_diff_width = diff_width;
}

// Sets up the three bracket styles with an underline in a caret-based colour, then lets the
// scheme's keys change them. The colour travels in `decoration` and reaches the text itself only
// if an option asks for it.
void read_bracket_styles(globals_reader const& read) {
    SchemeGlobals& g = read.g;
    color const decoration = blend(0.65f, g.caret, g.background);
    struct target {
        Style* style;
        char const* prefix;
        uint8_t underline;
    };
    target const targets[3] = {
        {&g.brackets, "brackets", underline_plain},
        {&g.bracket_contents, "bracket_contents", underline_plain},
        {&g.tags, "tags", underline_stippled},
    };
    for (target const& t : targets) {
        *t.style = Style(color{});
        t.style->decoration = decoration;
        t.style->underline = t.underline;
    }
    color brackets;
    // One key colours both the brackets and their contents; tags are not affected.
    if (read.over_background("brackets", &brackets)) g.brackets.foreground = g.bracket_contents.foreground = brackets;
    for (target const& t : targets) {
        Style& style = *t.style;
        std::string const prefix = t.prefix;
        read.over_background((prefix + "_foreground").c_str(), &style.decoration);
        ColorValue const* options = read.find((prefix + "_options").c_str());
        if (!options) continue;
        // An options key replaces the default underline altogether. With "bold" alone there is no
        // underline, and the text is bold in the decoration colour.
        style.underline = underline_none;
        bool use_colour = false;
        std::istringstream words(options->text);
        std::string word;
        while (std::getline(words, word, ' ')) {
            if (word == "foreground") {
                use_colour = true;
            } else if (word == "underline") {
                style.underline = underline_plain;
            } else if (word == "squiggly_underline") {
                style.underline = underline_squiggly;
            } else if (word == "stippled_underline") {
                style.underline = underline_stippled;
            } else if (word == "bold") {
                style.bold = 1;
                use_colour = true;
            } else if (word == "italic") {
                style.italic = 1;
                use_colour = true;
            } else if (word == "glow") {
                style.glow = 1;
                use_colour = true;
            }
        }
        // Done after all words are read, so their order does not matter; without such a word any
        // foreground from the "brackets" key stays.
        if (use_colour) style.foreground = style.decoration;
    }
}

// Adds a rule for each palette colour's region scope. It needs the palette and the selection
// background, so it runs after `read_colors`.
void add_region_rules(ColorSchemeData const& data, SelectorStyler* styler) {
    SchemeGlobals const& g = styler->globals;
    for (int i = 0; i < 8; ++i) {
        std::string const scope = std::string("region.") + palette_names[i];
        // Only a rule whose whole scope text equals this name suppresses the built-in one; a
        // longer selector that mentions it does not.
        bool const overridden = std::any_of(data.rules.begin(), data.rules.end(),
                                            [&](SchemeRule const& r) { return r.scope.text == scope; });
        if (overridden) continue;
        RuleStyle rule;
        rule.foreground = *palette_colors(g, i);
        // Halfway between the palette colour and the selection background.
        rule.background = blend(0.5f, rule.foreground, g.selection.background);
        styler->add_rule(scope, rule);
    }
}

void append_css(globals_reader const& read) {
    SchemeGlobals& g = read.g;
    // The default sheets are generated from the globals, so the colours must be final by now.
    g.popup_css = default_popup_css(g);
    g.phantom_css = default_phantom_css(g);
    g.sheet_css = default_sheet_css(g);
    // The scheme's CSS goes after the defaults, so at equal specificity its declarations win the
    // cascade.
    if (ColorValue const* css = read.find("popup_css")) g.popup_css += css->text;
    if (ColorValue const* css = read.find("phantom_css")) g.phantom_css += css->text;
    if (ColorValue const* css = read.find("sheet_css")) g.sheet_css += css->text;
    g.lightness_class = lightness_name(g.background);
}

// Gives the rules opaque colours by compositing them over the scheme background. A diff background
// of pure red at alpha 0.15 over black becomes (0.15, 0, 0, 1).
void flatten_translucent_rules(SelectorStyler* styler) {
    color const background = styler->globals.background;
    for (RuleStyle& rule : styler->rules) {
        // All zeros means the rule sets no colour; compositing it would turn it into the
        // background colour and make it look set.
        if (is_set(rule.foreground) && rule.foreground.a != 1) rule.foreground = composite_over(rule.foreground, background);
        if (is_set(rule.background) && rule.background.a != 1) rule.background = composite_over(rule.background, background);
    }
}

}  // namespace

bool largest_channel_below(color c, float limit) { return std::max({c.r, c.g, c.b}) < limit; }
bool all_channels_below(color c, float limit) { return c.r < limit && c.g < limit && c.b < limit; }

// Picks the rule foreground closest to the target, so the palette matches the colours the scheme
// already uses. On equal distances the earlier rule wins.
color nearest_rule_color(std::vector<RuleStyle> const& rules, color target) {
    // Also the limit: a foreground at distance 128 or more is too far away to be chosen.
    float best = 128;
    color chosen{0, 0, 0, 1};
    for (RuleStyle const& rule : rules) {
        if (!is_set(rule.foreground)) continue;
        float const d = color_distance(target, rule.foreground);
        if (d < best) {
            best = d;
            chosen = rule.foreground;
        }
    }
    // Opaque black stands for "nothing chosen", so a black rule foreground that comes out nearest
    // also gives the target.
    return same_color(chosen, color{0, 0, 0, 1}) ? target : chosen;
}

void compile_scheme(ColorSchemeData const& data, SelectorStyler* styler) {
    parsed_variables variables;
    parse_variables(data, &variables);
    css_variables const* const vars = &variables.table;

    auto global_text = [&](char const* key) {
        auto found = data.globals.find(key);
        return found == data.globals.end() ? ColorValue() : found->second;
    };
    bool const implicit = global_text("implicit_selection_foreground").text == "true";

    SchemeRule defaults;
    defaults.foreground = global_text("foreground");
    defaults.selection_foreground = global_text("selection_foreground");
    defaults.font_style = global_text("font_style");
    // Passes false whatever the scheme says, so the default rule gets a selection foreground only
    // from the global of that name.
    compile_rule(defaults, vars, false, &styler->default_rule);

    // These must be the first rules added, since `set_diff_rules` later fills them by index. They
    // start empty because their colours depend on globals not yet read.
    for (char const* scope : {"diff.deleted", "diff.deleted.char", "diff.inserted", "diff.inserted.char"}) {
        styler->add_rule(scope, RuleStyle());
    }
    for (SchemeRule const& rule : data.rules) {
        RuleStyle compiled;
        compile_rule(rule, vars, implicit, &compiled);
        styler->add_rule(rule.scope.text, compiled);
    }

    SchemeGlobals& g = styler->globals;
    // Filled after the scheme's rules are compiled, as the nearest match searches them, and before
    // `add_region_rules` reads the palette back.
    for (int i = 0; i < 8; ++i) {
        std::string const name = std::string("--") + palette_names[i];
        color* target = palette_colors(g, i);
        if (variables.table.find(name)) {
            *target = evaluate_color_text(vars, "var(" + name + ")");
        } else {
            *target = nearest_rule_color(styler->rules, hsl_to_rgb({palette_hues[i], 1, 0.5f, 1}));
        }
    }

    globals_reader const read(data, vars, &g);
    read_colors(read, &styler->rules);
    read_bracket_styles(read);
    add_region_rules(data, styler);
    append_css(read);
    // Comes last so that the diff and region rules, whose colours were set in the steps above, are
    // flattened too.
    flatten_translucent_rules(styler);
}
