#include "tandril/text/token/storage/token_storage.h"

#include <algorithm>
#include <cstring>
#include <tuple>

#include "core/dcheck.h"
#include "core/log.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/storage/block_layout_flags.h"
#include "tandril/text/token/storage/check_token_storage.h"

namespace {

// The pieces a token must be stored as: every line break alone, the rest in
// pieces of at most max_run_length characters.
void cut_token(u32substring text, std::vector<u32substring>* pieces) {
    pieces->clear();
    auto add_text = [&](char32_t const* begin, char32_t const* end) {
        while (begin != end) {
            char32_t const* piece_end = begin + std::min<long>(end - begin, max_run_length);
            pieces->emplace_back(begin, piece_end);
            begin = piece_end;
        }
    };
    char32_t const* start = text.begin;
    for (char32_t const* c = text.begin; c != text.end; ++c) {
        if (*c != U'\n') continue;
        add_text(start, c);
        pieces->emplace_back(c, c + 1);
        start = c + 1;
    }
    add_text(start, text.end);
}

// Whether cut_token leaves the text whole.
bool is_one_piece(u32substring text) {
    if (text.empty() || text.length() > max_run_length) return false;
    return text.length() == 1 || std::find(text.begin, text.end, U'\n') == text.end;
}

// is_one_piece for a token lexed inside one line, where a line break can
// only be the last character.
bool is_one_piece_in_line(u32substring text) {
    if (text.empty() || text.length() > max_run_length) return false;
    return text.length() == 1 || text.end[-1] != U'\n';
}

// Tokens between hashing one and interning it, in a load.
constexpr unsigned long prefetch_distance = 8;

void dump_subtree(TokenBlock const* block, int depth) {
    if (!block) return;
    dump_subtree(block->left, depth + 1);
    std::u32string text;
    for (uint32_t i = 0; i < block->run_count; ++i) {
        TokenRun const* run = block->runs[i];
        if (run->is_phantom())
            text += U'\U0001F47B';
        else
            text.append(run->characters(), run->length);
    }
    log_helper() << std::string(2 * depth, ' ') << " '" << convert_utf32_to_utf8(u32substring(text)) << "'";
    dump_subtree(block->right, depth + 1);
}

}  // namespace

TokenStorage::TokenStorage(SP<SyntaxHandle> syntax) : syntax(std::move(syntax)) {}

TokenStorage::TokenStorage(SP<SyntaxHandle> syntax, LexedToken const* tokens, unsigned long count)
    : TokenStorage(std::move(syntax)) {
    add_tokens(tree.first, 0, tokens, count);
}

TokenStorage::~TokenStorage() { retire_runs(std::move(runs_arena)); }

std::shared_ptr<memory_arena> TokenStorage::keep_runs() {
    if (!run_keeper) run_keeper = std::make_shared<memory_arena>();
    return run_keeper;
}

void TokenStorage::retire_runs(memory_arena&& arena) {
    if (!run_keeper) {
        arena.clear();
        return;
    }
    // Whoever lets go of the keeper last frees the runs, after every
    // snapshot, on whatever thread, has let go of it.
    run_keeper->attach(std::move(arena));
    if (run_keeper.use_count() == 1) run_keeper.reset();
}

void TokenStorage::clear() {
    tree.reset();
    prepare_block(tree.first);
    run_set.clear();
    layouts.forget_run_widths();
    retire_runs(std::move(runs_arena));
    loading_arenas.clear();
    loading_cache.clear();
    cursor.valid = false;
    relex.points.clear();
    relex.replaced.clear();
    relex.branch_state.full_reset();
    phantoms.clear();
    dcheck_sound();
}

// The full check reads every run; amortised, each edit pays about as much
// as one block's worth.
void TokenStorage::dcheck_sound() const {
    CORVANE_DCHECK_AMORTISED(tree.block_count * block_run_capacity, check_token_storage(*this));
}

unsigned long TokenStorage::run_count() const {
    unsigned long n = 0;
    for (TokenBlock const* b = tree.first; b; b = b->next) n += b->run_count;
    return n;
}

void TokenStorage::all_runs(std::vector<TokenRun const*>* out) const {
    for (TokenBlock const* b = tree.first; b; b = b->next) out->insert(out->end(), b->runs, b->runs + b->run_count);
}

void TokenStorage::all_run_texts(std::vector<u32substring>* out) const {
    for (TokenBlock const* b = tree.first; b; b = b->next)
        for (uint32_t i = 0; i < b->run_count; ++i) out->push_back(b->runs[i]->text());
}

void TokenStorage::dump() const { dump_subtree(tree.root, 0); }

namespace {

// The request interning a token as a run, flags aside.
run_request request_of(LexedToken const& token) {
    run_request request;
    request.characters = token.characters;
    request.scope = token.scope;
    request.context = token.context;
    return request;
}

// The request interning a token as a run with flag bit 1 as given.
run_request full_request_of(LexedToken const& token, bool trailing_blank) {
    run_request request = request_of(token);
    request.flags = static_cast<uint8_t>((trailing_blank ? run_trailing_blank : 0) |
                                         (token.provisional ? run_provisional : 0) |
                                         (token.resume_barrier ? run_resume_barrier : 0));
    return request;
}

// The replaced run at the same place as [from, to) of the new text of
// `total` characters, by its distance from the end or else from the start,
// when interning the request would give it. Both cursors only move back, as
// the runs are made from the last. A run of the request's length at the
// same place inside the ends the edit kept has the request's characters,
// which are then not compared.
class replaced_run_finder {
public:
    replaced_run_finder(relex_state const& relex, int64_t total, unchanged_ends unchanged)
        : old(relex.replaced), old_length(relex.replaced_length), total(total), unchanged(unchanged),
          from_end(static_cast<long>(old.size()) - 1), from_start(from_end), from_end_after(0) {}

    // Inlined: it is asked once for every token of a line lexed again.
    [[gnu::always_inline]] TokenRun const* find(run_request const& request, int64_t from, int64_t to) {
        int64_t const after = total - to;
        // A replaced run ends where the next one starts, so the walk reads
        // offsets alone and no run.
        while (from_end >= 0 && from_end_after < after) {
            from_end_after = old_length - old[from_end].start;
            --from_end;
        }
        if (from_end >= 0 && from_end_after == after &&
            is_run_of(old[from_end].run, request, from >= total - unchanged.back))
            return old[from_end].run;
        while (from_start >= 0 && old[from_start].start > from) --from_start;
        if (from_start >= 0 && old[from_start].start == from &&
            is_run_of(old[from_start].run, request, to <= unchanged.front))
            return old[from_start].run;
        return nullptr;
    }

private:
    static bool is_run_of(TokenRun const* run, run_request const& request, bool kept_text) {
        return kept_text ? token_run_set::is_run_of_same_text(run, request) : token_run_set::is_run_of(run, request);
    }

    std::vector<replaced_run> const& old;
    int64_t const old_length;
    int64_t const total;
    unchanged_ends const unchanged;
    long from_end;
    long from_start;
    // The characters after old[from_end].
    int64_t from_end_after;
};

}  // namespace

TokenRun const* TokenStorage::make_run(LexedToken const& token, bool trailing_blank) {
    return make_run(token, trailing_blank, token_run_set::hash_of(request_of(token)));
}

TokenRun const* TokenStorage::make_run(LexedToken const& token, bool trailing_blank, unsigned long hash) {
    return intern_run(full_request_of(token, trailing_blank), hash);
}

TokenRun const* TokenStorage::intern_run(run_request const& request, unsigned long hash) {
    unsigned long const known = run_set.size();
    TokenRun* run = run_set.intern(request, hash, &runs_arena);
    if (run_set.size() != known) {
        layouts.measure_new_run(run);
        run->set_misspellings(spelling.mask(run));
    }
    return run;
}

RunPosition TokenStorage::add_tokens(TokenBlock* block, uint32_t index, LexedToken const* tokens, unsigned long count,
                                     bool blanks_follow) {
    int64_t total = 0;
    for (unsigned long t = 0; t < count; ++t) total += static_cast<int64_t>(tokens[t].characters.length());
    // The phantoms starting anywhere in the tokens' text, its ends included,
    // go among them: the caller has taken their runs out.
    std::size_t first_phantom = 0;
    std::size_t next_phantom = 0;
    int64_t start = 0;
    if (!phantoms.empty()) {
        start = text_node_offset(block);
        for (uint32_t i = 0; i < index; ++i) start += block->runs[i]->length;
        std::tie(first_phantom, next_phantom) = phantoms.starting_in(start, start + total);
    }
    int64_t end = start + total;
    std::vector<TokenRun const*>& runs = relex.added_runs;
    runs.clear();
    auto phantoms_from = [&](int64_t position) {
        while (next_phantom > first_phantom && phantoms[next_phantom - 1].a >= position)
            runs.push_back(phantoms[--next_phantom].token_run());
    };

    replaced_run_finder reusable(relex, total, {});

    std::vector<u32substring>& pieces = relex.token_pieces;
    // A load interns mostly new text, whose table lookups miss the cache:
    // every token stored as one piece is hashed first, and its table memory
    // prefetched a few tokens before it is interned, so that the misses
    // overlap. Text lexed again mostly finds its runs among the replaced
    // ones, and hashes only the tokens it interns.
    bool const prefetch = 2 * relex.replaced_length < total;
    std::vector<unsigned long>& hashes = relex.token_hashes;
    if (prefetch) {
        hashes.resize(count);
        for (unsigned long t = 0; t < count; ++t) {
            hashes[t] = is_one_piece(tokens[t].characters) ? token_run_set::hash_of(request_of(tokens[t])) : 0;
            if (t + prefetch_distance >= count) run_set.prefetch(hashes[t]);
        }
    }
    // Backwards, so that each run knows whether only blanks follow it on its
    // line.
    bool only_blanks_follow = blanks_follow;
    for (unsigned long t = count; t-- > 0;) {
        if (prefetch && t >= prefetch_distance) run_set.prefetch(hashes[t - prefetch_distance]);
        LexedToken const& token = tokens[t];
        if (is_one_piece(token.characters))
            pieces.assign(1, token.characters);
        else
            cut_token(token.characters, &pieces);
        for (std::size_t p = pieces.size(); p-- > 0;) {
            run_request piece = full_request_of(token, false);
            piece.characters = pieces[p];
            // The line's context belongs to its first character only.
            if (p > 0) {
                piece.context = nullptr;
                piece.flags &= static_cast<uint8_t>(~run_resume_barrier);
            }
            bool line_break = piece.characters.length() == 1 && piece.characters[0] == U'\n';
            int64_t const piece_start = end - static_cast<int64_t>(piece.characters.length());
            // A phantom inside the piece cuts it; both parts keep the piece's
            // context, as when a phantom is added to a run.
            for (;;) {
                phantoms_from(end);
                run_request part = piece;
                bool const cut = next_phantom > first_phantom && phantoms[next_phantom - 1].a > piece_start;
                if (cut) part.characters.begin += phantoms[next_phantom - 1].a - piece_start;
                bool const trailing = !line_break && only_blanks_follow;
                if (trailing) part.flags |= run_trailing_blank;
                int64_t const part_start = end - static_cast<int64_t>(part.characters.length());
                TokenRun const* run = reusable.find(part, part_start - start, end - start);
                if (!run) {
                    bool const hashed = prefetch && hashes[t] && part.characters.begin == token.characters.begin &&
                                        part.characters.end == token.characters.end;
                    run = intern_run(part, hashed ? hashes[t] : token_run_set::hash_of(part));
                }
                runs.push_back(run);
                // Interning already found whether the piece is blank.
                only_blanks_follow = line_break || (only_blanks_follow && (run->flags & run_all_blank));
                if (!cut) break;
                piece.characters.end = part.characters.begin;
                end = piece_start + static_cast<int64_t>(piece.characters.length());
            }
            end = piece_start;
        }
    }
    phantoms_from(end);
    relex.replaced.clear();
    std::reverse(runs.begin(), runs.end());
    return insert_runs(block, index, runs);
}

// add_tokens in place of the waiting runs, for tokens of one piece each,
// each lexed inside one line, and no phantom: the runs are the tokens
// interned, or the replaced runs interning would give. Only the runs that
// differ from the old ones at the same place from either end are counted
// and moved, and the locate cursor stays valid. False, with nothing
// changed, when the runs do not fit the block or would leave it empty, or
// when the text is mostly new and add_tokens interns it faster.
bool TokenStorage::replace_waiting_runs(LexedToken const* tokens, unsigned long count) {
    waiting_runs const waiting = relex.waiting;
    TokenBlock* const block = waiting.first.block;
    uint32_t const index = waiting.first.run;
    uint32_t const old_count = waiting.end.run - index;
    uint32_t const new_run_count = block->run_count - old_count + static_cast<uint32_t>(count);
    // A block left empty goes, which erase_runs does.
    if (new_run_count > block_run_capacity || new_run_count == 0) return false;
    int64_t total = 0;
    for (unsigned long t = 0; t < count; ++t) {
        if (!is_one_piece_in_line(tokens[t].characters)) return false;
        total += static_cast<int64_t>(tokens[t].characters.length());
    }
    if (2 * relex.replaced_length < total) return false;

    replaced_run_finder reusable(relex, total, waiting.unchanged);
    std::vector<TokenRun const*>& runs = relex.added_runs;
    runs.resize(count);
    bool only_blanks_follow = true;
    int64_t end = total;
    for (unsigned long t = count; t-- > 0;) {
        LexedToken const& token = tokens[t];
        run_request request = full_request_of(token, false);
        bool const line_break = token.characters.length() == 1 && token.characters[0] == U'\n';
        if (!line_break && only_blanks_follow) request.flags |= run_trailing_blank;
        int64_t const start = end - static_cast<int64_t>(token.characters.length());
        TokenRun const* run = reusable.find(request, start, end);
        if (!run) run = intern_run(request, token_run_set::hash_of(request));
        runs[t] = run;
        only_blanks_follow = line_break || (only_blanks_follow && (run->flags & run_all_blank));
        end = start;
    }

    uint32_t const n = static_cast<uint32_t>(count);
    uint32_t same_front = 0;
    while (same_front < std::min(old_count, n) && block->runs[index + same_front] == runs[same_front]) ++same_front;
    uint32_t same_back = 0;
    while (same_back < std::min(old_count, n) - same_front &&
           block->runs[index + old_count - 1 - same_back] == runs[n - 1 - same_back])
        ++same_back;
    for (uint32_t i = index + same_front; i < index + old_count - same_back; ++i) block->own -= counts_of(block->runs[i]);
    for (uint32_t i = same_front; i < n - same_back; ++i) block->own += counts_of(runs[i]);
    uint32_t const tail = index + old_count - same_back;
    // A line lexed again most often keeps its count of runs.
    if (n != old_count)
        std::memmove(block->runs + index + n - same_back, block->runs + tail,
                     (block->run_count - tail) * sizeof(TokenRun const*));
    std::memcpy(block->runs + index + same_front, runs.data() + same_front,
                (n - same_back - same_front) * sizeof(TokenRun const*));
    block->run_count = new_run_count;
    relex.waiting.waiting = false;
    relex.replaced.clear();
    changed_runs(block);
    tree.hint = block;
    // The runs before the first waiting one did not move.
    if (cursor.valid && cursor.block == block && cursor.run >= index && index < block->run_count) {
        cursor.run_in_block -= cursor.run_start - waiting.position;
        cursor.run = index;
        cursor.run_start = waiting.position;
    } else {
        cursor.valid = false;
    }
    return true;
}

void TokenStorage::changed_runs(TokenBlock* block) {
    tree.own_counts_changed(block);
    mark_layout_dirty(block);
}

void TokenStorage::put_runs(TokenBlock* block, uint32_t index, TokenRun const* const* runs, uint32_t n) {
    if (!n) return;
    std::memmove(block->runs + index + n, block->runs + index, (block->run_count - index) * sizeof(TokenRun const*));
    std::memcpy(block->runs + index, runs, n * sizeof(TokenRun const*));
    block->run_count += n;
    for (uint32_t i = 0; i < n; ++i) block->own += counts_of(runs[i]);
    changed_runs(block);
}

void TokenStorage::take_runs(TokenBlock* block, uint32_t index, uint32_t n) {
    if (!n) return;
    for (uint32_t i = index; i < index + n; ++i) block->own -= counts_of(block->runs[i]);
    std::memmove(block->runs + index, block->runs + index + n,
                 (block->run_count - index - n) * sizeof(TokenRun const*));
    block->run_count -= n;
    changed_runs(block);
}

void TokenStorage::move_tail(TokenBlock* from, uint32_t index, TokenBlock* to) {
    uint32_t n = from->run_count - index;
    if (!n) return;
    // The moved runs are counted once, for both blocks.
    text_counts moved;
    for (uint32_t i = index; i < from->run_count; ++i) moved += counts_of(from->runs[i]);
    std::memmove(to->runs + n, to->runs, to->run_count * sizeof(TokenRun const*));
    std::memcpy(to->runs, from->runs + index, n * sizeof(TokenRun const*));
    to->run_count += n;
    to->own += moved;
    from->run_count = index;
    from->own -= moved;
    changed_runs(from);
    changed_runs(to);
}

void TokenStorage::move_all(TokenBlock* from, TokenBlock* to, bool at_end) {
    uint32_t n = from->run_count;
    if (!at_end) std::memmove(to->runs + n, to->runs, to->run_count * sizeof(TokenRun const*));
    std::memcpy(to->runs + (at_end ? to->run_count : 0), from->runs, n * sizeof(TokenRun const*));
    to->run_count += n;
    to->own += from->own;
    from->run_count = 0;
    from->own = text_counts();
    changed_runs(from);
    changed_runs(to);
}

TokenBlock* TokenStorage::new_block_after(TokenBlock* block) { return prepare_block(tree.insert_after(block)); }

TokenBlock* TokenStorage::new_block_before(TokenBlock* block) { return prepare_block(tree.insert_before(block)); }

// Small blocks left behind by edits are joined with their neighbours here,
// at the next insertion elsewhere, rather than at every erase.
void TokenStorage::merge_around_hint(TokenBlock* keep) {
    TokenBlock* hint = tree.hint;
    if (!hint || hint == keep) return;
    while (hint->next && hint->next != keep && hint->run_count + hint->next->run_count < block_run_capacity) {
        TokenBlock* next = hint->next;
        move_all(next, hint, true);
        delete_block(next);
    }
    while (hint->previous && hint->previous != keep &&
           hint->previous->run_count + hint->run_count < block_run_capacity) {
        TokenBlock* previous = hint->previous;
        move_all(previous, hint, false);
        delete_block(previous);
    }
}

RunPosition TokenStorage::insert_runs(TokenBlock* block, uint32_t index, std::span<TokenRun const* const> runs) {
    cursor.valid = false;
    if (runs.empty()) return {block, index, 0};
    merge_around_hint(block);
    std::size_t n = runs.size();

    // A full block makes room by moving the runs from the insertion point on:
    // into the next block when they fit there, else into a new block. When
    // that would move every run, the new runs go into a new block in front
    // instead, which gives the same blocks without copying.
    if (index < block->run_count && block->run_count + n > block_run_capacity) {
        uint32_t tail = block->run_count - index;
        TokenBlock* next = block->next;
        if (next && next->run_count + tail <= block_run_capacity) {
            move_tail(block, index, next);
        } else if (index == 0) {
            block = new_block_before(block);
        } else {
            move_tail(block, index, new_block_after(block));
        }
    }

    TokenBlock* current = block;
    uint32_t at = index;
    std::size_t done = std::min<std::size_t>(n, block_run_capacity - block->run_count);
    put_runs(current, at, runs.data(), static_cast<uint32_t>(done));
    at += static_cast<uint32_t>(done);
    while (done < n) {
        current = new_block_after(current);
        uint32_t k = static_cast<uint32_t>(std::min<std::size_t>(n - done, block_run_capacity));
        put_runs(current, 0, runs.data() + done, k);
        at = k;
        done += k;
    }
    tree.hint = current;
    return {current, at, 0};
}

RunPosition TokenStorage::erase_runs(RunPosition first, RunPosition end) {
    cursor.valid = false;
    TokenBlock* a = first.block;
    TokenBlock* z = end.block;
    RunPosition result;
    if (a == z) {
        take_runs(a, first.run, end.run - first.run);
        result = {a, first.run, 0};
    } else {
        take_runs(a, first.run, a->run_count - first.run);
        for (TokenBlock* b = a->next; b != z;) {
            TokenBlock* next = b->next;
            delete_block(b);
            b = next;
        }
        take_runs(z, 0, end.run);
        result = {z, 0, 0};
    }
    if (result.run == result.block->run_count && result.block->next) result = {result.block->next, 0, 0};

    // Blocks left without runs go, unless one is all that is left.
    auto drop_if_empty = [&](TokenBlock* b) {
        if (b->run_count || tree.block_count == 1) return;
        if (result.block == b)
            result = b->next ? RunPosition{b->next, 0, 0} : RunPosition{b->previous, b->previous->run_count, 0};
        delete_block(b);
    };
    drop_if_empty(a);
    if (z != a) drop_if_empty(z);
    tree.hint = result.block;
    return result;
}

unsigned long TokenStorage::allocated_bytes() const {
    unsigned long bytes = tree.block_count * token_block_bytes + runs_arena.allocated_bytes();
    for (TokenBlock const* b = tree.first; b; b = b->next) bytes += b->layouts.capacity() * sizeof(BlockLayoutRecord);
    if (run_set.capacity()) bytes += run_set.capacity() * (sizeof(TokenRun*) + 1) + 8;
    return bytes;
}
