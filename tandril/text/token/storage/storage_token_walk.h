#pragma once
// storage_token_walk: the folding rules' walk over a token storage's runs.
// Phantom runs are passed over; a run's scope is the storage's scope there.

#include "tandril/text/syntax/token_walk.h"
#include "tandril/text/token/storage/token_storage.h"

class storage_token_walk final : public token_walk {
public:
    // Lexes up to `lex_limit` first; the walk itself never lexes, so runs
    // after the limit are read as they are stored. The storage must not
    // change while the walk is used.
    storage_token_walk(TokenStorage& storage, int64_t lex_limit);

    int64_t size() const override { return storage.size(); }
    void seek(int64_t position) override;
    bool valid() const override { return block != nullptr; }
    walked_run const& run() const override { return current; }
    void next() override;
    void prev() override;

private:
    void take_run();

    TokenStorage& storage;
    TokenBlock const* block = nullptr;
    uint32_t index = 0;
    // Past the last run rather than before the first, while not valid.
    bool past_end = false;
    walked_run current;
};
