/*
 * Classifies one line at a time by walking its characters and stopping at the first one that
 * settles the answer. Characters come from the copied text while comment questions go to the
 * buffer's scopes, so a position has to mean the same in both.
 */
#include "tandril/text/view/paragraph_lines.h"

#include "tandril/text/view/paragraph_characters.h"
#include "tandril/text/view/paragraph_text.h"

bool is_blank_line(paragraph_text const& text, int64_t point) {
    for (int64_t p = text.line_begin(point), end = text.line_end(point); p < end; ++p) {
        if (!is_white_space(text.at(p))) return false;
    }
    return true;
}

bool line_is_comment(paragraph_text const& text, int64_t point) {
    int64_t const end = text.line_end(point);
    bool any = false;
    for (int64_t p = text.line_begin(point); p < end; ++p) {
        char32_t const c = text.at(p);
        if (c == '\t' || c == ' ') continue;
        if (!text.matches(p, "comment")) return false;
        any = true;
    }
    // With nothing but blanks on the line, the scope at its end decides.
    return any || text.matches(end, "comment");
}

bool is_separator_line(paragraph_text const& text, int64_t point) {
    for (int64_t p = text.line_begin(point), end = text.line_end(point); p < end; ++p) {
        char32_t const c = text.at(p);
        if (is_white_space(c)) continue;
        if (is_punctuation(c)) {
            if (is_paragraph_bracket(c)) return false;
            continue;
        }
        if (!text.is_comment_punctuation(p)) return false;
    }
    return true;
}

bool starts_with_marker(paragraph_text const& text, int64_t point) {
    for (int64_t p = text.line_begin(point), end = text.line_end(point); p < end; ++p) {
        char32_t const c = text.at(p);
        if (is_paragraph_bracket(c)) return false;
        bool const comment_punctuation = text.is_comment_punctuation(p);
        if (is_marker_character(c)) {
            // In a comment line "# - item" the "#" is passed over as comment punctuation, and the
            // "-" then answers true.
            if (!comment_punctuation && !text.matches(p, "meta.preprocessor")) return true;
        } else if (!is_space(c) && !comment_punctuation) {
            return false;
        }
    }
    return false;
}
