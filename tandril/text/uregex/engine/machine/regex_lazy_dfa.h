#pragma once
// A deterministic automaton built lazily over a program's instructions, to
// cross text where no match can be quickly. A state is the set of
// instructions the threads of a run would wait at, a fresh thread starting
// at every character; anchors and lookaheads are taken as passing, so the
// states hold every thread the machine could hold and more. Where the set
// becomes empty, no match starts before that place; where a thread could
// finish, a match that starts earlier must have a thread waiting there.
// The backward automaton then finds the earliest start of such a thread:
// its state is the set of instructions from which a thread waiting there
// keeps a thread alive up to the finish.
//
// States and their transitions (in a table for characters below 128, in a
// map above) are kept until they take regex_lazy_dfa::memory_bound bytes;
// then the cache is emptied and built again, and an automaton that empties
// too often is given up.

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "tandril/text/uregex/engine/classes/char_class.h"
#include "tandril/text/uregex/engine/machine/regex_cache_budget.h"

class regex_lazy_dfa {
public:
    static constexpr size_t memory_bound = regex_cache_budget::memory_bound;
    static constexpr uint32_t empty_state = 0;
    static constexpr uint32_t finish_bit = 0x80000000;  // in next(): a thread finished before c
    static constexpr uint32_t unknown = 0xFFFFFFFF;     // a transition not yet built

    // Whether the cache was built for the program with this id.
    bool serves(uint64_t program_id) const { return program_id_ == program_id; }
    // Empties the cache for another program.
    void start(uint64_t program_id, uint8_t const* code, CharClass const* classes, uint32_t start_pc);
    // Reads the program from here on: a copy of the one it was built for
    // (the same id), which may be gone.
    void bind(uint8_t const* code, CharClass const* classes) {
        code_ = code;
        classes_ = classes;
    }

    // The state after character c from state s, with finish_bit when a
    // thread finished at c's place, before it. May empty the cache: the
    // result is the only state id still valid.
    uint32_t next(uint32_t s, char32_t c) {
        if (c < 128) {
            uint32_t const t = ascii_next_[s * 128 + c];
            if (t != unknown) return t;
        }
        return compute(s, c);
    }

    // The backward state before character c from backward state b: the
    // instructions where a thread waiting before c has a thread in b
    // after it. every_state stands for all instructions, at the finish.
    static constexpr uint32_t every_state = 1;
    uint32_t back(uint32_t b, char32_t c) {
        if (c < 128) {
            uint32_t const t = ascii_back_[b * 128 + c];
            if (t != unknown) return t;
        }
        return compute_back(b, c);
    }
    // Whether a fresh thread is in backward state b.
    bool starts_in(uint32_t b) const { return back_starts_[b]; }

    // False once the cache empties more often than the text it crosses
    // repays.
    bool worthwhile() const { return budget_.worthwhile(); }
    // Counts the characters crossed, for the worth of the cache.
    void crossed(uint64_t characters) { budget_.crossed(characters); }

    size_t memory() const { return budget_.bytes(); }
    size_t state_count() const { return sets_.size(); }
    uint64_t resets() const { return budget_.resets(); }

    // The transitions for characters below 128, 128 a state: next()'s
    // answer or unknown. Valid until the next call of next() or back().
    uint32_t const* ascii_table() const { return ascii_next_.data(); }

private:
    uint32_t compute(uint32_t s, char32_t c);
    uint32_t compute_back(uint32_t b, char32_t c);
    // Runs the threads waiting at `from` (and a fresh one with `seed`) over
    // c into next_set_; true when one finishes first.
    bool advance(std::vector<uint32_t> const& from, bool seed, char32_t c, bool any_character);
    // The instructions where a thread can wait, for the backward states.
    void find_waiting_places();
    uint32_t intern(std::vector<uint32_t> const& set);
    uint32_t intern_back(std::vector<uint32_t> const& set);
    // Empties the cache when `bytes` more would pass the bound; true then.
    bool make_room(size_t bytes);
    // Keeps a transition, in the table or the map.
    void keep(std::vector<uint32_t>& table, std::unordered_map<uint64_t, uint32_t>& wide, uint32_t from, char32_t c,
              uint32_t to);
    void clear();

    uint64_t program_id_ = 0;
    uint8_t const* code_ = nullptr;
    CharClass const* classes_ = nullptr;
    uint32_t start_pc_ = 0;

    std::vector<std::vector<uint32_t>> sets_;  // the instructions of each state, sorted
    std::map<std::vector<uint32_t>, uint32_t> ids_;
    std::vector<uint32_t> ascii_next_;  // 128 a state
    std::vector<uint32_t> waiting_;     // where threads can wait, sorted; empty until needed
    std::vector<std::vector<uint32_t>> back_sets_;
    std::map<std::vector<uint32_t>, uint32_t> back_ids_;
    std::vector<uint32_t> ascii_back_;
    std::vector<bool> back_starts_;
    // Transitions for characters from 128 on, by state << 32 | character.
    std::unordered_map<uint64_t, uint32_t> wide_next_;
    std::unordered_map<uint64_t, uint32_t> wide_back_;
    regex_cache_budget budget_;

    // Scratch of compute().
    std::vector<uint32_t> seen_;  // the stamp of each instruction visited
    uint32_t stamp_ = 0;
    std::vector<uint32_t> pending_;
    std::vector<uint32_t> next_set_;
    std::vector<uint32_t> one_;
    std::vector<uint32_t> back_set_;
};
