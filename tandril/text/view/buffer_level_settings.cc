/*
 * Supplies a fixed list of settings keys as a span, whose length follows from the array, so a new
 * key needs no other change here.
 */
#include "tandril/text/view/buffer_level_settings.h"

std::span<char const* const> buffer_level_settings() {
    // The array is static because the returned span only points at it; a plain local array would
    // be gone once the function returns.
    static constexpr char const* keys[] = {
        "fallback_encoding",
        "word_separators",
        "sub_word_separators",
        "spelling_selector",
        "spell_check",
        "dictionary",
        "match_brackets_parens",
        "match_brackets_square",
        "match_brackets_braces",
        "match_brackets_angle",
        "auto_indent",
        "smart_indent",
        "indent_to_bracket",
        "trim_automatic_white_space",
        "translate_tabs_to_spaces",
        "use_tab_stops",
        "tab_size",
        "default_line_ending",
        "default_encoding",
        "trim_trailing_white_space_on_save",
        "trim_only_modified_white_space",
        "ensure_newline_at_eof_on_save",
        "fold_style",
        "syntax",
        "font_face",
        "font_size",
        "font_options",
        "password",
        "reload_file_on_change",
    };
    return keys;
}
