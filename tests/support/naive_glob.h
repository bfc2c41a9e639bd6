/*
 * Matches a whole text by recursion on two positions, one in the pattern and one in the text.
 * match deals with one pattern element and calls itself for what follows, and succeeds only when
 * both are used up together. For a bracket it has parse_set read the set against the current byte,
 * with in_class answering for named classes. A malformed element is noticed only when matching
 * reaches it, and then fails that branch alone.
 */
#pragma once
// A glob matcher written straight from git's wildcard rules, with none of the
// shortcuts: every way of splitting the text at a star is tried. Slow
// (exponential in the stars), so only for short inputs; the glob tests and
// the path-pattern fuzz target check the real matcher against it.

#include <string>

namespace test_support {

class naive_glob {
public:
    naive_glob(std::string pattern, bool pathname) : p(std::move(pattern)), pathname(pathname) {}

    bool matches(std::string const& text) { return match(0, text, 0); }

private:
    // A parsed bracket set: where it ends (after "]"), or nothing when broken.
    struct set_result {
        bool broken;
        size_t end;
        // Negation is already applied here, so match needs no knowledge of it.
        bool contains;
    };

    // Tests by ASCII value whatever the locale, so bytes from 128 up belong to no class. An
    // unknown name clears *known, which makes the whole set broken.
    static bool in_class(std::string const& name, unsigned char t, bool* known) {
        *known = true;
        bool const upper = t >= 'A' && t <= 'Z', lower = t >= 'a' && t <= 'z', digit = t >= '0' && t <= '9';
        bool const graph = t > 32 && t < 127;
        if (name == "alnum") return upper || lower || digit;
        if (name == "alpha") return upper || lower;
        if (name == "blank") return t == ' ' || t == '\t';
        if (name == "cntrl") return t < 32 || t == 127;
        if (name == "digit") return digit;
        if (name == "graph") return graph;
        if (name == "lower") return lower;
        if (name == "print") return graph || t == ' ';
        if (name == "punct") return graph && !upper && !lower && !digit;
        if (name == "space") return t == ' ' || (t >= 9 && t <= 13);
        if (name == "upper") return upper;
        if (name == "xdigit") return digit || (t >= 'a' && t <= 'f') || (t >= 'A' && t <= 'F');
        *known = false;
        return false;
    }

    // Takes i just after the opening bracket. Reading goes on after t has been found, since the
    // caller needs the end of the set and a later error still voids it.
    set_result parse_set(size_t i, unsigned char t) const {
        bool negated = false;
        if (i < p.size() && (p[i] == '!' || p[i] == '^')) {
            negated = true;
            ++i;
        }
        bool contains = false;
        bool first = true;
        int previous = -1;  // the previous member byte, -1 after a range or class
        for (;;) {
            if (i >= p.size()) return {true, 0, false};
            unsigned char c = p[i];
            // A closing bracket in first place, also after the negation sign, is a plain member:
            // "[]a]" holds "]" and "a".
            if (c == ']' && !first) break;
            first = false;
            if (c == '\\') {
                if (i + 1 >= p.size()) return {true, 0, false};
                c = p[i + 1];
                contains |= c == t;
                previous = c;
                i += 2;
            } else if (c == '-' && previous > 0 && i + 1 < p.size() && p[i + 1] != ']') {
                // In "[a-c]" the "a" was already tested as a single member, and now serves as the
                // lower bound, so t = 'b' passes as 97 <= 98 <= 99. Clearing previous afterwards
                // makes the second dash of "[a-c-e]" a plain member. A reversed range adds nothing
                // beyond its first byte.
                unsigned char upper = p[i + 1];
                i += 2;
                if (upper == '\\') {
                    if (i >= p.size()) return {true, 0, false};
                    upper = p[i++];
                }
                contains |= t >= previous && t <= upper;
                previous = -1;
            } else if (c == '[' && i + 1 < p.size() && p[i + 1] == ':') {
                size_t const close = p.find(']', i + 2);
                if (close == std::string::npos) return {true, 0, false};
                // Without a colon of its own before the bracket this is no class: "[[:a]" holds
                // "[", ":" and "a". Only the "[" is consumed here, and the rest is read as
                // ordinary members.
                if (close < i + 3 || p[close - 1] != ':') {
                    contains |= t == '[';
                    previous = '[';
                    i += 1;
                    continue;
                }
                bool known;
                // For "[[:digit:]]", i is 1 and close is 9, so the name is the 5 bytes from 3.
                // Reading resumes at 10, the bracket that ends the set.
                contains |= in_class(p.substr(i + 2, close - 1 - (i + 2)), t, &known);
                if (!known) return {true, 0, false};
                previous = -1;
                i = close + 1;
            } else {
                contains |= c == t;
                previous = c;
                i += 1;
            }
        }
        return {false, i + 1, contains != negated};
    }

    // Each call moves i forward, so the depth stays within the pattern's length; the cost lies in
    // the many branches a star opens.
    bool match(size_t i, std::string const& text, size_t j) {
        if (i == p.size()) return j == text.size();
        char const c = p[i];
        if (c == '\\') {
            if (i + 1 == p.size()) return false;
            return j < text.size() && text[j] == p[i + 1] && match(i + 2, text, j + 1);
        }
        if (c == '?') return j < text.size() && !(pathname && text[j] == '/') && match(i + 1, text, j + 1);
        if (c == '[') {
            if (j >= text.size()) {
                // The text is used up: the set still has to parse for the
                // answer, which is no match either way.
                return false;
            }
            set_result const s = parse_set(i + 1, static_cast<unsigned char>(text[j]));
            // In pathname mode a slash is refused even when the set lists it or a negated set such
            // as "[!a]" would admit it.
            if (s.broken || !s.contains || (pathname && text[j] == '/')) return false;
            return match(s.end, text, j + 1);
        }
        if (c == '*') {
            // Adjacent stars are taken as one run, since its length and its neighbours decide
            // whether it may cross slashes.
            size_t run_end = i;
            while (run_end < p.size() && p[run_end] == '*') ++run_end;
            size_t const run = run_end - i;
            bool crosses = !pathname;
            if (run >= 2 && pathname) {
                bool const starts_segment = i == 0 || p[i - 1] == '/';
                bool const ends_segment = run_end == p.size() || p[run_end] == '/' ||
                                          (p[run_end] == '\\' && run_end + 1 < p.size() && p[run_end + 1] == '/');
                if (starts_segment && ends_segment) {
                    if (run_end < p.size() && p[run_end] == '/' && match(run_end + 1, text, j)) return true;
                    crosses = true;
                }
            }
            for (size_t k = j; k <= text.size(); ++k) {
                if (match(run_end, text, k)) return true;
                if (k < text.size() && !crosses && text[k] == '/') break;
            }
            return false;
        }
        return j < text.size() && text[j] == c && match(i + 1, text, j + 1);
    }

    std::string const p;
    bool const pathname;
};

}  // namespace test_support
