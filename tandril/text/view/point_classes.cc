/*
 * Works out which boundaries lie at a point between two characters, as a set of bits.
 * classify_point reads two characters on each side and derives the bits from them and the
 * separator sets, asking the buffer's scopes only about angle brackets. Positions outside the text
 * read as 0, which counts as both space and separator, so the ends of the text act as boundaries.
 */
#include "tandril/text/view/point_classes.h"

#include <algorithm>

#include "core/case_mapping.h"
#include "core/settings.h"
#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

using namespace point_class;

namespace {

// Only views are held, so the separator strings have to outlive this object.
struct character_kinds {
    std::u32string_view separators;
    std::u32string_view sub_separators;

    static bool is_space(char32_t c) { return c == 0 || c == '\t' || c == '\n' || c == ' '; }
    bool is_separator(char32_t c) const { return c == 0 || separators.find(c) != std::u32string_view::npos; }
    bool is_sub_separator(char32_t c) const {
        return c == 0 || sub_separators.find(c) != std::u32string_view::npos;
    }
    bool is_word(char32_t c) const { return !is_space(c) && !is_separator(c); }
    // A character is upper case if lowering changes it, so digits and letters without case are
    // not.
    static bool is_upper(char32_t c) { return to_lower(c) != c; }
    static bool is_ascii_lower(char32_t c) { return c >= 'a' && c <= 'z'; }
};

char32_t char_or_nul(TextBuffer const& buffer, int64_t position) {
    return position >= 0 && position < buffer.size() ? buffer.char_at(position) : 0;
}

bool is_open(char32_t c) { return c == '(' || c == '[' || c == '{'; }
bool is_close(char32_t c) { return c == ')' || c == ']' || c == '}'; }

// p opens a pair that n does not close at once.
bool opens_unclosed(char32_t p, char32_t n) {
    // Between "(" and ")" in "f()" this is false, and so is closes_unopened, which leaves the
    // inside of an empty pair unmarked.
    return (p == '(' && n != ')') || (p == '[' && n != ']') || (p == '{' && n != '}');
}

bool closes_unopened(char32_t p, char32_t n) {
    return (n == ')' && p != '(') || (n == ']' && p != '[') || (n == '}' && p != '{');
}

uint32_t sub_word_classes_at(character_kinds const& k, char32_t pp, char32_t p, char32_t n, char32_t nn) {
    // The three cases split "foo|Bar", "AB|1" and "HTTP|Server"; in the last one the final capital
    // belongs to the word that follows, which takes a look at nn to see.
    bool const case_split =
        (!k.is_upper(p) && k.is_upper(n)) ||
        (k.is_upper(pp) && k.is_upper(p) && k.is_word(n) && !k.is_upper(n) && !k.is_ascii_lower(n)) ||
        (k.is_upper(pp) && k.is_upper(p) && k.is_upper(n) && k.is_ascii_lower(nn));
    uint32_t result = case_split ? sub_word_begin | sub_word_end : 0;
    // If "_" is a sub-separator but not a separator, "foo_bar" ends a sub-word before the "_" and
    // begins one after it.
    if (k.is_word(n) && k.is_sub_separator(p) && !k.is_sub_separator(n)) result |= sub_word_begin;
    if (k.is_word(p) && k.is_sub_separator(n) && !k.is_sub_separator(p)) result |= sub_word_end;
    return result;
}

bool password_mode(TextBufferView const& view) {
    value const* v = view.get_settings()->get("password");
    // A setting of another kind, such as a number, does not turn this on.
    return v && v->kind() == vkBOOL && v->as_bool();
}

}  // namespace

uint32_t classify_point(TextBufferView const& view, int64_t point, std::u32string_view separators,
                        std::u32string_view sub_separators) {
    TextBuffer& buffer = *view.buffer;
    point = std::clamp<int64_t>(point, 0, buffer.size());
    character_kinds const k{separators, sub_separators};
    char32_t const pp = char_or_nul(buffer, point - 2);
    char32_t const p = char_or_nul(buffer, point - 1);
    char32_t const n = char_or_nul(buffer, point);
    char32_t const nn = char_or_nul(buffer, point + 1);

    uint32_t result = 0;
    if (p == 0 || p == '\n') result |= line_begin;
    if (n == 0 || n == '\n') result |= line_end;
    if ((result & (line_begin | line_end)) == (line_begin | line_end)) result |= empty_line;
    // Leaving here with the line bits alone keeps the result from telling where the words of a
    // password lie.
    if (password_mode(view)) return result;

    bool const p_space = k.is_space(p), n_space = k.is_space(n);
    bool const p_separator = k.is_separator(p), n_separator = k.is_separator(n);
    bool const p_word = k.is_word(p), n_word = k.is_word(n);
    // With "." as a separator, "foo|.bar" is a word end and a punctuation begin, and "foo.|bar" a
    // word begin and a punctuation end.
    if ((p_space || p_separator) && n_word) result |= word_begin;
    if (p_word && (n_space || n_separator)) result |= word_end;
    if ((p_space && !n_space && !n_word) || (!p_separator && n_separator)) result |= punct_begin;
    // The second half is needed at the end of the text: after "foo." the next character reads as
    // 0, a separator as well, so the first half fails. The line above treats the start of the text
    // likewise.
    if ((p_separator && !n_separator) || (p_separator && !p_space && n_space)) result |= punct_end;
    result |= sub_word_classes_at(k, pp, p, n, nn);
    if (p_word && n_word) result |= inside_word;
    if (p_space && n_separator) result |= space_to_punct;
    if (p_separator && n_space) result |= punct_to_space;
    // Commas bound items like brackets do: in "a,b" the point before the comma closes and the one
    // after it opens. In "a, b" the space after the comma prevents the opening.
    if (is_open(n) || opens_unclosed(p, n) || (p == ',' && n != ',' && !n_space)) result |= open_bracket;
    if (is_close(p) || closes_unopened(p, n) || (n == ',' && p != ',' && !p_space)) result |= close_bracket;

    // Angle brackets pair up only outside source code.
    if ((p == '>' || n == '<') && buffer.match_selector(point, "-source")) {
        // The sides are tested separately, so a point between ">" and "<" gets both bits.
        if (p == '>') result |= close_bracket;
        if (n == '<') result |= open_bracket;
    }
    return result;
}

uint32_t classify_point(TextBufferView const& view, int64_t point) {
    return classify_point(view, point, view.buffer->word_separators(), view.buffer->sub_word_separators());
}
