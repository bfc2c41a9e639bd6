#pragma once
// paragraph_text: a copy of a buffer's text that paragraph finding and
// wrapping read lines from, scanning for newlines rather than asking the
// buffer's line index once per line. Scope questions go to the buffer. Valid
// until the buffer changes before the positions asked about.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/substring.h"
#include "tandril/text/token/selection/selection_region.h"

class TextBuffer;

class paragraph_text {
public:
    explicit paragraph_text(TextBuffer& buffer);

    TextBuffer& buffer() const { return *buffer_; }
    int64_t size() const { return static_cast<int64_t>(text_.size()); }
    // 0 outside the text.
    char32_t at(int64_t point) const { return point >= 0 && point < size() ? text_[point] : 0; }
    std::u32string_view substr(SelectionRegion region) const;

    // Positions are clamped to the text.
    int64_t line_begin(int64_t point) const;
    // The line's newline, or the end of the text.
    int64_t line_end(int64_t point) const;
    // After the newline when there is one.
    int64_t full_line_end(int64_t point) const;

    bool matches(int64_t point, substring selector) const;
    // The character is the punctuation of a comment ("//", "#").
    bool is_comment_punctuation(int64_t point) const { return matches(point, "punctuation.definition.comment"); }

private:
    TextBuffer* buffer_;
    std::u32string text_;
};
