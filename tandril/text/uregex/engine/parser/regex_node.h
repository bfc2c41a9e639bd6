#pragma once
// The syntax tree of a pattern. Nodes live in the compile cache's arena and
// are never freed one by one. Trees are shared between compilations, so the
// expression id a list compile gives a tree is passed to the builder rather
// than written into the nodes.

#include <cstdint>

enum class regex_node_kind : uint8_t {
    Concat,             // left, right; value: concat_ends_once or 0
    Char,               // value: code point
    AnyChar,            // `.` under option m
    AnyExceptNewline,   // `.`
    Class,              // value: class key in the compile cache
    Empty,
    Anchor,             // value: mask | check << 16
    Lookahead,          // left: body
    NegativeLookahead,  // left: body
    Alternation,        // left, right (left preferred)
    Optional,           // left: child
    LazyOptional,
    Star,
    LazyStar,
    Plus,
    LazyPlus,
    Repeat,      // left: child; value: repeat_value(min, max, exact)
    LazyRepeat,
    Group,       // left: child; value: group number
    // value: a class sequence key in the compile cache (see lower_lookbehind)
    Lookbehind,
    NegativeLookbehind,
};

struct regex_node {
    regex_node_kind kind = regex_node_kind::Empty;
    regex_node* left = nullptr;
    regex_node* right = nullptr;
    uint64_t value = 0;
};

// Repeat operands: max 0 means no upper bound unless `empty_only` is set,
// which an explicit maximum of 0 ("a{0}", "a{,0}") asks for.
inline uint64_t repeat_value(uint32_t min, uint32_t max, bool empty_only) {
    return min | uint64_t{max} << 16 | uint64_t{empty_only} << 32;
}
inline uint32_t repeat_min(regex_node const& n) { return n.value & 0xFFFF; }
inline uint32_t repeat_max(regex_node const& n) { return n.value >> 16 & 0xFFFF; }
inline bool repeat_empty_only(regex_node const& n) { return n.value >> 32 & 1; }

// A concatenation an atomic group was lowered to: it matches at most one
// length from any position, and later lowerings keep it whole.
constexpr uint64_t concat_ends_once = 1;

inline uint64_t anchor_value(uint32_t mask, uint32_t check) { return mask | uint64_t{check} << 16; }

// The most characters a look-behind's alternative tests.
constexpr uint32_t max_lookbehind_length = 31;

inline bool is_quantifier(regex_node_kind k) { return k >= regex_node_kind::Optional && k <= regex_node_kind::LazyRepeat; }
