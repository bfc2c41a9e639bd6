#pragma once
// loaded_run_cache: the runs one thread of a load met last, by their
// characters, with the counts the load needs of them. Within one load every
// run has the same scope, and a line's first run the same context, so a run
// is told by its characters, whether it starts a line and whether only
// blanks follow it; a cache serves one load. Most runs of a text are met
// again soon: those are taken from here without hashing them for the run
// set or reading their memory, the characters of all but long runs being
// held in the entry.

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#include "core/u32substring.h"
#include "tandril/text/token/storage/token_run.h"

// For each length up to the characters a loaded_run_cache entry holds, the
// bits of its six words that are the run's: a word's first character is its
// low half.
inline constexpr auto loaded_run_masks = [] {
    std::array<std::array<uint64_t, 6>, 13> rows{};
    for (unsigned n = 0; n < rows.size(); ++n)
        for (unsigned w = 0; w < 6; ++w) rows[n][w] = n >= 2 * w + 2 ? ~0ull : n == 2 * w + 1 ? 0xFFFFFFFFull : 0;
    return rows;
}();
static_assert(std::endian::native == std::endian::little);

class loaded_run_cache {
public:
    // What tells two runs of one load apart besides their characters.
    static uint32_t key_of(unsigned length, bool line_start, bool trailing_blank) {
        return length | uint32_t(line_start) << 8 | uint32_t(trailing_blank) << 9;
    }

    // The characters of a run of at most max_run_length, [at, at + length),
    // as the cache compares them; `end` bounds what may be read.
    class probe {
    public:
        probe(char32_t const* at, unsigned length, char32_t const* end, uint32_t key) : at(at), key(key) {
            if (end - at >= long(held_characters)) {
                std::memcpy(words, at, sizeof words);
            } else {
                char32_t copy[held_characters] = {};
                std::memcpy(copy, at, 4 * static_cast<std::size_t>(end - at));
                std::memcpy(words, copy, sizeof words);
            }
            uint64_t const* const mask = loaded_run_masks[length < held_characters ? length : held_characters].data();
            for (unsigned i = 0; i < held_words; ++i) words[i] &= mask[i];
            uint64_t const mixed = (words[0] ^ rotate(words[2], 17)) * 0x9e3779b97f4a7c15ull +
                                   (words[1] ^ rotate(words[3], 29) ^ key) * 0xc2b2ae3d27d4eb4full;
            hash = mixed ^ mixed >> 29;
        }

    private:
        friend class loaded_run_cache;
        static uint64_t rotate(uint64_t x, unsigned n) { return x << n | x >> (64 - n); }

        char32_t const* at;
        uint32_t key;
        uint64_t hash;
        uint64_t words[6];
    };

    // Room for 2^size_log2 runs, taken when the first is remembered.
    explicit loaded_run_cache(unsigned size_log2) : mask((1ul << size_log2) - 1) {}

    // Starts loading the entry the probe reads.
    void prefetch(probe const& p) const {
        if (entries) __builtin_prefetch(&entries[p.hash & mask]);
    }
    // The run remembered for the probe's characters and key, with its
    // packed counts, or null.
    TokenRun const* find(probe const& p, uint32_t* counts) const {
        if (!entries) return nullptr;
        entry const& e = entries[p.hash & mask];
        uint64_t differ = e.key ^ p.key;
        for (unsigned i = 0; i < held_words; ++i) differ |= e.words[i] ^ p.words[i];
        if (differ || !e.run) return nullptr;
        unsigned const length = p.key & 0xFF;
        if (length > held_characters &&
            std::memcmp(e.run->characters() + held_characters, p.at + held_characters,
                        4 * (length - held_characters)) != 0)
            return nullptr;
        *counts = e.counts;
        return e.run;
    }
    void remember(probe const& p, TokenRun const* run, uint32_t counts) {
        if (!entries) entries.reset(new entry[mask + 1]);
        entry& e = entries[p.hash & mask];
        std::memcpy(e.words, p.words, sizeof e.words);
        e.run = run;
        e.counts = counts;
        e.key = p.key;
    }

private:
    static constexpr unsigned held_characters = 12;
    static constexpr unsigned held_words = held_characters / 2;

    struct alignas(64) entry {
        uint64_t words[held_words] = {};
        TokenRun const* run = nullptr;
        uint32_t counts = 0;
        uint32_t key = 0;
    };
    static_assert(sizeof(entry) == 64);

    unsigned long mask;
    std::unique_ptr<entry[]> entries;
};
