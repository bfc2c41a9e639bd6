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
    unsigned long seed = reinterpret_cast<uintptr_t>(scope) ^ reinterpret_cast<uintptr_t>(context);
    unsigned long bytes = 4 * characters.length();
    if (hash_uses_aes()) return ahash_hash_value_and_bytes(seed, characters.begin, bytes);
    return mx3_hash_bytes(characters.begin, bytes, seed);
}

bool all_blank(u32substring characters) {
    for (char32_t const* c = characters.begin; c != characters.end; ++c)
        if (*c != U' ' && *c != U'\t') return false;
    return true;
}

}  // namespace

unsigned long token_run_set::traits::hash(TokenRun* run) { return hash_run(run->text(), run->scope, run->context()); }

bool token_run_set::traits::equal(TokenRun const* run, run_request const& request) {
    return run->scope == request.scope && run->context() == request.context &&
           (run->flags & run_identity_flags) == (request.flags & run_identity_flags) &&
           run->length == request.characters.length() &&
           std::memcmp(run->characters(), request.characters.begin, 4 * run->length) == 0;
}

unsigned long token_run_set::hash_of(run_request const& request) {
    return hash_run(request.characters, request.scope, request.context);
}

token_run_set::token_run_set() : shards(new shard[shard_count]) {}

unsigned long token_run_set::capacity() const {
    unsigned long n = 0;
    for (unsigned i = 0; i < shard_count; ++i) n += shards[i].runs.capacity();
    return n;
}

void token_run_set::clear() {
    for (unsigned i = 0; i < shard_count; ++i) shards[i].runs.clear();
    count.store(0, std::memory_order_relaxed);
    recent.clear();
}

TokenRun* token_run_set::intern(run_request const& request, unsigned long hash, memory_arena* arena) {
    if (recent.empty()) recent.resize(recent_count);
    recent_run& seen = recent[hash & (recent_count - 1)];
    if (seen.run && seen.hash == hash && traits::equal(seen.run, request)) return seen.run;
    seen = {hash, find_or_make(&shard_of(hash), request, hash, arena)};
    return seen.run;
}

TokenRun* token_run_set::intern_shared(run_request const& request, unsigned long hash, memory_arena* arena) {
    shard& s = shard_of(hash);
    lock_guard hold(&s.lock);
    return find_or_make(&s, request, hash, arena);
}

TokenRun* token_run_set::find_or_make(shard* s, run_request const& request, unsigned long hash,
                                      memory_arena* arena) {
    // A longer run cannot be represented; its characters would be lost.
    if (request.characters.length() > max_run_length) std::abort();
    unsigned index;
    if (s->runs.find_slot(hash, request, &index)) return s->runs.at(index);

    unsigned length = static_cast<unsigned>(request.characters.length());
    bool has_context = request.context != nullptr;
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
    s->runs.insert_at(index, hash, run);
    count.fetch_add(1, std::memory_order_relaxed);
    return run;
}
