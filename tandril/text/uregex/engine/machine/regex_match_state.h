#pragma once
// RegexMatchState: the scratch a caller keeps for runs of the matching
// machine, so that runs stop allocating once the buffers have grown. One
// state serves one run at a time; a lookahead runs in the nested state.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "tandril/text/uregex/engine/machine/regex_bounds_dfa.h"
#include "tandril/text/uregex/engine/machine/regex_lazy_dfa.h"

// A thread of a run: where its match began, where a trailing lookahead
// began (none: 0xFFFFFFFF), its newest store-log entry, and its next
// instruction. Offsets count code units from the text start.
struct regex_thread {
    uint32_t start;
    uint32_t end_mark;
    int32_t capture_link;
    uint32_t pc;
};

constexpr uint32_t regex_no_mark = 0xFFFFFFFF;

// One store of a run: the thread's link before it, the register and the
// text position. A thread's captures are the chain from its link back.
struct regex_store_entry {
    int32_t previous;
    uint32_t register_number;
    void const* position;
};

// The store log as a run sees it; the machine doubles the room when full.
struct regex_store_log {
    regex_store_entry* entries = nullptr;
    size_t capacity = 0;  // entries
    size_t count = 0;
};

// What the machine did, for measuring its work.
struct regex_run_counters {
    uint64_t thread_runs = 0;     // threads taken from a list or pushed by a fork
    uint64_t steps = 0;           // characters and final steps
    uint32_t most_in_a_step = 0;  // the largest thread_runs of one step
    uint64_t literal_scans = 0;   // skips to the start scan's literal
    uint64_t range_scans = 0;     // skips over units outside its first-character ranges
    uint64_t pair_scans = 0;      // those that also test the next unit against the second ranges
    uint64_t set_scans = 0;       // skips over characters outside its first-character set
    uint64_t required_scans = 0;  // searches for the literal every match holds
    uint64_t dfa_runs = 0;        // stretches the lazy automaton crossed
    uint64_t dfa_characters = 0;  // characters it crossed
    uint64_t dfa_back_characters = 0;  // from the start it found back to each finish
    uint64_t bounds_runs = 0;        // searches the bounds automaton answered
    uint64_t bounds_given_up = 0;    // searches it left to the machine
    uint64_t bounds_characters = 0;  // characters it crossed forward
};

class RegexMatchState {
public:
    RegexMatchState() = default;
    RegexMatchState(RegexMatchState const&) = delete;
    RegexMatchState& operator=(RegexMatchState const&) = delete;
    ~RegexMatchState();

    // The state for lookahead runs, made on first use.
    RegexMatchState& nested();

    // The lazy automaton of the program whose start scan has the id (its
    // copies share it), made for it or taken over from the program least
    // recently searched when kept_dfa_count are kept, and reading the code
    // and classes given; null once it was not worth its cache for that
    // program.
    static constexpr size_t kept_dfa_count = 4;
    regex_lazy_dfa* lazy_dfa(uint64_t program_id, uint8_t const* code, CharClass const* classes, uint32_t start_pc);
    // The automaton searched last, or null.
    regex_lazy_dfa const* kept_dfa() const { return dfas_.empty() ? nullptr : dfas_.front().get(); }
    // The same for the automaton of a match's bounds; null also where it
    // does not run the program.
    regex_bounds_dfa* bounds_dfa(uint64_t program_id, uint8_t const* code, CharClass const* classes,
                                 uint32_t start_pc);
    regex_bounds_dfa const* kept_bounds_dfa() const { return bounds_dfas_.empty() ? nullptr : bounds_dfas_.front().get(); }

    // Gives the buffer room for `entries` entries, keeping what it holds;
    // aborts when memory runs out.
    static void grow_store_log(regex_store_log& log, size_t entries);

    std::vector<uint64_t> seen_keys;                        // de-duplicates long lists; all clear between steps
    std::vector<regex_thread> carried;                      // into the step; the next list while it runs
    std::vector<regex_thread> current;                      // the step's list, de-duplicated
    std::vector<regex_thread> pushed;                       // forks of the step, newest last
    regex_store_entry* store_entries = nullptr;             // kept between runs
    size_t store_capacity = 0;                              // entries
    regex_run_counters counters;

private:
    std::unique_ptr<RegexMatchState> nested_;
    std::vector<std::unique_ptr<regex_lazy_dfa>> dfas_;  // the one searched last first
    std::vector<std::unique_ptr<regex_bounds_dfa>> bounds_dfas_;
};
