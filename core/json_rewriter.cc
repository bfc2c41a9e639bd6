#include "core/json_rewriter.h"

#include <algorithm>
#include <string>
#include <vector>

#include "core/detect_indentation.h"
#include "core/detect_line_ending.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/value.h"

namespace {

// How new lines are laid out at one nesting level.
struct rewrite_layout {
    bool use_tabs;
    unsigned indent_width;  // spaces a level when not using tabs
    unsigned depth;
    substring line_break;

    rewrite_layout nested() const {
        rewrite_layout inner = *this;
        ++inner.depth;
        return inner;
    }
};

// What happens to the line breaks of a stretch of blanks and comments that is
// carried over: kept as they are, rewritten outside comments, or rewritten
// everywhere.
enum class break_mode { keep, blanks_only, everywhere };

bool is_line_break(char c) { return c == '\r' || c == '\n'; }
bool is_space_or_tab(char c) { return c == ' ' || c == '\t'; }
bool is_blank(char c) { return is_space_or_tab(c) || is_line_break(c); }

// Bytes after the first that end an old number, literal or stray word.
bool ends_scalar(char c) {
    switch (c) {
    case '/': case '"': case '[': case ']': case '{': case '}': case ',': case ':':
    case ' ': case '\t': case '\r': case '\n':
        return true;
    default:
        return false;
    }
}

// The end of [begin, end) without its trailing spaces and tabs.
char const* trim_spaces_and_tabs(char const* begin, char const* end) {
    while (end != begin && is_space_or_tab(end[-1])) --end;
    return end;
}

// One rewrite: the old text ends at `end`; everything is appended to `out`,
// whose content before `start` is not ours to look at.
class in_place_rewriter {
public:
    in_place_rewriter(char const* end, string_buffer* out, unsigned long start) : end_(end), out_(out), start_(start) {}

    char const* update_value(value const& v, char const* p, rewrite_layout const& layout);
    char const* copy_blanks_and_comments(char const* p, rewrite_layout const& layout);
    char const* comment_out_line(char const* p, rewrite_layout const& layout);
    bool output_ends_with_line_break() const;
    void write_line_break_unless_at_line_start(rewrite_layout const& layout);

private:
    char const* update_array(value_array const& items, char const* p, rewrite_layout const& layout);
    char const* update_object(value_map const& members, char const* p, rewrite_layout const& layout);

    char const* skip_line_break(char const* p) const;
    char const* skip_string(char const* p, bool* unterminated) const;
    char const* skip_scalar(char const* p) const;
    char const* skip_comment(char const* p) const;
    char const* skip_blanks_and_comments(char const* p, bool* saw_comment) const;
    char const* skip_json_value(char const* p, bool* malformed) const;

    bool write_blanks_and_comments(char const* p, char const* e, rewrite_layout const& layout, break_mode mode);
    void write_block_comment(char const* p, char const* e, rewrite_layout const& layout);
    void write_pretty(value const& v, rewrite_layout const& layout);
    void write_indentation(rewrite_layout const& layout);
    void ensure_indented_line(rewrite_layout const& layout);

    char const* end_;
    string_buffer* out_;
    unsigned long start_;
};

char const* in_place_rewriter::skip_line_break(char const* p) const {
    char const first = *p++;
    if (p != end_ && is_line_break(*p) && *p != first) ++p;
    return p;
}

char const* in_place_rewriter::skip_string(char const* p, bool* unterminated) const {
    for (++p; p < end_; ++p) {
        if (*p == '\\') {
            if (++p == end_) break;
        } else if (*p == '"') {
            return p + 1;
        }
    }
    *unterminated = true;
    return end_;
}

char const* in_place_rewriter::skip_scalar(char const* p) const {
    ++p;
    while (p != end_ && !ends_scalar(*p)) ++p;
    return p;
}

// A comment at p, which is at a '/'. A slash not followed by '*' starts a
// line comment, as it does when comments are copied.
char const* in_place_rewriter::skip_comment(char const* p) const {
    if (p + 1 < end_ && p[1] == '*') {
        char const* close = substring(p + 2, end_).find(substring("*/"));
        return close != nullptr ? close + 2 : end_;
    }
    while (p != end_ && !is_line_break(*p)) ++p;
    return p;
}

char const* in_place_rewriter::skip_blanks_and_comments(char const* p, bool* saw_comment) const {
    while (p != end_) {
        if (is_blank(*p)) {
            ++p;
        } else if (*p == '/') {
            *saw_comment = true;
            p = skip_comment(p);
        } else {
            break;
        }
    }
    return p;
}

// Skips one old value at p (p before the end, not at a blank) by its
// brackets, strings and scalars; always moves at least one byte. It is
// malformed when it holds a comment or breaks the grammar; a malformed value
// is kept as a comment rather than dropped. Iterative, so a damaged file
// with deep nesting cannot exhaust the stack.
char const* in_place_rewriter::skip_json_value(char const* p, bool* malformed) const {
    std::string open;  // '[' or '{' for each container we are inside
    for (;;) {
        // p is at the start of a value.
        if (*p == '[' || *p == '{') {
            open += *p++;
        } else {
            p = *p == '"' ? skip_string(p, malformed) : skip_scalar(p);
            if (open.empty()) return p;
            p = skip_blanks_and_comments(p, malformed);
            if (p != end_ && *p == ',') ++p;
        }
        // Inside the innermost container: close containers until the next
        // value starts.
        for (;;) {
            p = skip_blanks_and_comments(p, malformed);
            if (p == end_) {
                *malformed = true;
                return p;
            }
            char const closer = open.back() == '[' ? ']' : '}';
            if (*p == closer) {
                ++p;
                open.pop_back();
                if (open.empty()) return p;
                p = skip_blanks_and_comments(p, malformed);
                if (p != end_ && *p == ',') ++p;
                continue;
            }
            if (open.back() == '{') {
                if (*p != '"') {
                    *malformed = true;
                    ++p;
                    continue;
                }
                p = skip_blanks_and_comments(skip_string(p, malformed), malformed);
                if (p != end_ && *p == ':') {
                    p = skip_blanks_and_comments(p + 1, malformed);
                } else {
                    *malformed = true;
                }
                if (p == end_ || *p == '}') continue;
            }
            break;
        }
    }
}

// Writes [p, e), which holds only blanks and comments. A lone '/' that
// starts a comment is written as "//" and a block comment left open is
// closed, so that the text after it still reads as it did. Returns whether
// the stretch ends inside a line comment, which then still needs its break.
bool in_place_rewriter::write_blanks_and_comments(char const* p, char const* e, rewrite_layout const& layout,
                                                  break_mode mode) {
    auto write_break = [&](char const* at, bool in_comment) {
        char const* next = skip_line_break(at);
        if (next > e) next = e;
        bool const rewrite = mode == break_mode::everywhere || (mode == break_mode::blanks_only && !in_comment);
        out_->append(rewrite ? layout.line_break : substring(at, next));
        return next;
    };
    bool in_line_comment = false;
    while (p < e) {
        in_line_comment = false;
        if (is_line_break(*p)) {
            p = write_break(p, false);
        } else if (*p != '/') {
            *out_ += *p++;
        } else if (p + 1 < e && p[1] == '*') {
            char const* const stop = std::min(skip_comment(p), e);
            bool const closed = stop - p >= 4 && stop[-2] == '*' && stop[-1] == '/';
            out_->append(p, 2);
            for (p += 2; p < stop;) {
                if (is_line_break(*p)) {
                    p = write_break(p, true);
                } else {
                    *out_ += *p++;
                }
            }
            if (!closed) out_->append("*/", 2);
        } else {
            char const* const stop = std::min(skip_comment(p), e);
            p += p + 1 < e && p[1] == '/' ? 2 : 1;
            out_->append("//", 2);
            out_->append(p, static_cast<unsigned long>(stop - p));
            p = stop;
            in_line_comment = true;
        }
    }
    return in_line_comment;
}

char const* in_place_rewriter::copy_blanks_and_comments(char const* p, rewrite_layout const& layout) {
    bool saw_comment = false;
    char const* const e = skip_blanks_and_comments(p, &saw_comment);
    if (write_blanks_and_comments(p, e, layout, break_mode::blanks_only)) out_->append(layout.line_break);
    return e;
}

char const* in_place_rewriter::comment_out_line(char const* p, rewrite_layout const& layout) {
    char const* e = p;
    while (e != end_ && !is_line_break(*e)) ++e;
    out_->append("//", 2);
    out_->append(p, static_cast<unsigned long>(e - p));
    if (e == end_) out_->append(layout.line_break);
    return e;
}

bool in_place_rewriter::output_ends_with_line_break() const {
    return out_->length > start_ && is_line_break(out_->data[out_->length - 1]);
}

void in_place_rewriter::write_line_break_unless_at_line_start(rewrite_layout const& layout) {
    if (!output_ends_with_line_break()) out_->append(layout.line_break);
}

// The text as a block comment; "*/" inside it is broken up as "* /".
void in_place_rewriter::write_block_comment(char const* p, char const* e, rewrite_layout const& layout) {
    out_->append("/*", 2);
    while (p < e) {
        if (is_line_break(*p)) {
            out_->append(layout.line_break);
            p = std::min(skip_line_break(p), e);
        } else if (*p == '*' && p + 1 < e && p[1] == '/') {
            out_->append("* /", 3);
            p += 2;
        } else {
            *out_ += *p++;
        }
    }
    out_->append("*/", 2);
}

void in_place_rewriter::write_pretty(value const& v, rewrite_layout const& layout) {
    write_pretty_value_helper(v, out_, static_cast<int>(layout.depth), layout.line_break);
}

// Characters of indentation at the layout's depth: a tab or width spaces a level.
unsigned long indentation_length(rewrite_layout const& layout) {
    return layout.use_tabs ? layout.depth : static_cast<unsigned long>(layout.depth) * layout.indent_width;
}

void in_place_rewriter::write_indentation(rewrite_layout const& layout) {
    char const indent = layout.use_tabs ? '\t' : ' ';
    for (unsigned long i = indentation_length(layout); i > 0; --i) *out_ += indent;
}

// Pads the output's last line up to the layout's indentation when it holds
// nothing but indentation so far, else starts a new indented line.
void in_place_rewriter::ensure_indented_line(rewrite_layout const& layout) {
    char const* const begin = out_->data + start_;
    char const* const end = out_->data + out_->length;
    char const* line = end;
    while (line != begin && !is_line_break(line[-1])) --line;
    char const indent = layout.use_tabs ? '\t' : ' ';
    unsigned long const wanted = indentation_length(layout);
    unsigned long const have = static_cast<unsigned long>(end - line);
    if (std::all_of(line, end, [&](char c) { return c == indent; }) && have <= wanted) {
        for (unsigned long i = have; i < wanted; ++i) *out_ += indent;
        return;
    }
    out_->append(layout.line_break);
    write_indentation(layout);
}

char const* in_place_rewriter::update_value(value const& v, char const* p, rewrite_layout const& layout) {
    p = copy_blanks_and_comments(p, layout);
    if (p == end_) {
        write_pretty(v, layout);
        return p;
    }
    if (*p == '[' && v.kind() == vkARRAY) return update_array(v.as_array(), p, layout);
    if (*p == '{' && v.kind() == vkOBJECT) return update_object(v.as_object(), p, layout);
    char const* after = p;
    if (*p == '[' || *p == '{') {
        bool malformed = false;
        after = skip_json_value(p, &malformed);
        if (malformed) {
            write_block_comment(p, after, layout);
            out_->append(layout.line_break);
        }
    } else if (*p == '"') {
        bool unterminated = false;
        after = skip_string(p, &unterminated);
    } else if (*p != ']' && *p != '}') {
        // A closing bracket here means the old value is missing; it belongs
        // to the container around us.
        after = skip_scalar(p);
    }
    write_pretty(v, layout);
    return after;
}

char const* in_place_rewriter::update_array(value_array const& items, char const* p, rewrite_layout const& layout) {
    rewrite_layout const inner = layout.nested();
    *out_ += '[';
    ++p;
    size_t i = 0;
    while (p != end_) {
        bool saw_comment = false;
        char const* const gap = p;
        p = skip_blanks_and_comments(p, &saw_comment);
        if (p == end_) {
            write_blanks_and_comments(gap, trim_spaces_and_tabs(gap, p), inner, break_mode::everywhere);
            write_line_break_unless_at_line_start(layout);
            break;
        }
        if (*p == ']') {
            write_blanks_and_comments(gap, trim_spaces_and_tabs(gap, p), inner, break_mode::keep);
            break;
        }
        if (i < items.size()) {
            write_blanks_and_comments(gap, p, inner, break_mode::keep);
            p = update_value(items[i++], p, inner);
            char const* const after = p;
            p = skip_blanks_and_comments(p, &saw_comment);
            bool const last = i == items.size() && (p == end_ || *p == ']');
            if (!last) *out_ += ',';
            write_blanks_and_comments(after, trim_spaces_and_tabs(after, p), inner, break_mode::everywhere);
            if (p == end_) {
                write_line_break_unless_at_line_start(layout);
            } else if (!last && *p == ',') {
                ++p;
            }
            continue;
        }
        // An old element the new array no longer has. It goes without a trace
        // unless comments or damage make it worth keeping as a comment.
        char const* const element = p;
        bool malformed = false;
        p = skip_json_value(p, &malformed);
        bool comment_after = false;
        char const* const next = skip_blanks_and_comments(p, &comment_after);
        if (next != end_ && *next == ',') {
            p = next + 1;
            saw_comment = saw_comment || comment_after;
        }
        if (saw_comment || malformed) {
            write_blanks_and_comments(gap, trim_spaces_and_tabs(gap, element), inner, break_mode::keep);
            write_block_comment(element, p, inner);
        }
    }
    for (; i < items.size(); ++i) {
        write_indentation(inner);
        write_pretty(items[i], inner);
        *out_ += ',';
        out_->append(layout.line_break);
    }
    if (output_ends_with_line_break()) write_indentation(layout);
    *out_ += ']';
    return p != end_ ? p + 1 : p;
}

char const* in_place_rewriter::update_object(value_map const& members, char const* p, rewrite_layout const& layout) {
    // The new members in key order, each marked once the old text has it.
    struct pending_member {
        substring key;
        value const* member;
        bool written;
    };
    std::vector<pending_member> pending;
    pending.reserve(members.size());
    for (auto const& [key, member] : members) pending.push_back({substring(key), &member, false});
    auto find_pending = [&](substring key) -> pending_member* {
        auto it = std::lower_bound(pending.begin(), pending.end(), key,
                                   [](pending_member const& m, substring k) { return m.key.compare(k) < 0; });
        return it != pending.end() && it->key == key && !it->written ? &*it : nullptr;
    };

    rewrite_layout const inner = layout.nested();
    *out_ += '{';
    ++p;
    std::string key;
    for (;;) {
        p = copy_blanks_and_comments(p, inner);
        if (p == end_ || *p == '}') break;
        if (*p != '"') {
            p = comment_out_line(p, inner);
            continue;
        }
        scanner key_scanner(substring(p, end_), "//", "/*", "*/");
        if (!parse_string(key_scanner, &key)) {
            p = comment_out_line(p, inner);
            continue;
        }
        char const* const key_end = key_scanner.cur;
        if (pending_member* entry = find_pending(substring(key))) {
            entry->written = true;
            out_->append(p, static_cast<unsigned long>(key_end - p));
            p = copy_blanks_and_comments(key_end, inner);
            if (p != end_ && *p == ':') ++p;
            *out_ += ':';
            p = update_value(*entry->member, p, inner);
            *out_ += ',';
            p = copy_blanks_and_comments(p, inner);
            if (p != end_ && *p == ',') ++p;
            continue;
        }
        // A member the new value no longer has (or a repeat of a key already
        // written): kept in place as a block comment.
        bool ignored = false;
        char const* e = skip_blanks_and_comments(key_end, &ignored);
        if (e != end_ && *e == ':') e = skip_blanks_and_comments(e + 1, &ignored);
        if (e != end_ && *e != '}') e = skip_json_value(e, &ignored);
        if (e != end_ && *e == ',') ++e;
        write_block_comment(p, e, inner);
        p = e;
    }

    bool added = false;
    for (pending_member const& entry : pending) {
        if (entry.written) continue;
        added = true;
        ensure_indented_line(inner);
        write_json_string(entry.key, out_);
        if (entry.member->kind() == vkARRAY || entry.member->kind() == vkOBJECT) {
            *out_ += ':';
            out_->append(inner.line_break);
            write_indentation(inner);
        } else {
            out_->append(": ", 2);
        }
        write_pretty(*entry.member, inner);
        *out_ += ',';
        out_->append(inner.line_break);
    }
    if (added) ensure_indented_line(layout);
    *out_ += '}';
    return p != end_ ? p + 1 : p;
}

}  // namespace

void write_update_value_in_place(value const& v, substring text, string_buffer* out, line_ending fallback) {
    unsigned long const start = out->length;
    // The byte-order mark is not part of the value; keep it in front.
    substring const utf8_bom("\xEF\xBB\xBF");
    if (text.begins_with(utf8_bom)) {
        out->append(utf8_bom);
        text.begin += utf8_bom.length();
    }

    rewrite_layout layout{true, 4, 0, {}};
    bool const prefer_tabs = true;
    detect_indentation(text, &layout.use_tabs, &layout.indent_width, &prefer_tabs, nullptr);
    layout.line_break = line_ending_characters(detect_line_ending(text.begin, text.end, fallback));

    in_place_rewriter rewriter(text.end, out, start);
    char const* const value_end = rewriter.update_value(v, text.begin, layout);

    // Whatever follows the old value survives, stray text as line comments.
    char const* cut = text.end;
    while (cut != text.begin && is_blank(cut[-1])) --cut;
    in_place_rewriter tail(cut, out, start);
    for (char const* p = std::min(value_end, cut); p < cut;) {
        p = tail.copy_blanks_and_comments(p, layout);
        if (p < cut) p = tail.comment_out_line(p, layout);
    }
    tail.write_line_break_unless_at_line_start(layout);
}
