/*
 * Interning turns a request into a hash whose bits serve three ends: the top seven make the tag,
 * the six below pick the shard, and the lowest pick the group where probing starts. A lookup walks
 * groups until it meets the run or a group with an empty slot. A miss builds the run in the
 * caller's arena and adds it to the shard's table, which doubles as it fills. Single slots are
 * never emptied again, and lookups rely on that to stop early. Each shard takes one writer at a
 * time.
 */
#include "tandril/text/token/storage/token_run_set.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/ahash.h"
#include "core/hash_bytes.h"
#include "core/mx3.h"

namespace {

// The characters, seeded from the scope and the context, with the process's
// byte hasher.
unsigned long hash_run(u32substring characters, ScopeName const* scope, lexer_context context) {
    // The seed mixes addresses, so a hash has meaning only within this process. Flags stay out of
    // it: runs differing only in flags share a probe sequence, and equal tells them apart.
    unsigned long seed = reinterpret_cast<uintptr_t>(scope) ^ reinterpret_cast<uintptr_t>(context);
    unsigned long bytes = 4 * characters.length();
    if (hash_uses_aes()) return ahash_hash_value_and_bytes(seed, characters.begin, bytes);
    return mx3_hash_bytes(characters.begin, bytes, seed);
}

// True for no characters at all; a line break is not blank.
bool all_blank(u32substring characters) {
    for (char32_t const* c = characters.begin; c != characters.end; ++c)
        if (*c != U' ' && *c != U'\t') return false;
    return true;
}

}  // namespace

// Must agree with hash_of for the request that made the run, since growing places runs by this
// hash and lookups search by the other.
unsigned long token_run_set::hash_of_run(TokenRun const* run) {
    return hash_run(run->text(), run->scope, run->context());
}

unsigned long token_run_set::hash_of(run_request const& request) {
    return hash_run(request.characters, request.scope, request.context);
}

token_run_set::token_run_set() : shards(new shard[shard_count]) {}

token_run_set::~token_run_set() { clear(); }

token_run_set::run_table token_run_set::make_table(unsigned long capacity) {
    unsigned long const groups = capacity / 8;
    unsigned long const bytes = groups * sizeof(std::atomic<uint64_t>) + capacity * sizeof(std::atomic<TokenRun*>);
    // aligned_alloc wants a multiple of the alignment: 8 slots need 8 + 64 = 72 bytes and take
    // 128. The alignment also keeps the low six address bits zero for the handle.
    void* block = std::aligned_alloc(64, (bytes + 63) & ~63ul);
    if (!block) std::abort();
    auto* tags = static_cast<std::atomic<uint64_t>*>(block);
    for (unsigned long i = 0; i < groups; ++i) new (tags + i) std::atomic<uint64_t>(0);
    auto* runs = reinterpret_cast<std::atomic<TokenRun*>*>(tags + groups);
    for (unsigned long i = 0; i < capacity; ++i) new (runs + i) std::atomic<TokenRun*>(nullptr);
    // The capacity must be a power of two: 32 slots store 5, from which mask() gives 31.
    return run_table{reinterpret_cast<uintptr_t>(block) | static_cast<uintptr_t>(__builtin_ctzl(capacity))};
}

void token_run_set::free_table(run_table table) {
    if (table) std::free(table.tags());
}

TokenRun* token_run_set::find_in(run_table table, run_request const& request, unsigned long hash) {
    if (!table) return nullptr;
    std::atomic<uint64_t> const* const tags = table.tags();
    std::atomic<TokenRun*> const* const runs = table.runs();
    unsigned long const group_mask = table.mask() / 8;
    uint64_t const pattern = tag_of(hash) * ones;
    unsigned long group = hash & group_mask;
    // Growing steps over a power-of-two number of groups reach every group: from 0 of 4 they visit
    // 0, 1, 3, 2. The loop ends because insert keeps an eighth of the slots empty.
    for (unsigned long step = 1;; group = (group + step++) & group_mask) {
        uint64_t const word = tags[group].load(std::memory_order_acquire);
        // Bytes equal to the tag, and a few next to them that are not; an
        // empty slot's byte is never among them.
        uint64_t const differ = word ^ pattern;
        // With tag 0x85, a 0x84 just above a matching byte differs by 0x01, and the borrow from
        // below marks it too, so equal has the last word.
        for (uint64_t match = (differ - ones) & ~differ & tops; match; match &= match - 1) {
            TokenRun* run = runs[8 * group + lowest_byte(match)].load(std::memory_order_relaxed);
            if (equal(run, request)) return run;
        }
        // place would have used this empty slot before going further, so the run cannot be in a
        // later group.
        if (~word & tops) return nullptr;
    }
}

void token_run_set::place(run_table table, TokenRun* run, unsigned long hash) {
    std::atomic<uint64_t>* const tags = table.tags();
    unsigned long const group_mask = table.mask() / 8;
    unsigned long group = hash & group_mask;
    for (unsigned long step = 1;; group = (group + step++) & group_mask) {
        // Relaxed is enough here, as only the one writer changes tag words.
        uint64_t const word = tags[group].load(std::memory_order_relaxed);
        if (uint64_t const empties = ~word & tops) {
            unsigned const slot = lowest_byte(empties);
            table.runs()[8 * group + slot].store(run, std::memory_order_relaxed);
            // The slot's byte was 0, so an OR sets it and leaves the other seven alone. The
            // release pairs with the acquire in find_in.
            tags[group].store(word | tag_of(hash) << (8 * slot), std::memory_order_release);
            return;
        }
    }
}

void token_run_set::insert(shard* s, TokenRun* run, unsigned long hash, bool shared) {
    run_table table = table_of(*s);
    unsigned long const capacity = table ? table.mask() + 1 : 0;
    // Eight slots take seven runs: the seventh gives 56 > 56, which is false, and the eighth 64 >
    // 56, which grows to 16. With no table the first run always grows.
    if (8 * (s->count + 1) > 7 * capacity) {
        run_table const grown = make_table(capacity ? 2 * capacity : 8);
        // Every old run is read to be hashed again; fetching runs a few slots
        // ahead overlaps their cache misses.
        constexpr unsigned long ahead = 16;
        for (unsigned long slot = 0; slot < capacity; ++slot) {
            if (slot + ahead < capacity)
                if (TokenRun const* later = table.run_at(slot + ahead)) __builtin_prefetch(later);
            // The table keeps only seven bits of each hash, too few to find the new group.
            if (TokenRun* old = table.run_at(slot)) place(grown, old, hash_of_run(old));
        }
        // Published only once every old run is in place, so a prober never sees a half-filled
        // table.
        s->table.store(grown.handle, std::memory_order_release);
        if (shared) {
            if (table) s->retired.push_back(table);
        } else {
            free_table(table);
        }
        table = grown;
    }
    place(table, run, hash);
    ++s->count;
}

unsigned long token_run_set::capacity() const {
    unsigned long n = 0;
    for (unsigned i = 0; i < shard_count; ++i)
        if (run_table const table = table_of(shards[i])) n += table.mask() + 1;
    return n;
}

void token_run_set::release_retired() {
    for (unsigned i = 0; i < shard_count; ++i) {
        lock_guard hold(&shards[i].lock);
        // A shard grown from 8 to 64 slots by intern_shared has tables of 8, 16 and 32 waiting
        // here.
        for (run_table table : shards[i].retired) free_table(table);
        shards[i].retired.clear();
    }
}

void token_run_set::clear() {
    release_retired();
    for (unsigned i = 0; i < shard_count; ++i) {
        free_table(run_table{shards[i].table.exchange(0, std::memory_order_acq_rel)});
        shards[i].count = 0;
    }
    count.store(0, std::memory_order_relaxed);
    // These entries point into the arena the caller is about to clear, and a later find would read
    // them.
    recent.clear();
}

TokenRun* token_run_set::intern(run_request const& request, unsigned long hash, memory_arena* arena) {
    if (TokenRun* run = recent.find(request, hash)) return run;
    // No lock is taken and an outgrown table is freed at once, so no other thread may be using the
    // set.
    TokenRun* run = find_or_make(&shard_of(hash), request, hash, arena, false);
    recent.remember(run, hash);
    return run;
}

TokenRun* token_run_set::intern_shared(run_request const& request, unsigned long hash, memory_arena* arena) {
    shard& s = shard_of(hash);
    if (TokenRun* run = find_in(table_of(s), request, hash)) return run;
    lock_guard hold(&s.lock);
    // Looks again under the lock, as another thread may have added the run since the first lookup.
    // The recent runs are left out because they serve one thread at a time.
    return find_or_make(&s, request, hash, arena, true);
}

TokenRun* token_run_set::find_or_make(shard* s, run_request const& request, unsigned long hash,
                                      memory_arena* arena, bool shared) {
    // A longer run cannot be represented; its characters would be lost.
    if (request.characters.length() > max_run_length) std::abort();
    if (TokenRun* found = find_in(table_of(*s), request, hash)) return found;

    unsigned length = static_cast<unsigned>(request.characters.length());
    bool has_context = request.context != nullptr;
    // The block holds the context if there is one, then the counts, then the run and its
    // characters; the returned pointer is to the run, past the first two.
    char* memory = static_cast<char*>(arena->alloc(8, token_run_bytes(length, has_context)));
    if (has_context) {
        std::memcpy(memory, &request.context, sizeof(lexer_context));
        memory += 8;
    }
    new (memory) run_counts(count_characters(request.characters.begin, length));
    auto* run = reinterpret_cast<TokenRun*>(memory + sizeof(run_counts));
    run->scope = request.scope;
    run->width = 0;
    run->flags = static_cast<uint8_t>((request.flags & run_identity_flags) |
                                      (all_blank(request.characters) ? run_all_blank : 0) |
                                      (has_context ? run_has_context : 0));
    run->length = static_cast<uint8_t>(length);
    run->misspellings = 0;
    if (length) std::memcpy(run->characters(), request.characters.begin, 4 * length);
    insert(s, run, hash, shared);
    // Grows only for a new run, which is how TokenStorage::intern_run knows to measure it.
    count.fetch_add(1, std::memory_order_relaxed);
    return run;
}

std::string check_token_run_set(token_run_set const& set) {
    unsigned long total = 0;
    for (unsigned i = 0; i < token_run_set::shard_count; ++i) {
        token_run_set::shard const& s = set.shards[i];
        token_run_set::run_table const table = token_run_set::table_of(s);
        unsigned long runs = 0;
        for (unsigned long slot = 0; table && slot <= table.mask(); ++slot) {
            TokenRun* run = table.run_at(slot);
            if (!run) continue;
            ++runs;
            unsigned long const hash = token_run_set::hash_of_run(run);
            std::string const where = "shard " + std::to_string(i) + " slot " + std::to_string(slot);
            if (token_run_set::shard_index(hash) != i) return where + ": the run's hash belongs to another shard";
            // Slot 13 is byte 5 of tag word 1, so the word is shifted right by 40.
            uint64_t const byte = table.tags()[slot / 8].load(std::memory_order_relaxed) >> (8 * (slot % 8)) & 0xFF;
            if (byte != token_run_set::tag_of(hash)) return where + ": the tag is not the run's hash";
            run_request request;
            request.characters = run->text();
            request.scope = run->scope;
            request.context = run->context();
            request.flags = run->flags & run_identity_flags;
            // Equal runs would share one probe sequence, and the first would
            // be found for both.
            if (token_run_set::find_in(table, request, hash) != run)
                return where + ": the run's own request finds another run or none";
        }
        if (runs != s.count) return "shard " + std::to_string(i) + " counts " + std::to_string(s.count) +
                                    " runs but holds " + std::to_string(runs);
        total += runs;
    }
    if (total != set.size()) return "the set counts " + std::to_string(set.size()) + " runs but holds " +
                                    std::to_string(total);
    return "";
}
