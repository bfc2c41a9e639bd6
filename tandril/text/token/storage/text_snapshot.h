#pragma once
// text_snapshot: the text of a token storage at one moment, taken by
// copying the blocks' run pointers (on the process's task pool when there
// is one) rather than the characters, and read out as UTF-8 later on any
// thread. The storage's interned runs never change once made, and the
// snapshot holds their memory: a storage that is cleared, re-lexed or
// destroyed meanwhile hands its old runs to the snapshot's keeper instead
// of freeing them.

#include <cstdint>
#include <memory>
#include <string>

#include "core/memory_arena.h"
#include "tandril/text/token/storage/token_run.h"

class TokenStorage;

class text_snapshot {
public:
    // On the storage's thread.
    explicit text_snapshot(TokenStorage& storage);

    // Characters of the text.
    int64_t size() const { return characters; }
    // The text as TokenStorage::substr_utf8 gives it; on any thread.
    std::string utf8() const;

private:
    std::shared_ptr<memory_arena> keeper;
    // Null where a phantom run was.
    std::unique_ptr<TokenRun const*[]> runs;
    size_t run_count = 0;
    int64_t characters = 0;
};
