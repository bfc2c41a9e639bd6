#pragma once
// A deterministic automaton built lazily over a program's instructions that
// finds a match's bounds exactly, for searches that read no captures. A
// forward state is the machine's own list of waiting threads, in priority
// order, with what the anchors see of the character before and whether a
// thread has finished; a step runs the list as the machine runs it, so the
// last finish before the list empties is the machine's match end. Going
// back from there, a backward state is the set of places from which a
// waiting thread can finish at that end; the earliest place where a fresh
// thread is in it is the match start, since no match starts earlier.
//
// Only programs without lookaheads, trailing marks or anchors on a
// thread's own start are run; anchors on the text are evaluated exactly.
// The cache is bounded as in regex_lazy_dfa.

#include <cstddef>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

#include "tandril/text/uregex/engine/classes/char_class.h"
#include "tandril/text/uregex/engine/machine/regex_cache_budget.h"

class regex_bounds_dfa {
public:
    static constexpr size_t memory_bound = regex_cache_budget::memory_bound;
    // In next(): a thread finished before c; the state has no thread. The
    // state is the rest.
    static constexpr uint32_t finish_bit = 0x80000000;
    static constexpr uint32_t empty_bit = 0x40000000;
    static constexpr uint32_t state_mask = 0x3FFFFFFF;
    static constexpr uint32_t unknown = 0xFFFFFFFF;  // a transition not yet built

    // What the anchors see of a position's previous character.
    static constexpr uint32_t at_text_start = 1;
    static constexpr uint32_t after_newline = 2;
    static constexpr uint32_t after_word = 4;

    bool serves(uint64_t program_id) const { return program_id_ == program_id; }
    // Empties the cache for another program.
    void start(uint64_t program_id, uint8_t const* code, CharClass const* classes, uint32_t start_pc);
    // Reads a copy of the program it was built for from here on.
    void bind(uint8_t const* code, CharClass const* classes) {
        code_ = code;
        classes_ = classes;
    }
    // Whether the program is one it runs.
    bool runs_program() const { return runs_program_; }
    // Whether a match starts only at the text start or after a newline.
    bool starts_at_line_starts() const { return starts_at_line_starts_; }
    // Whether a scan for a possible start one character at a time is worth
    // trying where no thread is alive: while such scans skip enough on
    // average to beat stepping, and now and then after, to see again.
    bool scan_worth_trying() {
        return scan_calls_ < 64 || scan_skipped_ >= 8 * scan_calls_ || (++unscanned_stops_ & 63) == 0;
    }
    // Counts one such scan and the characters it skipped.
    void scanned(uint64_t skipped) {
        if (++scan_calls_ == 1024) {
            scan_calls_ /= 2;
            scan_skipped_ /= 2;
        }
        scan_skipped_ += skipped;
    }
    // False once the cache empties more often than the text repays.
    bool worthwhile() const { return budget_.worthwhile(); }
    void crossed(uint64_t characters) { budget_.crossed(characters); }

    // The forward state with no thread and no finish, at a position with
    // the context given.
    uint32_t idle(uint32_t context);
    // The state after character c from state s, with finish_bit and
    // empty_bit. With no thread left, a state before any finish lets a match
    // start at any later place, and one after a finish ends the search. May
    // empty the cache (see resets()).
    uint32_t next(uint32_t s, char32_t c) {
        if (c < 128) {
            uint32_t const t = ascii_next_[s * 128 + c];
            if (t != unknown) return t;
        }
        return compute(s, c);
    }
    // next()'s answers for characters below 128 (or unknown), 128 a state;
    // valid until the next call that builds.
    uint32_t const* ascii_table() const { return ascii_next_.data(); }
    // The expression whose finish led into s.
    uint32_t expression_of(uint32_t s) const { return states_[s].expression; }
    // The last step at the range end: whether a thread finishes there.
    bool finishes_at_end(uint32_t s, bool at_text_end, uint32_t* expression);

    // The backward state of the places whose thread finishes at a position
    // with this context: before character c, or at the range end.
    uint32_t finishing(uint32_t context, char32_t c, bool range_end, bool at_text_end);
    // The backward state before character c, at a position with this
    // context, from backward state b after it.
    uint32_t back(uint32_t b, uint32_t context, char32_t c) {
        if (c < 128) {
            uint32_t const t = ascii_back_[(b * context_slots_ + slot_of_[context & 7]) * 128 + c];
            if (t != unknown) return t;
        }
        return compute_back(b, context, c);
    }
    static constexpr uint32_t empty_set = 0;
    // Whether a fresh thread is in backward state b.
    bool starts_in(uint32_t b) const { return back_starts_[b]; }

    size_t memory() const { return budget_.bytes(); }
    uint64_t resets() const { return budget_.resets(); }

private:
    struct state {
        std::vector<uint32_t> threads;  // their places, in priority order
        uint32_t context;
        bool finished;  // a thread has finished: no fresh ones start
        uint32_t expression;
    };

    // Walks the program for where threads wait and which anchors it has.
    void read_program();
    // Whether every way from the start to a consuming step passes an
    // anchor on a line start.
    bool only_line_starts() const;
    // The anchor flags of a step over c (or of the last step at the range end).
    uint32_t flags_of(uint32_t context, char32_t c) const;
    uint32_t end_flags_of(uint32_t context, bool at_text_end) const;
    uint32_t context_after(char32_t c) const;
    // One step of the machine over c from the threads at `from`, then a
    // fresh one with `seed`; the consuming threads' places go to next_ in
    // order. True when a thread finished (finished_expression_): unless
    // every_path, the rest is dropped as the machine drops it.
    bool step(uint32_t const* from, size_t count, bool seed, char32_t c, uint32_t flags, bool last_step,
              bool every_path);
    uint32_t compute(uint32_t s, char32_t c);
    uint32_t compute_back(uint32_t b, uint32_t context, char32_t c);
    // The places whose thread, stepped over c with `flags`, finishes (or with
    // into, goes on into that backward state).
    void waiting_places_that(char32_t c, uint32_t flags, bool last_step, std::vector<uint32_t> const* into);
    uint32_t intern(state const& s);
    uint32_t intern_back(std::vector<uint32_t> const& set);
    // Empties the cache when `bytes` more would pass the bound; true then.
    bool make_room(size_t bytes);
    void clear();

    uint64_t program_id_ = 0;
    uint8_t const* code_ = nullptr;
    CharClass const* classes_ = nullptr;
    uint32_t start_pc_ = 0;
    bool runs_program_ = false;
    bool starts_at_line_starts_ = false;
    uint32_t context_mask_ = 0;  // the context bits the anchors read
    uint32_t context_slots_ = 1;
    uint32_t slot_of_[8] = {};
    std::vector<uint32_t> waiting_;  // where threads can wait, sorted

    std::vector<state> states_;
    std::map<std::vector<uint32_t>, uint32_t> ids_;  // threads, then context and finish
    std::vector<uint32_t> ascii_next_;
    std::unordered_map<uint64_t, uint32_t> wide_next_;
    uint32_t idle_ids_[8];

    std::vector<std::vector<uint32_t>> back_sets_;
    std::map<std::vector<uint32_t>, uint32_t> back_ids_;
    std::vector<bool> back_starts_;
    std::vector<uint32_t> ascii_back_;  // context_slots_ x 128 a backward state
    std::unordered_map<uint64_t, uint32_t> wide_back_;
    std::unordered_map<uint64_t, uint32_t> finishing_ids_;

    uint64_t scan_calls_ = 0;
    uint64_t scan_skipped_ = 0;
    uint32_t unscanned_stops_ = 0;

    regex_cache_budget budget_;

    // Scratch of step().
    std::vector<uint32_t> visited_;  // the stamp of each place reached in the step
    std::vector<uint32_t> kept_;     // the stamp of each place in next_
    uint32_t stamp_ = 0;
    std::vector<uint32_t> forks_;
    std::vector<uint32_t> next_;
    std::vector<uint32_t> key_;
    std::vector<uint32_t> back_set_;
    uint32_t finished_expression_ = 0;
};
