#pragma once
// One transition of the automaton a syntax tree becomes: what it consumes
// or checks, and where it leads.

#include <cstdint>

enum class transition_kind : uint8_t {
    Char,               // value: code point
    Any,
    AnyExceptNewline,
    Class,              // value: class key
    Empty,              // value: label (expression id)
    LoopBack,           // an empty move from an iteration's end to its loop start; value: label
    Anchor,             // value: mask | check << 16
    Lookahead,          // value: start state of the body
    NegativeLookahead,  // value: start state of the body
    Store,              // value: register
    Lookbehind,         // value: class sequence key
    NegativeLookbehind, // value: class sequence key
    Finish,             // value: expression id
};

inline bool consumes(transition_kind k) { return k <= transition_kind::Class; }
inline bool is_empty_move(transition_kind k) { return k == transition_kind::Empty || k == transition_kind::LoopBack; }
inline bool is_lookbehind(transition_kind k) {
    return k == transition_kind::Lookbehind || k == transition_kind::NegativeLookbehind;
}
inline bool is_lookahead(transition_kind k) {
    return k == transition_kind::Lookahead || k == transition_kind::NegativeLookahead;
}

struct regex_transition {
    transition_kind kind = transition_kind::Empty;
    uint64_t value = 0;
    uint32_t target = 0;
    // After remove_empty_moves: the loop starts the empty moves before this
    // transition passed, as an index into regex_automaton::loop_sets.
    uint32_t loops = 0;
    bool operator==(regex_transition const&) const = default;
};
