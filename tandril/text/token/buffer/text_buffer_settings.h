#pragma once
// text_buffer_settings: the per-buffer settings a TextBuffer reads from its
// settings layer, gathered so that one function fills them all.

#include <cstdint>
#include <string>
#include <vector>

#include "core/line_ending.h"
#include "core/settings.h"
#include "core/text_encoding.h"

// Newline, tab and space, then the punctuation that ends words.
std::u32string default_word_separators();

struct text_buffer_settings {
    // The syntax's resource path; empty keeps the current syntax.
    std::string syntax;
    text_encoding fallback_encoding = encoding_windows_1252;
    std::u32string word_separators = default_word_separators();
    std::u32string sub_word_separators;
    bool spell_check = false;
    std::vector<std::string> dictionaries;
    std::string spelling_selector;
    // Bit 0 parentheses, 1 square brackets, 2 braces, 3 angle brackets.
    uint32_t bracket_mask = 1;
    bool auto_indent = true;
    bool smart_indent = true;
    bool indent_to_bracket = false;
    bool trim_automatic_white_space = true;
    bool translate_tabs_to_spaces = false;
    bool use_tab_stops = true;
    // Always 1 to 1024.
    int32_t tab_size = 4;
    line_ending default_line_ending = line_ending::LF;
    text_encoding default_encoding = encoding_undefined;
    // 0 "none", 1 "all", 2 "not_on_caret".
    uint8_t trim_trailing_white_space_on_save = 0;
    bool trim_only_modified_white_space = true;
    bool ensure_newline_at_eof_on_save = false;
    std::string fold_style;
};

// Fills `out` from the layer. The separators, the fallback encoding, the
// indentation and tab members keep their values when their key is absent
// or of another kind; every other member is set from its key or its default.
void read_text_buffer_settings(settings const& layer, text_buffer_settings* out);
