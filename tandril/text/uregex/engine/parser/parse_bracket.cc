/*
 * Reads the items of a bracket expression and gathers them into one CharClass. Nested brackets and
 * the right side of && are read by the same method calling itself, and a successful call returns
 * with the closing bracket consumed. A literal is added at once and also remembered, so that a
 * following - can extend it to a range.
 */
#include "tandril/text/uregex/engine/classes/named_classes.h"
#include "tandril/text/uregex/engine/parser/regex_parser.h"

namespace {

// Nested brackets and "&&" recurse; deeper classes are refused rather than
// risking the stack.
constexpr int max_class_depth = 256;

void add_literal_range(CharClass& c, uint32_t lo, uint32_t hi_inclusive, bool case_insensitive) {
    if (case_insensitive) {
        // The end is exclusive, so the one code point 0x61 goes in as 0x61 to 0x62.
        c.add_range_folded(lo, hi_inclusive + 1);
    } else {
        c.add_range(lo, hi_inclusive + 1);
    }
}

}  // namespace

// opening is true just after a [, where ^ negates and a first ] is a literal; the right side of &&
// is read with false, so there a ] ends the class at once. *out is written on success alone.
bool regex_parser::parse_class_items(bool case_insensitive, bool opening, int depth, CharClass* out) {
    if (depth > max_class_depth) return fail("Character class nested too deeply", pos());
    bool negated = false;
    if (opening && peek() == '^') {
        take();
        negated = true;
    }
    CharClass c;
    bool first = opening;
    bool has_literal = false;  // the previous token was a literal that may start a range
    uint32_t literal = 0;
    for (;;) {
        if (at_end()) return fail_at_end("Unclosed character class");
        size_t const start = pos();
        uint32_t const ch = peek();
        if (ch == ']' && !first) {
            take();
            break;
        }
        first = false;
        if (ch == '&' && peek(1) == '&') {
            set_pos(start + 2);
            CharClass rest;
            if (!parse_class_items(case_insensitive, false, depth + 1, &rest)) return false;
            // The inner call has read up to and including the ] of this class, so the loop ends
            // here. In [^a-z&&b] the complement below applies to the finished intersection.
            c = class_intersection(c, rest);
            break;
        }
        if (ch == '[' && peek(1) == ':') {
            size_t close = start + 2;
            while (close + 1 < size() && !(at(close) == ':' && at(close + 1) == ']')) ++close;
            if (close + 1 >= size()) return fail("Unclosed POSIX bracket in character class", start);
            std::vector<uint32_t> name;
            for (size_t i = start + 2; i < close; ++i) name.push_back(at(i));
            if (!add_named_posix(c, utf8_of(name), case_insensitive)) {
                return fail("Unknown POSIX class: " + utf8_of(name), start);
            }
            set_pos(close + 2);
            has_literal = false;
            continue;
        }
        if (ch == '[') {
            take();
            CharClass nested;
            if (!parse_class_items(case_insensitive, true, depth + 1, &nested)) return false;
            c = class_union(c, nested);
            has_literal = false;
            continue;
        }
        // In [a-] and [-a] the - is a literal, as it is after a range, a set or a nested class,
        // because these clear has_literal.
        if (ch == '-' && has_literal && peek(1) != ']' && !(peek(1) == '&' && peek(2) == '&')) {
            take();
            if (at_end()) return fail_at_end("Unclosed character class");
            size_t const hi_start = pos();
            uint32_t hi = take();
            if (hi == '[') return fail("Expected character in range", hi_start);
            if (hi == '\\') {
                regex_escape escape;
                if (!read_escape(hi_start, true, case_insensitive, &escape)) return false;
                if (escape.is_set) return fail("Expected character in range", hi_start);
                hi = escape.code_point;
            }
            if (literal > hi) return fail("Empty range", hi_start);
            add_literal_range(c, literal, hi, case_insensitive);
            has_literal = false;
            continue;
        }
        take();
        uint32_t cp = ch;
        if (ch == '\\') {
            regex_escape escape;
            if (!read_escape(start, true, case_insensitive, &escape)) return false;
            if (escape.is_set) {
                c = class_union(c, escape.set);
                has_literal = false;
                continue;
            }
            cp = escape.code_point;
        }
        add_literal_range(c, cp, cp, case_insensitive);
        has_literal = true;
        literal = cp;
    }
    if (negated) c.complement();
    *out = std::move(c);
    return true;
}
