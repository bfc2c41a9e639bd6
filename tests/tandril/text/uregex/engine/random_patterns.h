#pragma once
// Random patterns of the dialect the engine shares with Oniguruma, and
// random texts for them, for the differential tests.

#include <iterator>
#include <random>
#include <span>
#include <string>

namespace regex_testing {

// Well-formed patterns of the shared dialect. Quantifiers apply to what
// cannot match empty, unless `empty_iterations` asks for loops over bodies
// that can (with empty branches, lazy options, anchors and lookaheads), and
// captures stay out of lookarounds, where the two engines' capture rules are
// not the dialect's business. Look-behinds hold what has a bounded set of
// lengths: atoms, counted and optional atoms, alternations, and anchors as
// whole alternatives. With `atomic`, atomic groups and possessive repeats
// come too, of every form (the dialect refuses some).
class pattern_maker {
public:
    explicit pattern_maker(std::mt19937& rng, bool empty_iterations = false, bool atomic = false)
        : rng_(rng), empty_iterations_(empty_iterations), atomic_(atomic) {}

    std::string pattern() {
        groups_ = 0;
        case_blind_ = false;
        return sequence(3, false);
    }

private:
    int pick(int n) { return static_cast<int>(rng_() % static_cast<unsigned>(n)); }

    std::string atom() {
        static char const* const atoms[] = {"a", "b", "k", "K", "s", "S", "\\x{212A}", "\\x{17F}", "\\x{e9}", " ",
                                            "1", ".", "[ab]", "[^a]", "[a-k]", "\\d", "\\w", "\\s", "[[:alpha:]]",
                                            "\\h", "[ks]", "[^\\s]", "\\W", "[\\x{e9}K]"};
        return atoms[pick(static_cast<int>(std::size(atoms)))];
    }

    std::string quantifier() {
        static char const* const quantifiers[] = {"?", "*", "+", "??", "*?", "+?", "{2}", "{1,2}", "{2,}", "{,2}", "{0,1}?"};
        return quantifiers[pick(static_cast<int>(std::size(quantifiers)))];
    }

    // Something that always consumes.
    std::string solid(int depth, bool in_lookahead) {
        if (depth <= 0 || pick(3)) return atom();
        std::string inner = solid(depth - 1, in_lookahead) + (pick(2) ? solid(depth - 1, in_lookahead) : "");
        if (pick(2)) inner += "|" + solid(depth - 1, in_lookahead);
        if (!in_lookahead && pick(2)) {
            ++groups_;
            return "(" + inner + ")";
        }
        return (pick(4) ? "(?:" : "(?i:") + inner + ")";
    }

    std::string anchor() {
        static char const* const anchors[] = {"^", "$", "\\b", "\\B", "\\A", "\\z", "\\G"};
        return anchors[pick(static_cast<int>(std::size(anchors)))];
    }

    std::string optional(int depth, bool in_lookahead) { return solid(depth, in_lookahead) + (pick(2) ? "?" : "??"); }

    // Something that may match empty. Anchors and lookaheads come with an
    // optional part: Oniguruma refuses to repeat a branch of only an anchor.
    std::string maybe_empty(int depth, bool in_lookahead) {
        switch (pick(6)) {
            case 0: return "";
            case 1: return optional(depth, in_lookahead);
            case 2: return anchor() + optional(depth, in_lookahead);
            case 3:
                if (depth > 0) {
                    return (pick(2) ? "(?=" : "(?!") + sequence(depth - 1, true) + ")" + optional(depth, in_lookahead);
                }
                return "";
            case 4: return solid(depth, in_lookahead) + (pick(2) ? "*" : "*?");
            default: return solid(depth, in_lookahead);
        }
    }

    // A loop whose body may match empty, so that an iteration can consume
    // nothing. Counted repeats are left out: where their body may match
    // empty, Oniguruma 6.9.8 can end them before their minimum, and
    // "(^a?){2}" on "a" even gives a group that ends before it starts.
    std::string loop_over_empty(int depth, bool in_lookahead) {
        static char const* const loops[] = {"*", "+", "*?", "+?"};
        std::string body = maybe_empty(depth, in_lookahead) + maybe_empty(depth, in_lookahead);
        if (pick(2)) body += "|" + maybe_empty(depth, in_lookahead);
        std::string open = "(?:";
        if (!in_lookahead && pick(3)) {
            ++groups_;
            open = "(";
        }
        return open + body + ")" + loops[pick(static_cast<int>(std::size(loops)))];
    }

    std::string fixed_atom(bool one_length) {
        switch (pick(8)) {
            case 0: return atom() + "{2}";
            case 1: return one_length ? atom() : atom() + "?";
            case 2: return one_length ? atom() : "(?i:" + atom() + ")";
            default: return atom();
        }
    }

    // Oniguruma refuses \\z in a look-behind, fails with an undefined error
    // on an alternative of optional atoms only ("(?<=a?b?)"), and reads an
    // anchor in a look-behind of many lengths, or one under option i, as if
    // the text ended there; the dialect refuses that last form.
    std::string behind_alternative(bool one_length) {
        std::string out = atom();
        for (int n = pick(3); n > 0; --n) out += fixed_atom(one_length);
        return pick(2) ? out : fixed_atom(one_length) + out;
    }

    std::string lookbehind() {
        static char const* const anchors[] = {"^", "$", "\\b", "\\B", "\\A"};
        bool const anchored = !case_blind_ && pick(4) == 0;
        std::string body = anchored ? anchors[pick(static_cast<int>(std::size(anchors)))] : behind_alternative(false);
        for (int n = pick(3); n > 0; --n) body += "|" + behind_alternative(anchored);
        if (!anchored && pick(4) == 0) body = "(?:" + body + ")" + behind_alternative(false);
        return (pick(2) ? "(?<=" : "(?<!") + body + ")";
    }

    std::string atomic(int depth, bool in_lookahead) {
        static char const* const possessive[] = {"*+", "++", "?+"};
        if (depth > 0 && pick(2)) return "(?>" + sequence(depth - 1, in_lookahead) + ")";
        return solid(depth, in_lookahead) + possessive[pick(3)];
    }

    std::string item(int depth, bool in_lookahead) {
        if (empty_iterations_ && pick(3) == 0) return loop_over_empty(depth, in_lookahead);
        if (atomic_ && pick(3) == 0) return atomic(depth, in_lookahead);
        switch (pick(10)) {
            case 9: return lookbehind();
            case 0:
            case 1:
            case 2: return solid(depth, in_lookahead);
            case 3:
            case 4: return solid(depth, in_lookahead) + quantifier();
            case 5: return anchor();
            case 6:
                if (depth > 0) return (pick(2) ? "(?=" : "(?!") + sequence(depth - 1, true) + ")";
                return atom();
            case 7:
                if (depth > 0 && !in_lookahead) {
                    ++groups_;
                    return "(" + sequence(depth - 1, in_lookahead) + ")";
                }
                return atom();
            default:
                if (depth > 0) {
                    // In order: a "(?i)" in the first holds in the second.
                    std::string const first = sequence(depth - 1, in_lookahead);
                    return "(?:" + first + "|" + sequence(depth - 1, in_lookahead) + ")";
                }
                return atom();
        }
    }

    std::string sequence(int depth, bool in_lookahead) {
        std::string out = pick(5) == 0 ? "(?i)" : "";
        case_blind_ |= !out.empty();
        int const n = 1 + pick(3);
        for (int i = 0; i < n; ++i) out += item(depth, in_lookahead);
        return out;
    }

    std::mt19937& rng_;
    bool empty_iterations_;
    bool atomic_;
    int groups_ = 0;
    bool case_blind_ = false;  // a "(?i)" came before, so may hold here
};

// The code points in UTF-8 and UTF-16.
inline std::string utf8_of(std::u32string const& text) {
    std::string utf8;
    for (char32_t c : text) {
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            utf8 += static_cast<char>(0xF0 | c >> 18);
            utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

inline std::u16string utf16_of(std::u32string const& text) {
    std::u16string out;
    for (char32_t c : text) {
        if (c < 0x10000) {
            out += static_cast<char16_t>(c);
        } else {
            out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

inline constexpr char32_t case_letters[] = {U'a', U'b', U'k', U'K', 0x212A, U's', U'S', 0x17F, U' ', U'\n', 0xE9, U'1'};

// Texts never end in U+000A: there Oniguruma's "^" does not match after the
// last line feed, while the dialect's does. Nor do they hold two s-like
// letters in a row: Oniguruma folds "ss" to U+00DF, the dialect folds single
// code points only.
inline std::string random_text(std::mt19937& rng, std::u32string* code_points,
                               std::span<char32_t const> letters = case_letters, size_t longest = 8) {
    code_points->clear();
    size_t const n = rng() % (longest + 1);
    auto s_like = [](char32_t c) { return c == U's' || c == U'S' || c == 0x17F; };
    for (size_t i = 0; i < n; ++i) {
        char32_t const c = letters[rng() % letters.size()];
        code_points->push_back(!code_points->empty() && s_like(code_points->back()) && s_like(c) ? U'a' : c);
    }
    if (!code_points->empty() && code_points->back() == U'\n') code_points->back() = U'b';
    return utf8_of(*code_points);
}

}  // namespace regex_testing
