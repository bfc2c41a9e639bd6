#include "tandril/text/view/wrap_paragraph.h"

#include <algorithm>
#include <string>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/paragraph_characters.h"
#include "tandril/text/view/paragraph_lines.h"
#include "tandril/text/view/paragraph_text.h"

namespace {

// The first line that is not a separator, and the end of the lines that
// follow it up to a separator or a list item; an empty region when the
// paragraph holds no such line.
SelectionRegion lines_to_wrap(paragraph_text const& text, SelectionRegion paragraph) {
    int64_t end = std::clamp<int64_t>(paragraph.end(), 0, text.size());
    if (end > 0 && text.at(end - 1) == '\n') --end;
    int64_t first = text.line_begin(paragraph.begin());
    while (first < end && is_separator_line(text, first)) first = text.full_line_end(first);
    if (first >= end) return SelectionRegion(first, first);
    int64_t last_end = text.line_end(first);
    while (last_end < end) {
        int64_t const next = last_end + 1;
        if (is_separator_line(text, next) || starts_with_marker(text, next)) break;
        last_end = text.line_end(next);
    }
    return SelectionRegion(first, last_end);
}

struct line_prefix {
    std::u32string text;
    // Where the scan stopped in the buffer.
    int64_t scan_end = 0;
};

// Comment punctuation is kept, a block comment's opening becomes spaces,
// list and quote markers become spaces, white space is kept.
line_prefix prefix_of_line(paragraph_text const& text, int64_t first) {
    line_prefix prefix;
    int64_t const size = text.size();
    int64_t p = first;
    while (p < size) {
        char32_t const c = text.at(p);
        if (c == '\n') {
            prefix.text += ' ';
            break;
        }
        if (is_paragraph_bracket(c)) break;
        if (text.is_comment_punctuation(p)) {
            if (c == '/' && text.matches(p, "comment.block")) {
                prefix.text += U"  ";
                p += p + 1 < size && text.at(p + 1) != '\n' ? 2 : 1;
            } else {
                prefix.text += c;
                ++p;
            }
            continue;
        }
        if (is_marker_character(c)) {
            prefix.text += ' ';
        } else if (is_white_space(c) || get_char_class(c) == char_class_cc) {
            prefix.text += c;
        } else {
            break;
        }
        ++p;
    }
    prefix.scan_end = p;
    return prefix;
}

struct joined_lines {
    std::u32string text;
    // Where the text after the first line's prefix starts.
    size_t body = 0;
};

// Every newline, with one space before it and the indentation, quote
// markers and comment punctuation after it, becomes one space.
joined_lines join_lines_of(paragraph_text const& text, SelectionRegion lines, int64_t prefix_end) {
    std::u32string_view const original = text.substr(lines);
    joined_lines joined;
    joined.text.reserve(original.size());
    joined.body = original.size();
    size_t i = 0;
    while (i < original.size()) {
        int64_t const position = lines.begin() + static_cast<int64_t>(i);
        if (position == prefix_end) joined.body = joined.text.size();
        char32_t const c = original[i];
        if (c != '\n') {
            joined.text += c;
            ++i;
            continue;
        }
        if (!joined.text.empty() && is_space(joined.text.back())) joined.text.pop_back();
        ++i;
        while (i < original.size()) {
            char32_t const after = original[i];
            bool const passed = after == '\t' || is_space(after) || after == '>' ||
                                text.is_comment_punctuation(lines.begin() + static_cast<int64_t>(i));
            if (!passed) break;
            ++i;
        }
        joined.text += ' ';
        if (position == prefix_end) joined.body = joined.text.size();
    }
    joined.body = std::min(joined.body, joined.text.size());
    return joined;
}

int64_t extra_tab_columns(std::u32string_view text, TextBuffer const& buffer) {
    if (buffer.translate_tabs_to_spaces()) return 0;
    return static_cast<int64_t>(std::count(text.begin(), text.end(), U'\t')) * (buffer.tab_size() - 1);
}

// The space to break the current line at, or npos.
size_t find_break(std::u32string const& text, size_t start, size_t limit) {
    size_t const n = text.size();
    size_t look = limit;
    while (look < n && is_space(text[look])) ++look;
    // A space directly before a marker (over further spaces) is no break.
    bool next_is_marker = look < n && is_marker_character(text[look]);
    for (size_t i = limit; i > start; --i) {
        if (!is_space(text[i])) {
            next_is_marker = is_marker_character(text[i]);
        } else if (!next_is_marker && n - i > 2) {
            return i;
        }
    }
    for (size_t i = limit + 1; i < n; ++i) {
        if (is_space(text[i])) return i;
    }
    return std::u32string::npos;
}

// Breaks the joined text after its first prefix into lines that each start
// with the prefix.
std::u32string break_lines(std::u32string text, size_t start, std::u32string const& prefix, int64_t width,
                           TextBuffer const& buffer) {
    int64_t const room = width - static_cast<int64_t>(prefix.size()) - extra_tab_columns(prefix, buffer);
    std::u32string out(text, 0, start);
    size_t const n = text.size();
    // The prefix's tabs count against the rest too, so that no line ends
    // past the width.
    while (static_cast<int64_t>(n - start) > room) {
        size_t const far = start + static_cast<size_t>(room);
        int64_t const tabs = extra_tab_columns(std::u32string_view(text).substr(start, far - start), buffer);
        size_t const limit = start + static_cast<size_t>(std::max<int64_t>(room - tabs, 0));
        size_t const at = find_break(text, start, limit);
        if (at == std::u32string::npos) break;
        size_t before = at;
        while (before > start && is_space(text[before - 1])) --before;
        size_t after = at + 1;
        while (after < n && is_space(text[after])) ++after;
        if (after - before > 1) {
            // Drop the other spaces by moving the line's start over them, so
            // the rest of the text stays where it is.
            size_t const dropped = after - before - 1;
            std::copy_backward(text.begin() + static_cast<std::ptrdiff_t>(start),
                               text.begin() + static_cast<std::ptrdiff_t>(before),
                               text.begin() + static_cast<std::ptrdiff_t>(before + dropped));
            start += dropped;
            continue;
        }
        out.append(text, start, at - start);
        out += '\n';
        out += prefix;
        start = at + 1;
    }
    out.append(text, start, std::u32string::npos);
    return out;
}

}  // namespace

void wrap_paragraph(TextBufferView& view, SelectionRegion paragraph, int64_t width) {
    wrap_paragraph(view, paragraph_text(*view.buffer), paragraph, width);
}

void wrap_paragraph(TextBufferView& view, paragraph_text const& text, SelectionRegion paragraph, int64_t width) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer) || width < 0) return;
    SelectionRegion lines = lines_to_wrap(text, paragraph);
    if (lines.empty()) return;
    line_prefix const prefix = prefix_of_line(text, lines.begin());
    if (width < static_cast<int64_t>(prefix.text.size()) + extra_tab_columns(prefix.text, buffer)) return;
    joined_lines joined = join_lines_of(text, lines, prefix.scan_end);
    std::u32string const wrapped = break_lines(std::move(joined.text), joined.body, prefix.text, width, buffer);
    if (wrapped == text.substr(lines)) return;
    edit_scope edit(view, "wrap_lines");
    buffer.replace(lines, u32substring(wrapped), true);
}
