#include "tandril/text/token/storage/token_storage_iterator.h"

#include <algorithm>

TokenStorage::iterator::iterator(TokenStorage const& storage, int64_t position)
    : position_(std::clamp<int64_t>(position, 0, storage.size())) {
    RunPosition const found = storage.locate(position_);
    block_ = found.block;
    if (found.run < block_->run_count && found.offset < block_->runs[found.run]->length) {
        enter_run(found.run);
        character_ += found.offset;
        return;
    }
    // The end of a run, or a phantom run, which holds no character.
    run_ = found.run;
    next_run();
}

void TokenStorage::iterator::enter_run(uint32_t run) {
    run_ = run;
    TokenRun const* r = block_->runs[run];
    character_ = r->characters();
    run_end_ = character_ + r->length;
}

void TokenStorage::iterator::next_run() {
    uint32_t run = run_ < block_->run_count ? run_ + 1 : run_;
    for (;;) {
        if (run < block_->run_count) {
            // Runs live apart on the heap; fetching ahead hides the wait for
            // the next ones when the walk goes on.
            if (run + 6 < block_->run_count) __builtin_prefetch(block_->runs[run + 6]);
            if (block_->runs[run]->length) return enter_run(run);
            ++run;
        } else if (block_->next) {
            block_ = block_->next;
            run = 0;
        } else {
            run_ = run;
            character_ = run_end_ = nullptr;
            return;
        }
    }
}

void TokenStorage::iterator::previous_run() {
    uint32_t run = run_;
    do {
        while (run == 0) {
            block_ = block_->previous;
            run = block_->run_count;
        }
        --run;
    } while (block_->runs[run]->length == 0);
    enter_run(run);
    character_ = run_end_ - 1;
}
