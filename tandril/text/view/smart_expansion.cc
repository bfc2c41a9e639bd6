/*
 * Grows each selection region by one step to a larger unit of the text around it. One object
 * serves one region: it keeps the original ends in min and max and builds the answer in lo and hi.
 * Its run method tries the cases in a fixed order, from adjacent brackets through strings, the
 * word at a caret, comments, groups and whole lines to parts of a line, and the first that applies
 * decides. Repeated calls thus climb outwards, since each result is the next call's input.
 */
#include "tandril/text/view/smart_expansion.h"

#include <algorithm>

#include "core/unicode/char_class.h"
#include "core/unicode/general_category.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/expand_to_brackets.h"
#include "tandril/text/view/expand_to_tag.h"

namespace {

// Unicode's space separators. A tab is a control character there, which is why is_comment_only
// names it separately.
bool is_space(char32_t c) { return c != 0 && general_category(c) == char_class_zs; }
bool is_space_or_line_feed(char32_t c) { return c == U'\n' || is_space(c); }

// One expansion's questions about the text around it.
class smart_step {
public:
    smart_step(TextBufferView& view, SelectionRegion input)
        : view(view),
          buffer(*view.buffer),
          kinds(buffer.bracket_mask()),
          size(buffer.size()),
          input(input),
          min(input.begin()),
          max(input.end()),
          lo(min),
          hi(max) {}

    SelectionRegion run();

private:
    // The 0 given outside the text is neither blank, separator nor accessor, so scans can look one
    // position past either end.
    char32_t ch(int64_t p) const { return p < 0 || p >= size ? 0 : buffer.char_at(p); }
    // Nothing lies before the text.
    bool in(int64_t p, char const* selector) const { return p >= 0 && buffer.match_selector(p, selector); }
    bool open(int64_t p) const { return p >= 0 && p < size && is_open_bracket(view, kinds, p); }
    bool close(int64_t p) const { return p >= 0 && p < size && is_close_bracket(view, kinds, p); }
    SelectionRegion brackets(SelectionRegion r) const { return expand_to_brackets(view, kinds, r); }
    // The empty region at 0 is the answer for no pair.
    static bool is_pair(SelectionRegion x) { return x.a != 0 || x.b != 0; }
    // A '>' may also be a comparison, so it needs the scope to count; '-' and '.' count by
    // themselves.
    bool is_accessor(int64_t p) const {
        char32_t const c = ch(p);
        return c == U'-' || c == U'.' || (c == U'>' && in(p, "punctuation.accessor"));
    }
    // Outside the text ch gives 0, which is no space, so callers check the range first.
    bool is_expression_char(int64_t p) const {
        return !is_space_or_line_feed(ch(p)) && !in(p, "punctuation") && !in(p, "keyword.operator");
    }
    bool is_separator(char32_t c) const { return c == U',' || c == U';'; }

    int64_t line_begin(int64_t p) const { return buffer.line_start(std::clamp<int64_t>(p, 0, size)); }
    int64_t line_end(int64_t p) const { return buffer.line_end(std::clamp<int64_t>(p, 0, size)); }
    // On a line of spaces only, this gives the line's end, while line_content_end gives its
    // beginning.
    int64_t line_content_start(int64_t p) const {
        int64_t s = line_begin(p);
        while (s < size && is_space(ch(s))) ++s;
        return s;
    }
    int64_t line_content_end(int64_t p) const {
        int64_t const begin = line_begin(p);
        int64_t e = line_end(p);
        while (e > begin && is_space(ch(e - 1))) --e;
        return e;
    }
    bool is_comment_only(int64_t from, int64_t to) const;
    // s - 1 is the newline that ends the line above; the first line has none.
    bool previous_line_is_comment(int64_t p) const {
        int64_t const s = line_begin(p);
        return s > 0 && is_comment_only(line_begin(s - 1), s - 1);
    }
    bool next_line_is_comment(int64_t p) const {
        int64_t const e = line_end(p);
        return e < size && is_comment_only(e + 1, line_end(e + 1));
    }

    void cover(SelectionRegion x) {
        lo = std::min(lo, x.begin());
        hi = std::max(hi, x.end());
    }
    // Unbalanced brackets leave the region as it is rather than reaching to
    // the start of the text.
    void cover_pair(SelectionRegion x) {
        if (is_pair(x)) cover(x);
    }
    // Sets both ends from the pair, whereas cover_pair can only widen what is there.
    void become_pair(SelectionRegion x) {
        if (!is_pair(x)) return;
        lo = x.begin();
        hi = x.end();
    }
    void cover_scope_extent(int64_t p, char const* selector) {
        SelectionRegion extent;
        if (buffer.expand_to_scope(p, selector, &extent)) cover(extent);
    }
    SelectionRegion result() const { return {lo, hi}; }

    void string_rule();
    void block_comment_rule();
    void line_comment_rule();
    void group_rule();
    void grow_left();
    void grow_right();
    void part_of_line();

    // Members are initialised in this order: size needs buffer, min and max need input, and lo and
    // hi copy them.
    TextBufferView& view;
    TextBuffer& buffer;
    uint32_t const kinds;
    int64_t const size;
    SelectionRegion const input;
    int64_t const min, max;
    // The result, always from its smaller to its larger end.
    int64_t lo, hi;
};

bool smart_step::is_comment_only(int64_t from, int64_t to) const {
    bool seen = false;
    for (int64_t p = from; p < to; ++p) {
        char32_t const c = ch(p);
        if (c == U'\n') return seen;
        if (c == U' ' || c == U'\t' || is_space(c)) continue;
        if (!in(p, "comment")) return false;
        seen = true;
    }
    // A range with nothing but blanks is decided by the scope at its end.
    return seen || in(to, "comment");
}

SelectionRegion smart_step::run() {
    // n and q are the nearest positions on each side that are not blank, or -1 and size when there
    // is none.
    int64_t n = min - 1;
    while (n >= 0 && is_space_or_line_feed(ch(n))) --n;
    int64_t q = max;
    while (q < size && is_space_or_line_feed(ch(q))) ++q;

    if (close(min - 1)) {
        // An empty pair is searched from between its brackets: in "f()" with the caret at 3, the
        // opening bracket at 1 gives seed 2. Otherwise the search starts at min.
        int64_t const seed = open(min - 2) ? min - 1 : min;
        cover_pair(brackets({seed, seed}));
        // The pair found may stop inside its opening bracket, which is then taken in as well.
        if (open(lo - 1)) --lo;
        return result();
    }
    if (open(q)) {
        cover_pair(brackets({q, q}));
        if (close(hi)) ++hi;
        return result();
    }
    if (n >= 0 && open(n) && close(max)) {
        become_pair(brackets({min, max}));
        return result();
    }
    // A string selected together with its quotes starts on punctuation and has no string on either
    // side, so it passes on to the rules below, which can grow beyond it.
    if (in(min - 1, "string") || (in(min, "string") && !in(min, "punctuation.definition.string")) ||
        in(max, "string")) {
        string_rule();
        return result();
    }
    if (input.empty()) {
        while (lo >= 1 && is_expression_char(lo - 1)) --lo;
        while (hi < size && is_expression_char(hi)) ++hi;
        // A caret with no expression character beside it is still empty here and goes on to the
        // later rules.
        if (lo != hi) return result();
    }
    if (in(min - 1, "comment.block") || (in(min, "comment.block") && !in(min, "punctuation.definition.comment")) ||
        in(max, "comment.block")) {
        block_comment_rule();
        return result();
    }
    // A region starting on the comment's mark, with no comment line above or below, has nothing
    // left to gain from this rule and moves on.
    if ((in(min, "comment.line") || in(max, "comment.line")) &&
        !(in(min, "punctuation.definition") && !previous_line_is_comment(min) && !next_line_is_comment(max))) {
        line_comment_rule();
        return result();
    }
    if (in(min, "meta.group") && in(max, "meta.group")) {
        group_rule();
        return result();
    }
    // A bracketed block that starts its line reaches back to the end of the content above, newline
    // included. On the first line there is nothing above, and the region stays.
    if (open(min) && close(max - 1) && min == line_content_start(min)) {
        int64_t const s = line_begin(min);
        if (s >= 1) lo = line_content_end(s - 1);
        return result();
    }
    if (min == line_content_start(min) && max == line_content_end(max)) {
        SelectionRegion const x = brackets(result());
        // Either no pair surrounds these lines, or the pair opens at the text's first character
        // and closes on the region's last. What remains is the enclosing tag in HTML, or else the
        // whole text.
        if ((x.a == 0 && x.b == 0) || (x.begin() == 1 && x.end() == max - 1)) {
            if (in(min, "text.html")) {
                SelectionRegion const tag = expand_to_tag(buffer, input);
                return {tag.begin(), tag.end()};
            }
            return {0, size};
        }
        cover(x);
        if (open(min - 1)) --lo;
        if (close(max)) ++hi;
        return result();
    }
    part_of_line();
    return result();
}

// Finds the string's extent from whichever end lies in it, or failing that from a delimiter next
// to the region, then decides whether the quotes belong. For a string over {0, 5}, a caret at 2
// first gives the contents {1, 4}; the next step gives {0, 5}.
void smart_step::string_rule() {
    if (in(min, "string") && !in(min, "punctuation.definition.string"))
        cover_scope_extent(min, "string");
    else if (in(max, "string"))
        cover_scope_extent(max, "string");
    else if (in(min - 1, "punctuation.definition.string"))
        cover(buffer.extract_scope(min - 1, false));
    else if (in(max, "punctuation.definition.string"))
        cover(buffer.extract_scope(max, true));

    if (!in(lo, "punctuation.definition.string") || !in(hi - 1, "punctuation.definition.string")) return;
    // The quotes stay when the contents were already selected, and also when the region already
    // reaches an end of the string, where stepping inwards would drop selected text.
    bool const was_contents = in(min - 1, "punctuation.definition.string") && in(max, "punctuation.definition.string");
    if (was_contents || lo == min || hi == max) return;
    ++lo;
    --hi;
}

// Works like string_rule but with wider delimiters: a comment over {0, 8} with two-character marks
// first gives {2, 6}.
void smart_step::block_comment_rule() {
    if (in(min, "comment.block"))
        cover_scope_extent(min, "comment.block");
    else if (in(max, "comment.block"))
        cover_scope_extent(max, "comment.block");
    else if (in(min - 1, "punctuation.definition.comment"))
        cover(buffer.extract_scope(min - 1, false));
    else if (in(max, "punctuation.definition.comment"))
        cover(buffer.extract_scope(max, true));

    if (!in(lo, "punctuation.definition.comment") || !in(hi - 1, "punctuation.definition.comment")) return;
    // Looks at the outer character of each mark: from {2, 6} those are 0 and 7, so the next step
    // keeps the whole comment.
    bool const was_contents =
        in(min - 2, "punctuation.definition.comment") && in(max + 1, "punctuation.definition.comment");
    if (was_contents || lo == min || hi == max) return;
    // Three characters come off each end only when the third is punctuation at both ends.
    int64_t const width =
        in(lo + 2, "punctuation.definition.comment") && in(hi - 3, "punctuation.definition.comment") ? 3 : 2;
    lo += width;
    hi -= width;
}

// On lines holding nothing but comment, the first step completes the lines and a later one adds
// the whole run of comment lines around them. A comment that follows code takes its own scope
// instead.
void smart_step::line_comment_rule() {
    int64_t const line_lo = line_content_start(min), line_hi = line_content_end(max);
    if (is_comment_only(line_lo, line_hi)) {
        if (lo != line_lo || hi != line_hi) {
            lo = line_lo;
            hi = line_hi;
        } else {
            // A neighbour that adds nothing ends the growth too: an empty
            // last line after a comment counts as a comment line.
            for (bool grew = true; grew;) {
                int64_t const s = line_begin(lo), t = line_end(hi - 1);
                int64_t const before_lo = lo, before_hi = hi;
                if (previous_line_is_comment(s)) lo = line_content_start(s - 1);
                if (next_line_is_comment(t)) hi = line_content_end(t + 1);
                grew = lo != before_lo || hi != before_hi;
            }
        }
    } else {
        cover_scope_extent(max, "comment.line");
    }
    // Growth within one row leaves the comment mark out at first, two characters of it or one. A
    // region that begins right after the mark keeps it, so the next step takes it in. Runs over
    // several rows keep their marks.
    if (in(lo, "punctuation.definition.comment") && !in(min - 1, "punctuation.definition.comment") &&
        buffer.row_col(lo).row == buffer.row_col(hi).row && lo != min)
        lo += in(lo + 1, "punctuation.definition.comment") ? 2 : 1;
}

enum class stop { word, separator, closing_bracket, opening_bracket };

// Scans outwards over blanks to the first deciding character on each side; u ends just after the
// left one and v on the right one. The pair of kinds then picks the growth. In "f(a, b)" with "a"
// selected, {2, 3}, the bracket counts as a separator on the left and the comma stops the right,
// so the result is {2, 4}.
void smart_step::group_rule() {
    int64_t u = min, v = max;
    stop left = stop::word;
    for (;; --u) {
        int64_t const p = u - 1;
        char32_t const c = ch(p);
        if (c != 0 && !is_space_or_line_feed(c) && !in(p, "keyword.operator") && !in(p, "punctuation")) {
            left = stop::word;
        } else if (is_separator(c) || open(p) || in(p, "keyword.operator")) {
            left = stop::separator;
        } else if (close(p)) {
            left = stop::closing_bracket;
        } else if (is_accessor(p) || in(p, "punctuation")) {
            left = stop::word;
        } else if (p >= 0) {
            continue;
        }
        break;
    }
    stop right = stop::word;
    for (;; ++v) {
        char32_t const c = ch(v);
        if (c != 0 && !is_space_or_line_feed(c) && !in(v, "keyword.operator") && !in(v, "punctuation")) {
            right = stop::word;
        } else if (is_separator(c)) {
            right = stop::separator;
        } else if (close(v) || in(v, "keyword.operator")) {
            right = stop::closing_bracket;
        } else if (open(v)) {
            right = stop::opening_bracket;
        } else if (is_accessor(v) || in(v, "punctuation")) {
            right = stop::word;
        } else if (v < size) {
            continue;
        }
        break;
    }

    switch (left) {
    case stop::separator:
        // The last item, or an item whose separator is already selected, grows to the enclosing
        // pair.
        if (right == stop::closing_bracket || is_separator(ch(max - 1))) {
            become_pair(brackets(result()));
        } else if (right == stop::separator || is_accessor(max)) {
            hi = v + 1;
        } else if (right == stop::opening_bracket) {
            lo = u;
            hi = v;
        } else {
            grow_right();
        }
        break;
    case stop::closing_bracket:
        if (right == stop::opening_bracket) {
            lo = u;
            hi = v;
        } else {
            lo = u;
        }
        break;
    default: grow_left();
    }
}

// The first loop passes blanks, separators and accessors, the second takes the word behind them:
// with "b" selected in "a.b", lo goes from 2 to 1 and then to 0.
void smart_step::grow_left() {
    while (lo > 0) {
        char32_t const c = ch(lo - 1);
        if (!is_space_or_line_feed(c) && !is_separator(c) && !is_accessor(lo - 1)) break;
        --lo;
    }
    while (lo > 0) {
        int64_t const p = lo - 1;
        char32_t const c = ch(p);
        if (in(p, "punctuation.definition") || in(p, "keyword.operator") || open(p) || close(p) || is_space(c) ||
            is_separator(c) || is_accessor(p))
            break;
        --lo;
    }
}

// The opening skip does not pass separators, so the region never runs on into the next item.
void smart_step::grow_right() {
    while (hi < size && (is_space_or_line_feed(ch(hi)) || is_accessor(hi))) ++hi;
    while (hi < size) {
        char32_t const c = ch(hi);
        if (in(hi, "punctuation.definition") || in(hi, "keyword.operator") || open(hi) || close(hi) || is_space(c) ||
            is_separator(c) || c == U'\n' || is_accessor(hi))
            break;
        ++hi;
    }
}

// Grows the left side first, and the right side only once the region starts at its line's content.
// On each side the nearest bracket leads to its pair; without one, the region reaches the
// content's edge, so "y" in "x = y" becomes {0, 5}.
void smart_step::part_of_line() {
    int64_t const u = line_content_start(min), e = line_content_end(max);
    // Both tests pass over brackets in strings and comments.
    auto bracket = [&](int64_t p) { return open(p) || close(p); };
    if (min != u) {
        int64_t j = min - 1;
        while (j > u && !bracket(j)) --j;
        if (j > u) {
            SelectionRegion const x = brackets({j + 1, j + 1});
            cover_pair(x);
            // When the pair ends before the region does, the region already reaches past its
            // closing bracket, so the opening one is added to match.
            if (open(lo - 1) && x.end() < max) --lo;
        } else {
            lo = u;
        }
        return;
    }
    if (max == e) return;
    int64_t i = max;
    while (i < e && !bracket(i)) ++i;
    if (i < e) {
        SelectionRegion const x = brackets({i, i});
        cover_pair(x);
        // The mirror case: the region starts before the pair, so the closing bracket is added.
        if (close(hi) && x.begin() > min) ++hi;
    } else {
        hi = e;
    }
}

}  // namespace

SelectionRegion smart_expand_region(TextBufferView& view, SelectionRegion region) {
    return smart_step(view, region).run();
}

void smart_expand_selection(TextBufferView& view) {
    // Collected apart, since the loop is still reading the view's own set.
    SelectionSet grown;
    for (SelectionRegion const& region : view.selection()) grown.add(smart_expand_region(view, region));
    view.edit_selection() = std::move(grown);
}
