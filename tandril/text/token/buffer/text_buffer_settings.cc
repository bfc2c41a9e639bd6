/*
 * Turns a loosely typed settings layer into a text_buffer_settings. Each key is looked up and its
 * value's kind checked, and a value of the wrong kind counts as absent. The helpers treat absence
 * in two ways: read_bool leaves its target as it was, while bool_setting and string_setting hand
 * back a fallback that overwrites the member. read_text_buffer_settings chooses between them
 * member by member, and so decides what a struct filled a second time still holds from the first.
 */
#include "tandril/text/token/buffer/text_buffer_settings.h"

#include "core/utf_conversions.h"
#include "core/value.h"

namespace {

// Null stands for both a missing key and a value of another kind, so one test is enough before a
// caller uses the accessor that belongs to `kind`.
value const* setting_of_kind(settings const& layer, char const* key, value_kind kind) {
    value const* v = layer.get(key);
    return v && v->kind() == kind ? v : nullptr;
}

// Leaves `*out` alone when the key is absent or not a bool.
void read_bool(settings const& layer, char const* key, bool* out) {
    if (value const* v = setting_of_kind(layer, key, vkBOOL)) *out = v->as_bool();
}

bool bool_setting(settings const& layer, char const* key, bool fallback) {
    // The by-value parameter serves as the target: it is overwritten on a hit, and otherwise still
    // holds the caller's fallback.
    read_bool(layer, key, &fallback);
    return fallback;
}

std::string string_setting(settings const& layer, char const* key) {
    value const* v = setting_of_kind(layer, key, vkSTRING);
    return v ? v->as_string() : std::string();
}

uint8_t trim_mode_setting(settings const& layer) {
    value const* v = layer.get("trim_trailing_white_space_on_save");
    if (!v) return 0;
    // A bool true means the same as "all". Strings other than the two below, "none" among them,
    // fall through to 0.
    if (v->kind() == vkBOOL) return v->as_bool() ? 1 : 0;
    if (v->kind() == vkSTRING) {
        std::string const& mode = v->as_string();
        if (mode == "all") return 1;
        if (mode == "not_on_caret") return 2;
    }
    return 0;
}

// "dictionary" as an array of strings, else as one string with a default.
std::vector<std::string> dictionary_paths(settings const& layer) {
    std::vector<std::string> paths;
    if (value const* list = setting_of_kind(layer, "dictionary", vkARRAY)) {
        for (value const& element : list->as_array()) {
            if (element.kind() == vkSTRING) paths.push_back(element.as_string());
        }
        // An array decides even when it is empty or holds no strings: the result is then an empty
        // list, not the default path below.
        return paths;
    }
    value const* one = setting_of_kind(layer, "dictionary", vkSTRING);
    paths.push_back(one ? one->as_string() : std::string("Packages/Language - English/en_US.dic"));
    return paths;
}

}  // namespace

std::u32string default_word_separators() { return U"\n\t ./\\()\"'-:,.;<>~!@#$%^&*|+=[]{}`~?"; }

void read_text_buffer_settings(settings const& layer, text_buffer_settings* out) {
    out->syntax = string_setting(layer, "syntax");
    if (value const* v = setting_of_kind(layer, "fallback_encoding", vkSTRING)) {
        out->fallback_encoding = encoding_from_name(v->as_string());
    }
    if (value const* v = setting_of_kind(layer, "word_separators", vkSTRING)) {
        out->word_separators = convert_utf8_to_utf32(v->as_string());
    }
    if (value const* v = setting_of_kind(layer, "sub_word_separators", vkSTRING)) {
        out->sub_word_separators = convert_utf8_to_utf32(v->as_string());
    }

    out->spell_check = bool_setting(layer, "spell_check", false);
    out->dictionaries = dictionary_paths(layer);
    out->spelling_selector = string_setting(layer, "spelling_selector");

    // With no keys set the mask is 1; with parentheses and braces on it is 1 | 4 = 5.
    out->bracket_mask = (bool_setting(layer, "match_brackets_parens", true) ? 1u : 0u) |
                        (bool_setting(layer, "match_brackets_square", false) ? 2u : 0u) |
                        (bool_setting(layer, "match_brackets_braces", false) ? 4u : 0u) |
                        (bool_setting(layer, "match_brackets_angle", false) ? 8u : 0u);

    read_bool(layer, "auto_indent", &out->auto_indent);
    read_bool(layer, "smart_indent", &out->smart_indent);
    read_bool(layer, "indent_to_bracket", &out->indent_to_bracket);
    read_bool(layer, "trim_automatic_white_space", &out->trim_automatic_white_space);
    read_bool(layer, "translate_tabs_to_spaces", &out->translate_tabs_to_spaces);
    read_bool(layer, "use_tab_stops", &out->use_tab_stops);
    if (value const* v = setting_of_kind(layer, "tab_size", vkINT)) {
        int64_t const size = v->as_int();
        // Compared as 64 bits before the cast, so a huge value cannot wrap: 5000 gives 1024, while
        // 0 and -3 give 1.
        out->tab_size = size > 1024 ? 1024 : size < 2 ? 1 : static_cast<int32_t>(size);
    }

    // Set before the parse, whose result is ignored, so that an ending from an earlier fill does
    // not linger.
    out->default_line_ending = line_ending::LF;
    line_ending_from_description(string_setting(layer, "default_line_ending"), &out->default_line_ending);
    out->default_encoding = encoding_from_name(string_setting(layer, "default_encoding"));

    out->trim_trailing_white_space_on_save = trim_mode_setting(layer);
    out->trim_only_modified_white_space = bool_setting(layer, "trim_only_modified_white_space", true);
    out->ensure_newline_at_eof_on_save = bool_setting(layer, "ensure_newline_at_eof_on_save", false);

    out->fold_style = string_setting(layer, "fold_style");
}
