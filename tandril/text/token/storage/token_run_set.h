#pragma once
// token_run_set: the interned runs of one token storage. Equal requests (same
// characters, scope, context and identity flags) give the same run; runs live
// in the caller's arena and are only freed all together. The table is split
// into shards by hash, each with its own lock, so that the threads of a load
// can intern into it at once.

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/memory_arena.h"
#include "core/mutex.h"
#include "core/u32substring.h"
#include "tandril/text/token/storage/token_run.h"

struct run_request {
    u32substring characters;  // at most max_run_length
    ScopeName const* scope = nullptr;
    lexer_context context = nullptr;
    uint8_t flags = 0;  // only run_identity_flags count
};

class token_run_set {
public:
    token_run_set();

    // The run for the request, made in the arena when new.
    TokenRun* intern(run_request const& request, memory_arena* arena) {
        return intern(request, hash_of(request), arena);
    }
    // The same with the request's hash_of already computed.
    TokenRun* intern(run_request const& request, unsigned long hash, memory_arena* arena);
    // The same for threads interning at once, each with its own arena, which
    // must live as long as the set's runs.
    TokenRun* intern_shared(run_request const& request, unsigned long hash, memory_arena* arena);

    // The hash interning uses for the request (its flags do not count).
    static unsigned long hash_of(run_request const& request);
    // Whether interning the request gives this run, when the run is one of
    // the set's.
    static bool is_run_of(TokenRun const* run, run_request const& request) { return traits::equal(run, request); }
    // Starts loading the table memory that interning a request with this
    // hash reads first, so that a caller can overlap it with other work.
    void prefetch(unsigned long hash) const { shard_of(hash).runs.prefetch(hash); }

    unsigned long size() const { return count.load(std::memory_order_relaxed); }
    unsigned long capacity() const;
    template <class Visit>
    void for_each(Visit visit) const {
        for (unsigned i = 0; i < shard_count; ++i)
            for (TokenRun* run : shards[i].runs) visit(run);
    }
    // Forgets every run; the caller clears the arena.
    void clear();

private:
    struct traits {
        static unsigned long hash(TokenRun* run);
        static bool equal(TokenRun const* run, run_request const& request);
    };
    struct shard {
        basic_hash_set<TokenRun*, traits> runs;
        mutex lock;
    };
    // The bits just below the control byte's, which the tables' slots do not use.
    static constexpr unsigned shard_bits = 6;
    static constexpr unsigned shard_count = 1u << shard_bits;
    static unsigned shard_index(unsigned long hash) { return (hash >> (57 - shard_bits)) & ((1u << shard_bits) - 1); }
    shard& shard_of(unsigned long hash) { return shards[shard_index(hash)]; }
    shard const& shard_of(unsigned long hash) const { return shards[shard_index(hash)]; }
    // Looks the request up in its shard and makes the run when it is not
    // there; the caller holds the shard when others may use it.
    TokenRun* find_or_make(shard* s, run_request const& request, unsigned long hash, memory_arena* arena);

    std::unique_ptr<shard[]> shards;
    // The runs in all shards, kept apart so that size() need not add them up.
    std::atomic<unsigned long> count{0};

    // The run last interned for each hash of a few, by its low bits: a
    // text's common runs are found here without reaching into the table's
    // large arrays, whose cache lines its rare runs keep pushing out.
    struct recent_run {
        unsigned long hash = 0;
        TokenRun* run = nullptr;
    };
    static constexpr unsigned recent_count = 1024;
    std::vector<recent_run> recent;
};
