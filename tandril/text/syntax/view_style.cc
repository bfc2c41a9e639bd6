/*
 * Resolves the buffer's and the view's settings into the fields of a ViewStyle, one helper for
 * each group of fields. The small typed readers leave their output untouched when a key is missing
 * or has the wrong type, so whatever the caller put there first acts as the default. For some
 * fields that is the value the style already holds, which then survives an update; others are
 * reset before they are read. Fonts are settled before rulers, whose positions are measured with
 * the base font.
 */
#include "tandril/text/syntax/view_style.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "core/log.h"
#include "render/font_options.h"
#include "render/ui_scale.h"
#include "tandril/text/lexer/scope_selector.h"
#include "tandril/text/syntax/color_scheme_store.h"

namespace {

// These three are or-ed into a request's flags to ask the factory for a variant of the same face
// and size.
constexpr uint32_t bold_flag = 0x1;
constexpr uint32_t italic_flag = 0x10;
constexpr uint32_t glow_flag = 0x100;

// Faces already warned about; each is warned about once per process.
std::set<std::string>& warned_faces() {
    static std::set<std::string> faces;
    return faces;
}

// Records the face; true when it had not been warned about yet.
bool first_warning(std::string const& face) { return warned_faces().insert(face).second; }

// Strict about the type: a number or a string such as "true" is refused. The result says whether
// the key supplied a value, which lets update_caret stop at the first key that did.
bool read_flag(settings const& layer, substring key, bool* out) {
    value const* v = layer.get(key);
    if (!v || v->kind() != vkBOOL) return false;
    *out = v->as_bool();
    return true;
}

// NaN counts as the wrong type: no clamp can bring it into range.
bool read_number(settings const& layer, substring key, double* out) {
    value const* v = layer.get(key);
    // Read into a local first, so that a refused NaN never overwrites the caller's default.
    double number = 0;
    if (!v || !v->copy_to(&number) || std::isnan(number)) return false;
    *out = number;
    return true;
}

// Goes through the double reader so that NaN is refused for floats as well.
bool read_float(settings const& layer, substring key, float* out) {
    double number = 0;
    if (!read_number(layer, key, &number)) return false;
    *out = static_cast<float>(number);
    return true;
}

bool read_integer(settings const& layer, substring key, long* out) {
    value const* v = layer.get(key);
    // The number may be stored as a double, and NaN has no counterpart among integers, so it is
    // turned away before the conversion.
    if (!v || !v->is_number() || (v->kind() == vkDOUBLE && std::isnan(v->as_double()))) return false;
    return v->copy_to(out);
}

bool read_string(settings const& layer, substring key, std::string* out) {
    value const* v = layer.get(key);
    return v && v->kind() == vkSTRING && v->copy_to(out);
}

// The tolerance keeps rounding noise from counting as a difference: 7.2 against 7.2004 passes as
// equal, 7.2 against 7.21 does not.
bool differs(float a, float b) { return std::fabs(a - b) >= 0.001f; }

// What the settings ask of the font factory, gathered before any font is fetched. The initial
// values stand in for missing keys. no_bold and no_italic are separate from the flags because
// update_fonts applies them by putting one variant in the place of another.
struct font_request {
    std::string face = "Monospace";
    float size = 10;
    uint32_t flags = 0;
    bool no_bold = false;
    bool no_italic = false;
};

// Besides building the request this sets style.password, the only style field it writes, so it has
// to run even for a style without a font factory.
font_request read_font_request(settings const& buffer_settings, settings const& view_settings, ViewStyle& style) {
    font_request request;
    read_string(buffer_settings, "font_face", &request.face);
    double size = 10;
    read_number(buffer_settings, "font_size", &size);
    // Clamped as a double before narrowing: 0 becomes 2 and 500 becomes 128.
    request.size = static_cast<float>(std::clamp(size, 2.0, 128.0));
    if (value const* options = buffer_settings.get("font_options"); options && options->kind() == vkARRAY) {
        for (value const& option : options->as_array()) {
            if (option.kind() != vkSTRING) continue;
            std::string const& word = option.as_string();
            // Options only accumulate: no later word in the array takes back what an earlier one
            // set.
            request.flags |= parse_font_option(word).bits;
            request.no_bold |= word == "no_bold";
            request.no_italic |= word == "no_italic";
        }
    }
    // Reset first, so that removing the setting from the buffer turns password mode off again.
    style.password = false;
    read_flag(buffer_settings, "password", &style.password);
    if (style.password) request.flags |= text_font_flags::password;

    std::string word;
    if (read_string(view_settings, "draw_unicode_white_space", &word)) {
        if (word == "punctuation") request.flags |= 0x4000000;
        // This value includes the bit used for "punctuation" and adds 0x8000000 to it.
        if (word == "all") request.flags |= 0xC000000;
    }
    bool bidi = true;
    read_flag(view_settings, "draw_unicode_bidi", &bidi);
    if (bidi) request.flags |= text_font_flags::show_bidi_controls;
    // The string may still hold the white space setting read above, so the reader's result has to
    // be tested before the word is.
    if (read_string(view_settings, "control_character_style", &word) && word == "names")
        request.flags |= text_font_flags::control_names;
    return request;
}

// Falls back from variants whose "m" is wider or narrower than the regular
// font's, so that styling text never moves what follows it.
void drop_reflowing_variants(FontSet& f, std::string const& face) {
    // Reached only for a monospace regular font, where one letter can stand for all the others.
    float const m = f.regular->cached_char_width('m');
    bool const bold = differs(m, f.bold->cached_char_width('m'));
    bool const italic = differs(m, f.italic->cached_char_width('m'));
    bool const bold_italic = differs(m, f.bold_italic->cached_char_width('m'));
    char const* word = nullptr;
    // When both single styles differ, bold italic goes too, even if its own width would fit. The
    // glow fonts are not measured in any branch; each follows its plain counterpart.
    if (bold && italic) {
        f.bold = f.italic = f.bold_italic = f.regular;
        f.glow_bold = f.glow_italic = f.glow_bold_italic = f.glow;
        word = "bold and italic";
    } else if (bold) {
        f.bold = f.regular;
        f.glow_bold = f.glow;
        // Bold italic is judged by its own width. If "m" is 8 wide in regular and italic but 9 in
        // bold and bold italic, bold becomes regular and bold italic becomes italic, which this
        // branch knows to fit. If bold italic is 8 wide, it stays.
        if (bold_italic) {
            f.bold_italic = f.italic;
            f.glow_bold_italic = f.glow_italic;
        }
        word = "bold";
    } else if (italic) {
        f.italic = f.regular;
        f.glow_italic = f.glow;
        if (bold_italic) {
            f.bold_italic = f.bold;
            f.glow_bold_italic = f.glow_bold;
        }
        word = "italic";
    } else if (bold_italic) {
        f.bold_italic = f.bold;
        f.glow_bold_italic = f.glow_bold;
        word = "italic bold";
    }
    // The word is tested first, so a face whose variants all fit is not recorded as warned about.
    if (word && first_warning(face))
        CORVANE_LOG_HERE << "font face \"" << face << "\" has different widths for " << word
                         << " characters, disabling to prevent text reflow";
}

// Needs a style with a font factory. It fills the eight font slots and then derives the tab and
// wrap widths, which are multiples of the base font's measures and so have to be recomputed
// whenever the face or size changes.
void update_fonts(ViewStyle& style, font_request const& request, settings const& buffer_settings) {
    FontFactory& factory = *style.font_factory;
    std::string const& face = request.face;
    UnicodeFont* base = factory.get_font(face, request.flags, request.size);
    style.base_font = base;
    FontSet& f = style.fonts;
    bool const monospace = base->is_monospace();
    // All eight slots share the base font here, the glow slots included, and no variant is
    // requested. A proportional face ends up here whatever the options say.
    if (!monospace || (request.no_bold && request.no_italic)) {
        f = {base, base, base, base, base, base, base, base};
        // Faces that begin with "#" and the face "system" take the fallback silently.
        // first_warning comes last because calling it records the face.
        if (!monospace && !face.starts_with("#") && face != "system" && first_warning(face))
            CORVANE_LOG_HERE << "font face \"" << face
                             << "\" is not monospace, disabling bold and italic to prevent text reflow";
    } else {
        auto variant = [&](uint32_t extra) { return factory.get_font(face, request.flags | extra, request.size); };
        f.regular = base;
        f.bold = variant(bold_flag);
        f.italic = variant(italic_flag);
        f.bold_italic = variant(bold_flag | italic_flag);
        f.glow = variant(glow_flag);
        f.glow_bold = variant(glow_flag | bold_flag);
        f.glow_italic = variant(glow_flag | italic_flag);
        f.glow_bold_italic = variant(glow_flag | bold_flag | italic_flag);
        drop_reflowing_variants(f, face);
    }
    // Bold italic loses only the banned half: with no_bold alone, bold turns into regular and bold
    // italic into italic. The block for no_italic mirrors this. When both are set, the slots
    // already share one font and the swaps change nothing.
    if (request.no_bold) {
        f.bold = f.regular;
        f.bold_italic = f.italic;
        f.glow_bold = f.glow;
        f.glow_bold_italic = f.glow_italic;
    }
    if (request.no_italic) {
        f.italic = f.regular;
        f.bold_italic = f.bold;
        f.glow_italic = f.glow;
        f.glow_bold_italic = f.glow_bold;
    }

    long tab_size = 4;
    read_integer(buffer_settings, "tab_size", &tab_size);
    // The lower bound of 1 keeps a setting of 0 from giving tabs no width. With spaces 8 wide, a
    // size of 4 gives 32 and a size of 0 gives 8.
    style.tab_width = static_cast<float>(std::clamp(tab_size, 1L, 1024L)) * base->cached_char_width(' ');

    double wrap = 0;
    read_number(buffer_settings, "wrap_width", &wrap);
    double const width = std::max(wrap, 0.0) * base->em_width();
    // The extra 1 goes only to a positive width, so zero stays exactly zero. With an em width of
    // 8, a setting of 80 gives 641, while 0 and -5 both give 0.
    style.wrap_width = static_cast<float>(width > 0 ? width + 1 : 0);
}

// An absent or unrecognised "word_wrap" leaves the style's flag as it was. The other two settings
// handled here start over from a fixed default on each update.
void update_wrapping(ViewStyle& style, settings const& view, substring syntax_scope) {
    if (value const* wrap = view.get("word_wrap")) {
        if (wrap->kind() == vkBOOL) style.word_wrap = wrap->as_bool();
        if (wrap->kind() == vkSTRING) {
            std::string const& word = wrap->as_string();
            // The selector excludes source scopes, so "auto" wraps under a scope such as
            // text.plain and does not under source.c++.
            if (word == "auto") style.word_wrap = score_selector("- source", syntax_scope) != 0;
            if (word == "true") style.word_wrap = true;
            if (word == "false") style.word_wrap = false;
        }
    }
    std::string word;
    read_string(view, "wrap_width_style", &word);
    // A missing or unknown word gives none, not the previous style.
    style.wrap_width_style = word == "min" ? WrapWidthStyle::min : word == "max" ? WrapWidthStyle::max
                                                                                 : WrapWidthStyle::none;
    style.mini_diff = MiniDiffMode::show;
    if (value const* mini = view.get("mini_diff")) {
        if (mini->kind() == vkBOOL) style.mini_diff = mini->as_bool() ? MiniDiffMode::show : MiniDiffMode::hide;
        if (mini->kind() == vkSTRING) {
            std::string const& mode = mini->as_string();
            // Among strings, anything but "auto" and "true" hides the marks, unknown words
            // included. A value that is neither a flag nor a string keeps the show set above.
            style.mini_diff = mode == "auto" ? MiniDiffMode::automatic
                              : mode == "true" ? MiniDiffMode::show
                                               : MiniDiffMode::hide;
        }
    }
}

// For the keys read here, a missing or mistyped value keeps what the style already holds, so its
// defaults come from ViewStyle and not from this function.
void update_gutter_and_scrolling(ViewStyle& style, settings const& view) {
    read_flag(view, "draw_centered", &style.draw_centered);
    read_flag(view, "match_brackets", &style.match_brackets);
    read_flag(view, "match_brackets_content", &style.match_brackets_content);
    read_flag(view, "match_tags", &style.match_tags);
    read_flag(view, "match_selection", &style.match_selection);
    read_flag(view, "indent_subsequent_lines", &style.indent_subsequent_lines);
    read_flag(view, "line_numbers", &style.line_numbers);
    read_flag(view, "relative_line_numbers", &style.relative_line_numbers);
    double margin = 0;
    // The setting is in unscaled units. The constructor converts its default margin in the same
    // way, so the field holds device pixels in either case.
    if (read_number(view, "margin", &margin)) style.margin = static_cast<float>(to_device_pixels(margin));
    read_flag(view, "gutter", &style.gutter);
    read_flag(view, "fold_buttons", &style.fold_buttons);
    read_flag(view, "fade_fold_buttons", &style.fade_fold_buttons);
    read_flag(view, "draw_debug", &style.draw_debug);
    if (value const* past = view.get("scroll_past_end")) {
        double amount = 0;
        // Takes a flag or a fraction: true gives 1, 0.5 stays 0.5 and 3 is cut to 1.
        if (past->kind() == vkBOOL) style.scroll_past_end = past->as_bool() ? 1.0 : 0.0;
        if (read_number(view, "scroll_past_end", &amount)) style.scroll_past_end = std::clamp(amount, 0.0, 1.0);
    }
    read_flag(view, "highlight_line", &style.highlight_line);
    read_flag(view, "highlight_line_number", &style.highlight_line_number);
    read_flag(view, "highlight_gutter", &style.highlight_gutter);
    read_flag(view, "want_vertical_scroll_bar", &style.want_vertical_scroll_bar);
    read_flag(view, "want_horizontal_scroll_bar", &style.want_horizontal_scroll_bar);
    read_float(view, "line_padding_top", &style.line_padding_top);
    read_float(view, "line_padding_bottom", &style.line_padding_bottom);
    // Rounded down to whole units outside the reads, so a value kept from before is covered too:
    // 1.9 becomes 1 and -0.5 becomes -1.
    style.line_padding_top = std::floor(style.line_padding_top);
    style.line_padding_bottom = std::floor(style.line_padding_bottom);
    read_flag(view, "draw_minimap_border", &style.draw_minimap_border);
}

void update_scheme(ViewStyle& style, settings const& view, ColorSchemeStore* schemes) {
    std::string name;
    bool const named = view.color_scheme_name(&name, "");
    // Emptied when the view names no scheme, because layout_equal compares this name and a stale
    // one would count as a difference.
    style.color_scheme = named ? name : std::string();
    // Without a store the globals stay as they are; with one, a view that names no scheme gets the
    // default styler's.
    if (schemes) style.globals = (named ? schemes->get_styler(name) : schemes->default_styler())->globals();
    bool shadows = true;
    read_flag(view, "draw_shadows", &shadows);
    // Has to follow the assignment of the globals, which would otherwise bring the scheme's shadow
    // width back.
    if (!shadows) style.globals.shadow_width = 0;
}

void update_indent_guides(ViewStyle& style, settings const& view) {
    using namespace IndentGuideFlags;
    uint8_t const all_dashed = normal_dashed | active_dashed | enclosing_dashed;
    // Starts with every dash bit set and nothing drawn. The draw words add bits and the solid
    // words remove dash bits, so their order does not matter: "solid" with "draw_normal" leaves
    // just draw_normal either way round.
    uint8_t flags = all_dashed;
    if (value const* options = view.get("indent_guide_options"); options && options->kind() == vkARRAY) {
        for (value const& option : options->as_array()) {
            // Declared inside the loop so that an element that cannot be copied does not repeat
            // the option before it.
            std::string word;
            option.copy_to(&word);
            if (word == "draw_normal") flags |= draw_normal;
            else if (word == "draw_active") flags |= draw_active | draw_enclosing;
            else if (word == "draw_active_single") flags |= draw_active;
            else if (word == "solid") flags &= ~all_dashed;
            else if (word == "normal_solid") flags &= ~normal_dashed;
            else if (word == "active_solid") flags &= ~enclosing_dashed;
            else if (word == "active_single_solid") flags &= ~active_dashed;
            else CORVANE_LOG_HERE << "Unknown indent guide option: " << word;
        }
    }
    bool draw = true;
    read_flag(view, "draw_indent_guides", &draw);
    // Switching the guides off clears the dash bits as well, so the field is exactly 0.
    style.indent_guides = draw ? flags : 0;
}

// An unknown word leaves *out alone. For "ruler_style" that keeps the default, and the result is
// ignored; for a single ruler the false result makes the caller skip that entry.
bool ruler_style_of(std::string const& word, RulerStyle* out) {
    if (word == "dotted") *out = RulerStyle::dotted;
    else if (word == "stippled") *out = RulerStyle::stippled;
    else if (word == "solid") *out = RulerStyle::solid;
    else return false;
    return true;
}

// A bare number takes its style and width from "ruler_style" and "ruler_width"; an array of
// column, style and optional width overrides them for one ruler. With an em width of 8, the entry
// 80 lands at x 640, and [100, "dotted"] lands at 800 with the fallback width.
void update_rulers(ViewStyle& style, settings const& view) {
    Ruler fallback;
    std::string word;
    if (read_string(view, "ruler_style", &word)) ruler_style_of(word, &fallback.style);
    read_float(view, "ruler_width", &fallback.width);
    // Cleared before the early return, so that deleting the setting also removes the rulers of the
    // last update.
    style.rulers.clear();
    value const* rulers = view.get("rulers");
    if (!rulers || rulers->kind() != vkARRAY || !style.base_font) return;
    float const column = style.base_font->em_width();
    for (value const& element : rulers->as_array()) {
        Ruler ruler = fallback;
        double columns = 0;
        if (element.kind() == vkARRAY) {
            value_array const& parts = element.as_array();
            // A malformed entry is skipped by itself; the rulers before and after it are still
            // added.
            if (parts.size() < 2 || parts.size() > 3 || !parts[0].is_number() || !parts[0].copy_to(&columns) ||
                std::isnan(columns))
                continue;
            if (parts[1].kind() != vkSTRING || !ruler_style_of(parts[1].as_string(), &ruler.style)) continue;
            if (parts.size() == 3 && (!parts[2].is_number() || !parts[2].copy_to(&ruler.width))) continue;
        } else if (!element.is_number() || !element.copy_to(&columns) || std::isnan(columns)) {
            continue;
        }
        // Columns may be fractional, and the position follows the base font, which is why
        // update_fonts has to run first.
        ruler.x = static_cast<float>(columns) * column;
        style.rulers.push_back(ruler);
    }
}

bool white_space_kind_of(substring word, WhiteSpaceKind* out) {
    static constexpr std::pair<char const*, WhiteSpaceKind> kinds[] = {
        {"none", WhiteSpaceKind::none},
        {"tabs", WhiteSpaceKind::tabs},
        {"spaces", WhiteSpaceKind::spaces},
        {"all", WhiteSpaceKind::all},
        {"mixed_tabs", WhiteSpaceKind::mixed_tabs},
        {"mixed_spaces", WhiteSpaceKind::mixed_spaces},
        {"mixed", WhiteSpaceKind::mixed},
    };
    for (auto const& [name, kind] : kinds) {
        if (word == substring(name)) {
            *out = kind;
            return true;
        }
    }
    return false;
}

// The position's numeric value is the bit offset of a three-bit field, so a kind has to fit in 7.
// The old bits are cleared first, which lets a later option replace an earlier one. At offset 3,
// storing kind value 2 turns binary 111001 into 010001 and leaves the lowest field alone.
void set_white_space(ViewStyle& style, WhiteSpacePosition position, WhiteSpaceKind kind) {
    int const shift = static_cast<int>(position);
    style.white_space = static_cast<uint16_t>((style.white_space & ~(7 << shift)) | (static_cast<int>(kind) << shift));
}

// Applies one "position_kind" option (or a bare position, meaning all);
// false for an unknown position or kind.
bool apply_white_space_option(ViewStyle& style, std::string const& option) {
    // Cut at the first underscore only, as a kind may contain one itself: "leading_mixed_tabs"
    // splits into "leading" and "mixed_tabs".
    size_t const cut = option.find('_');
    char const* const end = option.data() + option.size();
    bool const has_kind = cut != std::string::npos;
    substring const position(option.data(), has_kind ? option.data() + cut : end);
    WhiteSpaceKind kind = WhiteSpaceKind::all;
    // Returns before anything is written, so an option with an unknown kind changes nothing.
    if (has_kind && !white_space_kind_of(substring(option.data() + cut + 1, end), &kind)) return false;
    static constexpr std::pair<char const*, WhiteSpacePosition> positions[] = {
        {"leading", WhiteSpacePosition::leading},
        {"enclosed", WhiteSpacePosition::enclosed},
        {"trailing", WhiteSpacePosition::trailing},
        {"isolated", WhiteSpacePosition::isolated},
    };
    // "all" stands for the selection and the four positions together, with or without a kind:
    // "all_tabs" sets tabs in each of them.
    bool const all = position == substring("all");
    bool known = all;
    if (all || position == substring("selection")) {
        style.selected_white_space = static_cast<uint8_t>(kind);
        known = true;
    }
    for (auto const& [name, where] : positions) {
        if (all || position == substring(name)) {
            set_white_space(style, where, kind);
            known = true;
        }
    }
    return known;
}

void update_white_space(ViewStyle& style, settings const& view) {
    // Both fields start from zero, so an absent setting means that no white space is drawn.
    style.white_space = 0;
    style.selected_white_space = 0;
    value const* option = view.get("draw_white_space");
    if (!option) return;
    if (option->kind() == vkSTRING) {
        std::string const& word = option->as_string();
        // The string form accepts only these two words. Any other string, even one valid as an
        // array element, leaves both fields at zero and is not logged.
        if (word == "all") apply_white_space_option(style, "all");
        if (word == "selection") apply_white_space_option(style, "selection");
        return;
    }
    if (option->kind() != vkARRAY) return;
    // Elements apply in order and later ones win where they overlap: "all" followed by
    // "trailing_none" marks everything except trailing white space.
    for (value const& element : option->as_array()) {
        std::string word;
        element.copy_to(&word);
        if (!apply_white_space_option(style, word)) CORVANE_LOG_HERE << "Unknown draw white space option: " << word;
    }
}

void update_caret(ViewStyle& style, settings const& view) {
    // The first key that holds a flag decides, even when its value is false; the keys after it are
    // then not read.
    for (char const* key : {"inverse_caret_state", "inverse_cursor_state", "block_caret"}) {
        if (read_flag(view, key, &style.block_caret)) break;
    }
    read_number(view, "caret_blink_interval", &style.caret_blink_interval);
    std::string word;
    read_string(view, "caret_style", &word);
    // "wide" is drawn as a solid caret with one more pixel of width. The separate "wide_caret"
    // flag is read later and overrides this, so "wide" together with a false flag gives a plain
    // solid caret.
    bool wide = word == "wide";
    style.caret_style = word == "smooth"  ? CaretStyle::smooth
                        : word == "phase" ? CaretStyle::phase
                        : word == "blink" ? CaretStyle::blink
                        : word == "wide" || word == "solid" ? CaretStyle::solid
                                                            : CaretStyle::blink;
    read_flag(view, "wide_caret", &wide);
    long extra = 0;
    // Clamped while still a long, so that narrowing to 32 bits cannot change the value.
    if (read_integer(view, "caret_extra_top", &extra)) style.caret_extra_top = static_cast<int32_t>(std::clamp(extra, 0L, 10L));
    if (read_integer(view, "caret_extra_bottom", &extra))
        style.caret_extra_bottom = static_cast<int32_t>(std::clamp(extra, 0L, 10L));
    long width = 0;
    read_integer(view, "caret_extra_width", &width);
    // Clamped before the wide caret's extra pixel so a huge value cannot overflow.
    width = std::clamp(width, -1L, 10L) + (wide ? 1 : 0);
    // A setting of -1 cancels the wide caret's pixel and gives 0, while 10 with a wide caret
    // reaches 11 and is cut back to 10.
    style.caret_extra_width = static_cast<int32_t>(std::clamp(width, 0L, 10L));
    read_flag(view, "drag_text", &style.drag_text);
    long context_lines = 0;
    read_integer(view, "scroll_context_lines", &context_lines);
    // The bounds are those of the 16-bit field: 40000 is stored as 32767 instead of wrapping to a
    // negative number.
    style.scroll_context_lines = static_cast<int16_t>(std::clamp(context_lines, -32768L, 32767L));
}

}  // namespace

// With a factory, every slot points at the "#Null" font, so the style has usable fonts before its
// first update. Without one no font is fetched, and update_view_style leaves the font fields
// alone.
ViewStyle::ViewStyle(FontFactory* font_factory)
    : margin(static_cast<float>(to_device_pixels(4))), font_factory(font_factory) {
    if (!font_factory) return;
    base_font = font_factory->get_font("#Null", 0, 10);
    fonts = {base_font, base_font, base_font, base_font, base_font, base_font, base_font, base_font};
}

// Fonts are compared by pointer, not by face and size. The glow fonts, rulers, caret and white
// space marks are left out, so true does not mean that two styles look the same.
bool ViewStyle::layout_equal(ViewStyle const& other) const {
    return color_scheme == other.color_scheme && fonts.regular == other.fonts.regular &&
           fonts.bold == other.fonts.bold && fonts.italic == other.fonts.italic &&
           fonts.bold_italic == other.fonts.bold_italic && tab_width == other.tab_width &&
           word_wrap == other.word_wrap && wrap_width == other.wrap_width &&
           wrap_width_style == other.wrap_width_style && line_padding_top == other.line_padding_top &&
           line_padding_bottom == other.line_padding_bottom &&
           indent_subsequent_lines == other.indent_subsequent_lines;
}

// Built from the globals, so it follows the scheme only once update_scheme has copied them.
uint32_t ViewStyle::background_color() const { return tint.apply(globals.background).to_rgba32(); }

// Can be run again on the same style whenever settings change. Without a font factory the fonts,
// tab width and wrap width keep their values. The scope matters only to a "word_wrap" of "auto",
// and schemes may be null.
void update_view_style(ViewStyle& style, settings const& buffer_settings, settings const& view_settings,
                       substring syntax_scope, ColorSchemeStore* schemes) {
    font_request const request = read_font_request(buffer_settings, view_settings, style);
    if (style.font_factory) update_fonts(style, request, buffer_settings);
    update_wrapping(style, view_settings, syntax_scope);
    update_gutter_and_scrolling(style, view_settings);
    update_scheme(style, view_settings, schemes);
    update_indent_guides(style, view_settings);
    update_rulers(style, view_settings);
    update_white_space(style, view_settings);
    update_caret(style, view_settings);
}
