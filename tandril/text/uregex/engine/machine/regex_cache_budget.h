#pragma once
// The memory a lazily built automaton's cache may take, and whether
// emptying it when full still pays: each state must repay its building by
// characters crossed between resets.

#include <cstddef>
#include <cstdint>

class regex_cache_budget {
public:
    static constexpr size_t memory_bound = size_t{1} << 20;
    static constexpr uint64_t characters_per_state = 10;

    // For a cache of another program.
    void restart() { *this = regex_cache_budget(); }
    // True when `bytes` more would pass the bound: a reset, after which the
    // owner empties its cache of `states` states and calls emptied().
    bool full(size_t bytes, size_t states) {
        if (bytes_ + bytes <= memory_bound) return false;
        if (crossed_ < characters_per_state * states) worthwhile_ = false;
        ++resets_;
        return true;
    }
    void emptied() {
        bytes_ = 0;
        crossed_ = 0;
    }
    void take(size_t bytes) { bytes_ += bytes; }
    void crossed(uint64_t characters) { crossed_ += characters; }

    size_t bytes() const { return bytes_; }
    uint64_t resets() const { return resets_; }
    bool worthwhile() const { return worthwhile_; }

private:
    size_t bytes_ = 0;
    uint64_t resets_ = 0;
    uint64_t crossed_ = 0;  // since the last reset
    bool worthwhile_ = true;
};
