/*
 * Walks the runs of a storage in both directions, keeping a place (block and index) and a copy of
 * what the run there holds. Each move steps the place past phantoms, and take_run then refills the
 * copy. The start is kept by adding or subtracting text lengths.
 */
#include "tandril/text/token/storage/storage_token_walk.h"

#include <algorithm>

#include "tandril/text/token/storage/run_walk.h"

storage_token_walk::storage_token_walk(TokenStorage& storage, int64_t lex_limit) : storage(storage) {
    storage.lex_up_to(std::clamp<int64_t>(lex_limit, 0, storage.size()));
}

void storage_token_walk::take_run() {
    TokenRun const* run = block->runs[index];
    current.scope = run->scope ? run->scope : storage.scope_at({const_cast<TokenBlock*>(block), index, 0});
    current.text = run->text();
    current.all_blank = run->flags & run_all_blank;
    current.line_break = run->is_line_break();
}

void storage_token_walk::seek(int64_t position) {
    position = std::max<int64_t>(position, 0);
    block = nullptr;
    past_end = true;
    if (position >= storage.size()) return;
    RunPosition const at = storage.locate(position);
    block = at.block;
    index = at.run;
    // The start is that of the whole run: position 12 at offset 2 gives 10.
    current.start = position - at.offset;
    while (block && block->runs[index]->is_phantom()) step_forward(&block, &index);
    if (block) take_run();
}

void storage_token_walk::next() {
    if (!block) return;
    // The length must be added before take_run replaces the text with the next run's.
    current.start += static_cast<int64_t>(current.text.length());
    do step_forward(&block, &index);
    while (block && block->runs[index]->is_phantom());
    past_end = true;
    if (block) take_run();
}

void storage_token_walk::prev() {
    if (!block) {
        // A walk that ran off the front stays there; only one past the end can come back, from the
        // last run.
        if (!past_end || storage.size() == 0) return;
        block = storage.blocks().last;
        index = block->run_count;
        current.start = storage.size();
    }
    do step_back(&block, &index);
    while (block && block->runs[index]->is_phantom());
    past_end = false;
    if (!block) return;
    take_run();
    // Here the length is that of the run stepped to, so it is subtracted after take_run.
    current.start -= static_cast<int64_t>(current.text.length());
}
