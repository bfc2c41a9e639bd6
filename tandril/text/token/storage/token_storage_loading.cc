// Building a loaded text on several threads. Lines of plain text are lexed
// alone, so the text can be cut at line breaks into chunks that the pool's
// tasks lex and intern at once, each into a list of runs with their counts
// summed as they come; the calling thread then fills the blocks in text
// order, full as the one-thread load leaves them, taking each block's counts
// from the sums without reading a run again.

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

#include "core/semaphore.h"
#include "core/task.h"
#include "core/task_pool.h"
#include "tandril/text/lexer/compiled_syntax.h"
#include "tandril/text/lexer/lexer_state.h"
#include "tandril/text/lexer/plain_text_context.h"
#include "tandril/text/lexer/plain_tokenise.h"
#include "tandril/text/token/encoding/decode_text.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// The context every line starts in when the syntax lexes lines without
// rules; null when it has rules, whose lines depend on the lines before.
// The caller holds the handle's lock.
lexer_context plain_line_context(SyntaxHandle* handle) {
    lexer_context context = plain_text_context();
    if (handle) {
        handle->load();
        CompiledSyntax const* compiled = handle->compiled();
        if (compiled && compiled->main_context) context = compiled->main_context;
    }
    bool const rules = context->syntax && context->syntax->lexer;
    return rules ? nullptr : context;
}

class held_syntax {
public:
    explicit held_syntax(SyntaxHandle* handle) : handle(handle) {
        if (handle) handle->lock.lock();
    }
    ~held_syntax() {
        if (handle) handle->lock.unlock();
    }
    held_syntax(held_syntax const&) = delete;
    held_syntax& operator=(held_syntax const&) = delete;

private:
    SyntaxHandle* handle;
};

// The text cut into chunks of whole lines, each ending at the first line
// break from `chunk_size` on.
template <class Text>
std::vector<Text> chunks_of(Text text, std::size_t chunk_size) {
    using unit = std::remove_cvref_t<decltype(*text.begin)>;
    std::vector<Text> chunks;
    for (auto begin = text.begin; begin != text.end;) {
        auto end = begin + std::min<std::size_t>(text.end - begin, chunk_size);
        if (end != text.end) end = std::find(end - 1, text.end, unit('\n'));
        if (end != text.end) ++end;
        chunks.emplace_back(begin, end);
        begin = end;
    }
    return chunks;
}

// A run's counts, as interning computed them, packed in the bits they
// need: its length, UTF-8 and UTF-16 units beyond one per character, and
// whether it is a line break. A new run has no misspellings yet.
using packed_counts = uint32_t;

packed_counts pack(TokenRun const* run) {
    run_counts const& c = run->counts();
    return run->length | uint32_t(c.utf16_extra) << 8 | uint32_t(c.utf8_extra) << 16 | uint32_t(c.line_break) << 31;
}

static_assert(max_run_length < 256 && 3 * max_run_length < 1u << 15);

// The counts of the runs, summed.
text_counts sum_of(packed_counts const* begin, packed_counts const* end) {
    int64_t characters = 0;
    int64_t utf16_extra = 0;
    int64_t utf8_extra = 0;
    int32_t line_breaks = 0;
    for (packed_counts const* p = begin; p != end; ++p) {
        characters += *p & 0xFF;
        utf16_extra += *p >> 8 & 0xFF;
        utf8_extra += *p >> 16 & 0x7FFF;
        line_breaks += static_cast<int32_t>(*p >> 31);
    }
    text_counts counts;
    counts.characters = characters;
    counts.utf8 = characters + utf8_extra;
    counts.utf16 = characters + utf16_extra;
    counts.line_breaks = line_breaks;
    return counts;
}

// Chunks of UTF-8 are decoded a few lines at a time, into a buffer that
// stays in the processor's nearest cache while they are lexed and interned.
constexpr std::size_t decoded_step_bytes = 4096;

// Well-formed UTF-8 decoded into the buffer, which grows to hold it.
u32substring decoded(substring utf8, std::vector<char32_t>* buffer) {
    if (buffer->size() < utf8.length() + 1) buffer->resize(utf8.length() + 1);
    text_encoding encoding = encoding_utf8;
    char const* in = utf8.begin;
    char32_t* out = buffer->data();
    decode_text(&encoding, encoding_undefined, true, &in, utf8.end, &out, buffer->size(), true);
    return u32substring(buffer->data(), out);
}

}  // namespace

// One chunk's runs with their counts. A chunk given in UTF-8 is decoded
// where it is built, into its thread's characters.
struct loaded_chunk {
    u32substring text;
    substring utf8;
    std::vector<TokenRun const*> runs;
    std::vector<packed_counts> counts;
};

// Lexes and interns chunks; one per task, each with its own buffers, making
// its runs in the arena of the thread it runs on and finding the common ones
// in that thread's cache.
class loaded_text_builder {
public:
    loaded_text_builder(TokenStorage* storage, lexer_context context, loaded_chunk* chunk, memory_arena* arena,
                        loaded_run_cache* cache)
        : storage(storage), context(context), chunk(chunk), arena(arena), cache(cache) {}

    // Cuts whole lines as plain_tokenise cuts each of them, the line's
    // first token holding the context, straight into requests.
    void build(u32substring text) {
        ScopeName const* const scope = context_scope(context);
        char32_t const* const end = text.end;
        text_end = end;
        bool line_start = true;
        for (char32_t const* at = text.begin; at != end;) {
            requests.clear();
            // Whole lines up to a batch of runs.
            while (at != end && (requests.size() < batch_runs || !line_start)) {
                unsigned long const n = split_token(u32substring(at, end));
                run_request request;
                request.characters = u32substring(at, at + n);
                request.scope = scope;
                request.context = line_start ? context : nullptr;
                requests.push_back(request);
                line_start = n == 1 && *at == U'\n';
                at += n;
            }
            add_batch();
        }
    }

private:
    // Enough runs that the cache's and the table's misses overlap, few
    // enough that their cache lines are still there when they are used.
    static constexpr unsigned long batch_runs = 128;

    // Each request learns from the characters after it whether only blanks
    // follow it on its line. Those met lately come from the cache, with
    // their entries fetched for all of them at once; the others are hashed
    // and interned.
    void add_batch() {
        unsigned long const n = requests.size();
        bool only_blanks_follow = true;
        for (unsigned long t = n; t-- > 0;) {
            u32substring const characters = requests[t].characters;
            bool const line_break = characters.length() == 1 && characters[0] == U'\n';
            // Plain tokens are stored whole, with no flag but the trailing
            // blank's.
            requests[t].flags = !line_break && only_blanks_follow ? run_trailing_blank : 0;
            only_blanks_follow = line_break || (only_blanks_follow && is_blank(characters));
        }
        std::size_t const first = chunk->runs.size();
        chunk->runs.resize(first + n);
        chunk->counts.resize(first + n);
        TokenRun const** const runs = chunk->runs.data() + first;
        packed_counts* const counts = chunk->counts.data() + first;
        probes.clear();
        for (run_request const& request : requests) {
            unsigned const length = static_cast<unsigned>(request.characters.length());
            uint32_t const key = loaded_run_cache::key_of(length, request.context != nullptr,
                                                          request.flags & run_trailing_blank);
            probes.emplace_back(request.characters.begin, length, text_end, key);
            cache->prefetch(probes.back());
        }
        misses.clear();
        for (unsigned long t = 0; t < n; ++t) {
            runs[t] = cache->find(probes[t], &counts[t]);
            if (!runs[t]) misses.push_back(t);
        }
        unsigned long const m = misses.size();
        hashes.resize(m);
        for (unsigned long i = 0; i < m; ++i) hashes[i] = token_run_set::hash_of(requests[misses[i]]);
        // Then, in a pipeline a few requests deep: the table memory; the run
        // the table compares first, once that memory is in; and the request
        // interned, its run in the processor's cache by then.
        token_run_set& set = storage->run_set;
        constexpr unsigned long ahead = 8;
        for (unsigned long i = 0; i < m + 2 * ahead; ++i) {
            if (i < m) set.prefetch(hashes[i]);
            if (i >= ahead && i < m + ahead) set.prefetch_candidate(hashes[i - ahead]);
            if (i >= 2 * ahead) {
                unsigned long const t = misses[i - 2 * ahead];
                TokenRun const* const run = set.intern_shared(requests[t], hashes[i - 2 * ahead], arena);
                runs[t] = run;
                counts[t] = pack(run);
                cache->remember(probes[t], run, counts[t]);
            }
        }
    }

    // Whether the run of these characters is all blank.
    static bool is_blank(u32substring characters) {
        return std::all_of(characters.begin, characters.end, [](char32_t c) { return c == U' ' || c == U'\t'; });
    }

    TokenStorage* storage;
    lexer_context context;
    loaded_chunk* chunk;
    memory_arena* arena;
    loaded_run_cache* cache;
    char32_t const* text_end = nullptr;  // of the text being built
    std::vector<run_request> requests;
    std::vector<loaded_run_cache::probe> probes;
    std::vector<unsigned long> misses;
    std::vector<unsigned long> hashes;
};

bool TokenStorage::takes_loaded_lines() const {
    if (!phantoms.empty() || !relex.points.empty() || layout_count() != 0 || layouts.measuring_font() ||
        !spelling.dictionaries().empty())
        return false;
    if (size() > 0 && char_at(size() - 1) != U'\n') return false;
    held_syntax hold(syntax.get());
    return plain_line_context(syntax.get()) != nullptr;
}

// The lines of one batch: its chunks and the signal that the pool is done.
class TokenStorage::loaded_batch {
public:
    // Returns once the pool has built every chunk.
    void wait() {
        if (waited) return;
        built.wait();
        waited = true;
    }

    // Counts chunks off as the pool finishes them; the last signals `built`.
    void finished(std::size_t count) {
        if (unfinished.fetch_sub(count, std::memory_order_acq_rel) == count) built.signal();
    }

    std::vector<loaded_chunk> chunks;
    semaphore built{0};
    std::atomic<std::size_t> unfinished{0};
    bool waited = false;
    // An allocation failed on the pool's threads, where it must not end
    // the process; the thread that takes the batch fails instead.
    std::atomic<bool> out_of_memory{false};
};

void TokenStorage::loaded_batch_deleter::operator()(loaded_batch* batch) const {
    batch->wait();
    delete batch;
}

void TokenStorage::append_loaded_lines(u32substring text, task_pool* pool, std::size_t chunk_characters) {
    finish_loaded_lines(queue_loaded_lines(text, pool, nullptr, chunk_characters));
}

namespace {

// Source text has about one run in six characters; the lists are reserved
// for one in five. Made on the caller's thread, they leave the tasks'
// threads holding only the runs' memory.
void reserve_runs(loaded_chunk* chunk, std::size_t units) {
    std::size_t const expected = units / 5 + 16;
    chunk->runs.reserve(expected);
    chunk->counts.reserve(expected);
}

// A batch of the text's chunks, each given to its chunk as `field`.
template <class Text>
TokenStorage::loaded_batch_ptr batch_of_chunks(Text text, std::size_t chunk_size, Text loaded_chunk::*field) {
    std::vector<Text> const pieces = chunks_of(text, chunk_size);
    TokenStorage::loaded_batch_ptr batch(new TokenStorage::loaded_batch);
    batch->chunks.resize(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        batch->chunks[i].*field = pieces[i];
        reserve_runs(&batch->chunks[i], pieces[i].length());
    }
    return batch;
}

}  // namespace

TokenStorage::loaded_batch_ptr TokenStorage::queue_loaded_lines(u32substring text, task_pool* pool,
                                                                loaded_batch_ptr previous,
                                                                std::size_t chunk_characters) {
    return queue_loaded_chunks(batch_of_chunks(text, chunk_characters, &loaded_chunk::text), pool,
                               std::move(previous));
}

TokenStorage::loaded_batch_ptr TokenStorage::queue_loaded_utf8_lines(substring bytes, task_pool* pool,
                                                                     loaded_batch_ptr previous,
                                                                     std::size_t chunk_bytes) {
    return queue_loaded_chunks(batch_of_chunks(bytes, chunk_bytes, &loaded_chunk::utf8), pool, std::move(previous));
}

TokenStorage::loaded_batch_ptr TokenStorage::queue_loaded_chunks(loaded_batch_ptr batch, task_pool* pool,
                                                                 loaded_batch_ptr previous) {
    if (previous) take_loaded_runs(previous.get());
    if (size() == 0 && !previous) {
        // As the first insertion: nothing recorded of an earlier text holds.
        relex.branch_state.forget_from(0);
        relex.branch_state.rejected_ranges.clear();
        relex.branch_state.set_initializing(0);
    }
    // One arena per record of the pool, which runs the tasks only on its
    // records, and one more for any other thread. Each chunk's arena would
    // leave the unused end of its last block to the storage; these lend the
    // ends of theirs on to the next lines loaded, so that a whole load
    // leaves only a few.
    std::size_t const other_thread = pool->worker_count();
    if (loading_arenas.size() < other_thread + 1) {
        loading_arenas.resize(other_thread + 1);
        for (memory_arena& arena : loading_arenas) arena.copy_setup_from(runs_arena);
    }
    if (loading_text.size() < other_thread + 1) loading_text.resize(other_thread + 1);
    while (loading_cache.size() < other_thread + 1) loading_cache.emplace_back(12);
    // A syntax's compiled form is made once and kept, and a context without
    // rules is only read by plain tokenising, so the tasks take no lock on
    // the syntax: holding it through the whole load would stall every other
    // thread lexing with it.
    lexer_context context;
    {
        held_syntax hold(syntax.get());
        context = plain_line_context(syntax.get());
    }
    // Each chunk is a task of its own and the last one done signals the
    // batch, so no thread waits on the pool (a waiter spins before it
    // sleeps), and this thread goes on, filling the previous batch's blocks.
    loaded_batch* const building = batch.get();
    auto build_chunk = [this, context, building, other_thread](std::size_t i) {
        std::size_t const record = std::min<std::size_t>(current_worker_index(), other_thread);
        try {
            loaded_chunk* const chunk = &building->chunks[i];
            loaded_text_builder builder(this, context, chunk, &loading_arenas[record], &loading_cache[record]);
            if (chunk->utf8.empty()) return builder.build(chunk->text);
            for (substring const lines : chunks_of(chunk->utf8, decoded_step_bytes))
                builder.build(decoded(lines, &loading_text[record]));
        } catch (std::bad_alloc const&) {
            building->out_of_memory.store(true, std::memory_order_relaxed);
        }
    };
    std::size_t const n = building->chunks.size();
    // A pool without threads would never run the tasks.
    if (pool->worker_count() > 1) {
        // One more than the chunks while they are being queued.
        building->unfinished.store(n + 1, std::memory_order_relaxed);
        std::size_t queued = 0;
        try {
            for (; queued < n; ++queued) {
                pool->submit(new basic_task([build_chunk, building, queued] {
                    build_chunk(queued);
                    building->finished(1);
                }));
            }
        } catch (std::bad_alloc const&) {
            building->out_of_memory.store(true, std::memory_order_relaxed);
        }
        building->finished(n - queued + 1);
    } else {
        for (std::size_t i = 0; i < n; ++i) build_chunk(i);
        building->built.signal();
    }
    if (previous) join_loaded_runs(*previous);
    return batch;
}

void TokenStorage::finish_loaded_lines(loaded_batch_ptr batch) {
    take_loaded_runs(batch.get());
    join_loaded_runs(*batch);
    loading_text.clear();
    loading_cache.clear();
    dcheck_sound();
}

void TokenStorage::take_loaded_runs(loaded_batch* batch) {
    batch->wait();
    if (batch->out_of_memory.load(std::memory_order_relaxed)) throw std::bad_alloc();
    run_set.release_retired();
    // The storage owns every run made, whatever becomes of the arenas.
    for (memory_arena& arena : loading_arenas) runs_arena.attach_lending_rest(&arena);
}

void TokenStorage::join_loaded_runs(loaded_batch const& batch) {
    TokenBlock* block = tree.last;
    for (loaded_chunk const& chunk : batch.chunks) {
        std::size_t const n = chunk.runs.size();
        for (std::size_t done = 0; done < n;) {
            if (block->run_count == block_run_capacity) block = new_block_after(block);
            std::size_t const k = std::min<std::size_t>(n - done, block_run_capacity - block->run_count);
            std::memcpy(block->runs + block->run_count, chunk.runs.data() + done, k * sizeof(TokenRun const*));
            block->run_count += static_cast<uint32_t>(k);
            block->own += sum_of(chunk.counts.data() + done, chunk.counts.data() + done + k);
            changed_runs(block);
            done += k;
        }
    }
    cursor.valid = false;
    tree.hint = tree.last;
}
