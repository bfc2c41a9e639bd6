#include "tandril/text/token/storage/token_storage_iterator.h"

#include <algorithm>

TokenStorage::iterator::iterator(TokenStorage const& storage, int64_t position)
    : position_(std::clamp<int64_t>(position, 0, storage.size())) {
    RunPosition const found = storage.locate(position_);
    block_ = found.block;
    run_ = found.run;
    offset_ = found.offset;
    // A boundary may be reported on a phantom run, which holds no character.
    skip_empty_runs();
}
