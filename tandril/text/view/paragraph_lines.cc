#include "tandril/text/view/paragraph_lines.h"

#include "core/unicode/char_class.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/paragraph_characters.h"

bool is_marker_character(char32_t c) { return is_punctuation(c) || c == '+' || c == '>'; }

bool is_blank_line(TextBufferView const& view, int64_t point) {
    TextBuffer const& buffer = *view.buffer;
    for (int64_t p = line_begin(view, point), end = line_end(view, point); p < end; ++p) {
        if (!is_white_space(buffer.char_at(p))) return false;
    }
    return true;
}

bool line_is_comment(TextBufferView const& view, int64_t point) {
    TextBuffer& buffer = *view.buffer;
    int64_t const end = line_end(view, point);
    bool any = false;
    for (int64_t p = line_begin(view, point); p < end; ++p) {
        char32_t const c = buffer.char_at(p);
        if (c == '\t' || c == ' ') continue;
        if (!buffer.match_selector(p, "comment")) return false;
        any = true;
    }
    return any || buffer.match_selector(end, "comment");
}

bool is_separator_line(TextBufferView const& view, int64_t point) {
    TextBuffer& buffer = *view.buffer;
    for (int64_t p = line_begin(view, point), end = line_end(view, point); p < end; ++p) {
        char32_t const c = buffer.char_at(p);
        if (is_white_space(c)) continue;
        if (is_punctuation(c)) {
            if (is_paragraph_bracket(c)) return false;
            continue;
        }
        if (!is_comment_punctuation(buffer, p)) return false;
    }
    return true;
}

bool starts_with_marker(TextBufferView const& view, int64_t point) {
    TextBuffer& buffer = *view.buffer;
    for (int64_t p = line_begin(view, point), end = line_end(view, point); p < end; ++p) {
        char32_t const c = buffer.char_at(p);
        if (is_paragraph_bracket(c)) return false;
        bool const comment_punctuation = is_comment_punctuation(buffer, p);
        if (is_marker_character(c)) {
            if (!comment_punctuation && !buffer.match_selector(p, "meta.preprocessor")) return true;
        } else if (!is_space(c) && !comment_punctuation) {
            return false;
        }
    }
    return false;
}
