#pragma once
// token_run_set: the interned runs of one token storage. Equal requests (same
// characters, scope, context and identity flags) give the same run; runs live
// in the caller's arena and are only freed all together. The table is split
// into shards by hash, each with its own lock for adding runs, so that the
// threads of a load can intern into it at once; finding a run takes no lock.

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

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

// The run last interned for each hash of a few, by its low bits: a text's
// common runs are found here without reaching into a set's large arrays,
// whose cache lines its rare runs keep pushing out. It holds runs of one
// set, so it is cleared with that set; one thread uses it at a time.
class recent_runs {
public:
    // Room for 2^size_log2 runs, taken when the first is remembered.
    explicit recent_runs(unsigned size_log2) : mask((1ul << size_log2) - 1) {}

    // The run remembered for the request, or null.
    TokenRun* find(run_request const& request, unsigned long hash) const {
        if (entries.empty()) return nullptr;
        entry const& seen = entries[hash & mask];
        if (seen.hash != hash || !seen.run || !equal(seen.run, request)) return nullptr;
        return seen.run;
    }
    // Whether a run of this hash may be remembered; reads no run.
    bool may_hold(unsigned long hash) const { return !entries.empty() && entries[hash & mask].hash == hash; }
    // The run remembered for this hash, which may be for other characters;
    // reads no run.
    TokenRun const* held(unsigned long hash) const {
        if (entries.empty()) return nullptr;
        entry const& seen = entries[hash & mask];
        return seen.hash == hash ? seen.run : nullptr;
    }
    // Starts loading the entry of this hash.
    void prefetch(unsigned long hash) const {
        if (!entries.empty()) __builtin_prefetch(&entries[hash & mask]);
    }
    void remember(TokenRun* run, unsigned long hash) {
        if (entries.empty()) entries.resize(mask + 1);
        entries[hash & mask] = {hash, run};
    }
    void clear() { entries.clear(); }

private:
    static bool equal(TokenRun const* run, run_request const& request);

    struct entry {
        unsigned long hash = 0;
        TokenRun* run = nullptr;
    };
    unsigned long mask;
    std::vector<entry> entries;
};

class token_run_set {
public:
    token_run_set();
    ~token_run_set();
    token_run_set(token_run_set const&) = delete;
    token_run_set& operator=(token_run_set const&) = delete;

    // The run for the request, made in the arena when new.
    TokenRun* intern(run_request const& request, memory_arena* arena) {
        return intern(request, hash_of(request), arena);
    }
    // The same with the request's hash_of already computed.
    TokenRun* intern(run_request const& request, unsigned long hash, memory_arena* arena);
    // The same for threads interning at once, each with its own arena, which
    // must live as long as the set's runs. A run already there is found
    // without taking a lock.
    TokenRun* intern_shared(run_request const& request, unsigned long hash, memory_arena* arena);
    // Frees the tables that intern_shared outgrew, which threads still
    // probing may have been reading; only while no thread interns.
    void release_retired();

    // The hash interning uses for the request (its flags do not count).
    static unsigned long hash_of(run_request const& request);
    // Whether interning the request gives this run, when the run is one of
    // the set's.
    static bool is_run_of(TokenRun const* run, run_request const& request) { return equal(run, request); }
    // is_run_of for a request whose characters the caller knows to be the
    // run's when their lengths agree. Inline, as a line lexed again asks
    // it of most of its tokens.
    static bool is_run_of_same_text(TokenRun const* run, run_request const& request) {
        return run->scope == request.scope && run->context() == request.context &&
               (run->flags & run_identity_flags) == (request.flags & run_identity_flags) &&
               run->length == request.characters.length();
    }
    // Starts loading the table memory that interning a request with this
    // hash reads first, so that a caller can overlap it with other work.
    void prefetch(unsigned long hash) const {
        run_table const table = table_of(shard_of(hash));
        if (!table) return;
        unsigned long const group = hash & (table.mask() / 8);
        __builtin_prefetch(&table.tags()[group]);
        __builtin_prefetch(&table.runs()[8 * group]);
    }
    // Starts loading the run that interning a request with this hash
    // compares first, once prefetch has brought the table memory in.
    void prefetch_candidate(unsigned long hash) const {
        run_table const table = table_of(shard_of(hash));
        if (!table) return;
        unsigned long const group = hash & (table.mask() / 8);
        uint64_t const differ = table.tags()[group].load(std::memory_order_relaxed) ^ tag_of(hash) * ones;
        if (uint64_t const match = (differ - ones) & ~differ & tops)
            __builtin_prefetch(table.runs()[8 * group + lowest_byte(match)].load(std::memory_order_relaxed));
    }

    unsigned long size() const { return count.load(std::memory_order_relaxed); }
    unsigned long capacity() const;
    template <class Visit>
    void for_each(Visit visit) const {
        for (unsigned i = 0; i < shard_count; ++i) {
            run_table const table = table_of(shards[i]);
            if (!table) continue;
            for (unsigned long slot = 0; slot <= table.mask(); ++slot)
                if (TokenRun* run = table.run_at(slot)) visit(run);
        }
    }
    // Forgets every run; the caller clears the arena.
    void clear();

private:
    friend std::string check_token_run_set(token_run_set const& set);

    static unsigned long hash_of_run(TokenRun const* run);
    static bool equal(TokenRun const* run, run_request const& request) {
        return is_run_of_same_text(run, request) &&
               same_characters(run->characters(), request.characters.begin, run->length);
    }
    // Whether n characters agree, two at a time: most runs are a few
    // characters, for which a call to memcmp costs more than comparing.
    static bool same_characters(char32_t const* a, char32_t const* b, unsigned n) {
        unsigned i = 0;
        for (; i + 2 <= n; i += 2) {
            uint64_t x;
            uint64_t y;
            std::memcpy(&x, a + i, sizeof x);
            std::memcpy(&y, b + i, sizeof y);
            if (x != y) return false;
        }
        return i == n || a[i] == b[i];
    }

    // An open-addressed table of runs in groups of eight slots. A group's
    // tags are one word, a byte per slot: 0 while the slot is empty, else
    // the top bit and seven bits of the run's hash. A slot is filled once,
    // its run stored before the tag word is published, so that a thread
    // probing without the lock sees a tag only with its run. The tag words
    // and then the slots are one block aligned to 64 bytes, named by its
    // address with the log of its slot count in the low bits, so that one
    // load of the shard gives a prober the whole table.
    struct run_table {
        uintptr_t handle = 0;  // 0: no table

        explicit operator bool() const { return handle != 0; }
        unsigned long mask() const { return (1ul << (handle & 63)) - 1; }
        std::atomic<uint64_t>* tags() const { return reinterpret_cast<std::atomic<uint64_t>*>(handle & ~uintptr_t(63)); }
        std::atomic<TokenRun*>* runs() const {
            return reinterpret_cast<std::atomic<TokenRun*>*>(tags() + (mask() + 1) / 8);
        }
        TokenRun* run_at(unsigned long slot) const {
            uint64_t const word = tags()[slot / 8].load(std::memory_order_acquire);
            return word >> (8 * (slot % 8)) & 0xFF ? runs()[slot].load(std::memory_order_relaxed) : nullptr;
        }
    };
    // The table has a cache line of its own, so that threads probing
    // the shard do not lose it each time another adds a run under the lock.
    struct alignas(64) shard {
        std::atomic<uintptr_t> table{0};
        alignas(64) unsigned long count = 0;  // with `lock` held
        // Outgrown tables that threads probing may still read.
        std::vector<run_table> retired;  // with `lock` held
        mutex lock;
    };
    static run_table table_of(shard const& s) { return run_table{s.table.load(std::memory_order_acquire)}; }
    // The bits just below the tags' bits.
    static constexpr unsigned shard_bits = 6;
    static constexpr unsigned shard_count = 1u << shard_bits;
    static unsigned shard_index(unsigned long hash) { return (hash >> (57 - shard_bits)) & ((1u << shard_bits) - 1); }
    shard& shard_of(unsigned long hash) { return shards[shard_index(hash)]; }
    shard const& shard_of(unsigned long hash) const { return shards[shard_index(hash)]; }

    static constexpr uint64_t ones = 0x0101010101010101ull;
    static constexpr uint64_t tops = 0x8080808080808080ull;
    // A full slot's tag byte: the top bit and the hash's top seven.
    static uint64_t tag_of(unsigned long hash) { return 0x80 | hash >> 57; }
    // The index of the lowest byte with its top bit set in a nonzero mask.
    static unsigned lowest_byte(uint64_t mask) { return static_cast<unsigned>(__builtin_ctzll(mask)) / 8; }

    static run_table make_table(unsigned long capacity);
    static void free_table(run_table table);
    // The run of the table equal to the request, or null; safe while
    // another thread inserts.
    static TokenRun* find_in(run_table table, run_request const& request, unsigned long hash);
    // Puts the run in the first empty slot of its probe sequence; one
    // writer at a time.
    static void place(run_table table, TokenRun* run, unsigned long hash);
    // Adds a run that is not there; the caller holds the shard's lock when
    // others may use it. Growing retires the old table when `shared`,
    // else frees it.
    void insert(shard* s, TokenRun* run, unsigned long hash, bool shared);
    // Looks the request up in its shard and makes the run when it is not
    // there; the caller holds the shard when others may use it.
    TokenRun* find_or_make(shard* s, run_request const& request, unsigned long hash, memory_arena* arena,
                           bool shared);

    std::unique_ptr<shard[]> shards;
    // The runs in all shards, kept apart so that size() need not add them
    // up, on a line of its own as every thread adding a run writes it.
    alignas(64) std::atomic<unsigned long> count{0};

    recent_runs recent{10};
};

inline bool recent_runs::equal(TokenRun const* run, run_request const& request) {
    return token_run_set::is_run_of(run, request);
}

// A description of the first broken rule of the set (every run found by its
// own request, in the shard and table place its hash gives, no two runs
// equal, the counts right), or empty. Only while no thread interns.
std::string check_token_run_set(token_run_set const& set);
