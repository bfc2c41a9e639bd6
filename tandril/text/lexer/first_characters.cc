/*
 * Works out from a pattern's text which characters a match can begin with and which ASCII
 * characters every match must hold, so a search can skip hopeless places. A recursive reader goes
 * from alternatives to sequences, quantified items and atoms, moving one shared position, and each
 * level merges the piece_start of the level below. Where the exact answer is unclear, the start
 * set is made larger and the needed set smaller, never the reverse. Syntax it does not read yields
 * nullopt, which passes up through every level and leaves the result as constructed.
 */
#include "tandril/text/lexer/first_characters.h"

#include <optional>
#include <string_view>

#include "tandril/text/lexer/regex_group_opening.h"

namespace {

// Bounds the recursion. The whole pattern is depth 0, so 63 nested groups are read and a 64th
// makes the reader give up.
constexpr int max_nesting = 64;

bool is_digit(char32_t c) { return c >= '0' && c <= '9'; }
bool is_letter(char32_t c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; }

// Whether text[begin, end) holds only zeros (or nothing).
bool all_zeros(std::u32string const& text, size_t begin, size_t end) {
    return std::u32string_view(text).substr(begin, end - begin).find_first_not_of(U'0') == std::u32string_view::npos;
}

// What a stretch of the pattern may begin with, whether it may match
// without consuming anything, and the characters every match of it holds
// at or after its start.
struct piece_start {
    std::bitset<128> ascii;
    bool above_ascii = false;
    bool may_be_empty = false;
    std::bitset<128> needs;

    // Merges the possible starts only. The needs and may_be_empty are left to the caller, since
    // sequences and alternations combine them differently.
    void add(piece_start const& other) {
        ascii |= other.ascii;
        above_ascii = above_ascii || other.above_ascii;
    }
};

piece_start empty_piece() {
    piece_start piece;
    piece.may_be_empty = true;
    return piece;
}

std::bitset<128> ascii_where(bool (*test)(char32_t)) {
    std::bitset<128> set;
    for (char32_t c = 0; c < 128; ++c) set[c] = test(c);
    return set;
}

// The class escapes: their ASCII members, every other character allowed.
std::optional<std::bitset<128>> class_escape(char32_t e) {
    static std::bitset<128> const word =
        ascii_where([](char32_t c) { return is_letter(c) || is_digit(c) || c == '_'; });
    static std::bitset<128> const digit = ascii_where(is_digit);
    static std::bitset<128> const space = ascii_where([](char32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); });
    static std::bitset<128> const hex =
        ascii_where([](char32_t c) { return is_digit(c) || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f'); });
    switch (e) {
    case 'w': return word;
    case 'W': return ~word;
    case 'd': return digit;
    case 'D': return ~digit;
    case 's': return space;
    case 'S': return ~space;
    case 'h': return hex;
    case 'H': return ~hex;
    default: return std::nullopt;
    }
}

std::optional<char32_t> control_escape(char32_t e, bool in_class) {
    switch (e) {
    case 't': return U'\t';
    case 'n': return U'\n';
    case 'r': return U'\r';
    case 'f': return U'\f';
    case 'v': return U'\v';
    case 'a': return U'\a';
    case 'e': return U'\x1B';
    // Outside a class "\b" is a word boundary, which escape() handles as an empty piece.
    case 'b': return in_class ? std::optional<char32_t>(U'\b') : std::nullopt;
    default: return std::nullopt;
    }
}

// Each reading method starts at `at` and, on success, leaves it just past what it took. After a
// nullopt the position means nothing, so a reader serves for one read(). The pattern is held by
// reference and must outlive it.
class first_reader {
public:
    explicit first_reader(std::u32string const& pattern)
        : text(pattern), caseless(pattern_names_option(pattern, 'i')) {}

    std::optional<piece_start> read() {
        std::optional<piece_start> whole = alternation(0);
        // An unmatched ")" ends the outermost sequence early: "a)b" stops at 1 of 3 and is
        // refused.
        if (!whole || at != text.size()) return std::nullopt;
        return whole;
    }

private:
    std::u32string const& text;
    bool const caseless;
    size_t at = 0;

    // Where case folds, a letter begins with either case, and a character
    // above ASCII with any letter as well.
    void add_character(char32_t c, piece_start* piece) const {
        // Only a character no other one matches is needed.
        if (c < 128 && !(caseless && is_letter(c))) piece->needs[c] = true;
        if (c >= 128) {
            piece->above_ascii = true;
            if (caseless)
                for (char32_t l = 'A'; l <= 'z'; ++l) piece->ascii[l] = piece->ascii[l] || is_letter(l);
            return;
        }
        piece->ascii[c] = true;
        if (caseless && is_letter(c)) {
            // ASCII cases differ in bit 0x20 alone: 'a' is 0x61 and 'A' is 0x41.
            piece->ascii[c ^ 0x20] = true;
            // Some characters above ASCII fold to a letter, as the Kelvin sign does to k, so they
            // are allowed for every letter.
            piece->above_ascii = true;
        }
    }

    std::optional<piece_start> alternation(int depth) {
        if (depth >= max_nesting) return std::nullopt;
        piece_start all;
        // The needs are intersected over the alternatives, so they start full. For "ab|cb" that
        // leaves b; an empty alternative, as in "a|", leaves none.
        all.needs.set();
        for (;;) {
            std::optional<piece_start> one = sequence(depth);
            if (!one) return std::nullopt;
            all.add(*one);
            all.needs &= one->needs;
            all.may_be_empty = all.may_be_empty || one->may_be_empty;
            if (at < text.size() && text[at] == '|') {
                ++at;
                continue;
            }
            return all;
        }
    }

    std::optional<piece_start> sequence(int depth) {
        piece_start whole = empty_piece();
        while (at < text.size() && text[at] != '|' && text[at] != ')') {
            std::optional<piece_start> item = quantified(depth);
            if (!item) return std::nullopt;
            // Needs are gathered from every item, starts only while all items before may be empty.
            // For "a?bc" the starts are a and b, and the needs are b and c.
            whole.needs |= item->needs;
            if (whole.may_be_empty) {
                whole.add(*item);
                whole.may_be_empty = item->may_be_empty;
            }
        }
        return whole;
    }

    std::optional<piece_start> quantified(int depth) {
        std::optional<piece_start> item = atom(depth);
        if (!item) return std::nullopt;
        // Quantifiers can stack. A lazy mark is read as one more "?", so "a+?" counts as possibly
        // empty although it takes at least one a; that only weakens the answer.
        while (at < text.size()) {
            char32_t const c = text[at];
            if (c == '*' || c == '?') {
                item->may_be_empty = true;
                item->needs.reset();
                ++at;
            } else if (c == '+') {
                // At least one repetition remains, so the starts and needs of the item still hold.
                ++at;
            } else if (c == '{') {
                // Only a well-formed interval is read; anything else is left
                // to the library's reading.
                size_t i = at + 1;
                size_t const low_begin = i;
                while (i < text.size() && is_digit(text[i])) ++i;
                bool const has_low = i > low_begin;
                // An absent lower bound counts as zero, because all_zeros accepts an empty
                // stretch: "{,3}" may match nothing.
                bool const zero_low = all_zeros(text, low_begin, i);
                bool has_high = false;
                bool zero_high = false;
                if (i < text.size() && text[i] == ',') {
                    ++i;
                    size_t const high_begin = i;
                    while (i < text.size() && is_digit(text[i])) ++i;
                    // Without this test the empty upper bound of "{2,}" would pass for zero.
                    has_high = i > high_begin;
                    zero_high = has_high && all_zeros(text, high_begin, i);
                }
                if (i >= text.size() || text[i] != '}' || (!has_low && !has_high)) return std::nullopt;
                // The library reads {n,m} with m below n as a possessive
                // {m,n}: the smaller bound is the least count either way.
                if (zero_low || zero_high) {
                    item->may_be_empty = true;
                    item->needs.reset();
                }
                at = i + 1;
            } else {
                break;
            }
        }
        return item;
    }

    std::optional<piece_start> atom(int depth) {
        char32_t const c = text[at];
        piece_start piece;
        switch (c) {
        case '(': return group(depth);
        case '[': return bracket_class();
        case '\\': return escape();
        // Anchors consume nothing, so what follows them still supplies the starts.
        case '^':
        case '$':
            ++at;
            return empty_piece();
        case '.':
            ++at;
            // The newline is included whether or not the pattern's options let the dot match it.
            piece.ascii.set();
            piece.above_ascii = true;
            return piece;
        case '{':
        case '*':
        case '+':
        case '?':
            // A quantifier here has no item before it to repeat.
            return std::nullopt;
        default:
            ++at;
            add_character(c, &piece);
            return piece;
        }
    }

    std::optional<piece_start> escape() {
        if (at + 1 >= text.size()) return std::nullopt;
        char32_t const e = text[at + 1];
        // Both characters are taken first; call() and braced_hex() expect to begin right after the
        // letter.
        at += 2;
        piece_start piece;
        // A class escape needs no particular character, so the needs stay empty.
        if (std::optional<std::bitset<128>> members = class_escape(e)) {
            piece.ascii = *members;
            piece.above_ascii = true;
            return piece;
        }
        if (std::optional<char32_t> control = control_escape(e, false)) {
            add_character(*control, &piece);
            return piece;
        }
        if (e == 'b' || e == 'B' || e == 'A' || e == 'z' || e == 'Z' || e == 'K') return empty_piece();
        if (e == 'g') return call();
        if (e == 'x') {
            std::optional<char32_t> value = braced_hex();
            if (!value) return std::nullopt;
            add_character(*value, &piece);
            return piece;
        }
        // Letters and digits left over, back references such as "\1" among them, are refused.
        // Escaped punctuation stands for itself: "\." is a dot.
        if (e < 128 && (is_letter(e) || is_digit(e))) return std::nullopt;
        add_character(e, &piece);
        return piece;
    }

    // After "\g": "<name>" or "'name'", a group run again, which may
    // match anything or nothing.
    std::optional<piece_start> call() {
        if (at >= text.size() || (text[at] != '<' && text[at] != '\'')) return std::nullopt;
        char32_t const close = text[at] == '<' ? '>' : '\'';
        size_t const end = text.find(close, at + 1);
        if (end == std::u32string::npos || end == at + 1) return std::nullopt;
        at = end + 1;
        // The called group is not looked up. Any start is allowed and nothing is needed from it,
        // but later items still count: "\g<x>;" needs the semicolon.
        piece_start piece = empty_piece();
        piece.ascii.set();
        piece.above_ascii = true;
        return piece;
    }

    // After "\x": "{H...}".
    std::optional<char32_t> braced_hex() {
        if (at >= text.size() || text[at] != '{') return std::nullopt;
        size_t const close = text.find(U'}', at);
        // At most eight digits pass, so the value cannot overflow 32 bits; the code point limit is
        // checked afterwards.
        if (close == std::u32string::npos || close == at + 1 || close - at > 9) return std::nullopt;
        uint32_t value = 0;
        for (size_t i = at + 1; i < close; ++i) {
            char32_t const d = text[i];
            if (is_digit(d)) value = value * 16 + (d - '0');
            else if ((d | 0x20) >= 'a' && (d | 0x20) <= 'f') value = value * 16 + ((d | 0x20) - 'a' + 10);
            else return std::nullopt;
        }
        if (value > 0x10FFFF) return std::nullopt;
        at = close + 1;
        return static_cast<char32_t>(value);
    }

    std::optional<piece_start> group(int depth) {
        group_opening const opening = read_group_opening(text, at);
        at = opening.body;
        switch (opening.kind) {
        case group_kind::comment:
        case group_kind::option_switch:
            // The library lets a quantifier after these repeat the piece
            // before them, which is not read here.
            if (at < text.size() && std::u32string_view(U"*+?{").find(text[at]) != std::u32string_view::npos)
                return std::nullopt;
            return empty_piece();
        case group_kind::absent:
        case group_kind::conditional:
        case group_kind::unknown: return std::nullopt;
        default: break;
        }
        bool const looks_around =
            opening.kind == group_kind::look_ahead || opening.kind == group_kind::look_behind;
        // The character before the body tells "(?=" from "(?!". A negative look-ahead says what is
        // not there, so its needs must not be taken over.
        bool const looks_ahead_for = opening.kind == group_kind::look_ahead && text[opening.body - 1] == '=';
        std::optional<piece_start> inner = alternation(depth + 1);
        // The inner alternation stops at ")" or at the end of the text; the latter means the group
        // was never closed.
        if (!inner || at >= text.size() || text[at] != ')') return std::nullopt;
        ++at;
        // A look-around consumes nothing; what it needs is left out, which
        // only makes the set larger. What a look-ahead finds lies after the
        // start all the same.
        if (looks_around) {
            // The inner starts are dropped and the piece stays empty, so the next item sets the
            // starts: "(?=a)b" has the start b and the needs a and b.
            piece_start piece = empty_piece();
            if (looks_ahead_for) piece.needs = inner->needs;
            return piece;
        }
        return inner;
    }

    std::optional<piece_start> bracket_class() {
        ++at;
        bool const negated = at < text.size() && text[at] == '^';
        if (negated) ++at;
        piece_start members;
        bool above_member = false;
        // A "]" in first place is a member, not the end: "[]a]" holds "]" and a.
        bool first = true;
        while (at < text.size() && (first || text[at] != ']')) {
            first = false;
            char32_t const c = text[at];
            // Nested classes and bracket expressions such as "[:alpha:]" are not read.
            if (c == '[') return std::nullopt;
            if (intersection_at(at)) return std::nullopt;
            std::optional<char32_t> low;
            if (c == '\\') {
                if (at + 1 >= text.size()) return std::nullopt;
                char32_t const e = text[at + 1];
                if (std::optional<std::bitset<128>> set = class_escape(e)) {
                    at += 2;
                    members.ascii |= *set;
                    above_member = true;
                    continue;
                }
                low = member_escape();
            } else {
                low = c;
                ++at;
            }
            if (!low) return std::nullopt;
            // A single member is treated as a range of one.
            char32_t high = *low;
            // A "-" right before the closing bracket is no range; the next round reads it as a
            // plain member, as in "[a-]".
            if (at + 1 < text.size() && text[at] == '-' && text[at + 1] != ']') {
                ++at;
                std::optional<char32_t> end;
                // The library reads "&&" there as the intersection, not as
                // the range's end.
                if (text[at] == '\\') end = member_escape();
                else if (text[at] != '[' && !intersection_at(at)) end = text[at++];
                if (!end || *end < *low) return std::nullopt;
                high = *end;
            }
            // The loop stops at 128 however far the range goes; above_member records the rest.
            for (char32_t m = *low; m <= high && m < 128; ++m) members.ascii[m] = true;
            if (high >= 128) above_member = true;
        }
        if (at >= text.size()) return std::nullopt;
        ++at;
        piece_start piece;
        if (negated) {
            piece.ascii = ~members.ascii;
            piece.above_ascii = true;
            return piece;
        }
        // Members go through add_character so that case folding applies: "[a]" in a caseless
        // pattern also begins with A.
        for (char32_t m = 0; m < 128; ++m)
            if (members.ascii[m]) add_character(m, &piece);
        // 0x80 stands for any character above ASCII; where case folds, it also brings in all the
        // letters.
        if (above_member) add_character(0x80, &piece);
        // A class of several members needs none of them.
        if (above_member || members.ascii.count() != 1) piece.needs.reset();
        return piece;
    }

    bool intersection_at(size_t i) const { return text[i] == '&' && i + 1 < text.size() && text[i + 1] == '&'; }

    // One member character written as an escape, in a class.
    std::optional<char32_t> member_escape() {
        char32_t const e = text[at + 1];
        at += 2;
        if (std::optional<char32_t> control = control_escape(e, true)) return control;
        if (e == 'x') return braced_hex();
        if (e < 128 && (is_letter(e) || is_digit(e))) return std::nullopt;
        return e;
    }
};

}  // namespace

first_character_set first_characters(std::u32string const& pattern) {
    first_character_set set;
    // "\G" ties a match to where the search began, which these sets cannot express.
    if (pattern.find(U"\\G") != std::u32string::npos) return set;
    std::optional<piece_start> start = first_reader(pattern).read();
    if (!start) return set;
    // The needed characters are reported even when a match may be empty and no start set can be
    // given: "(?=a)" returns here with a required and nothing else set.
    for (char32_t c = 0; c < 128; ++c)
        if (start->needs[c]) set.required += c;
    if (start->may_be_empty) return set;
    set.anywhere = false;
    set.ascii = start->ascii;
    set.above_ascii = start->above_ascii;
    return set;
}
