#pragma once
// Every run of a storage as plain fields, for comparing two storages run for
// run (text, scope, context and flags).

#include <cstdint>
#include <string>
#include <vector>

#include "tandril/text/token/storage/token_storage.h"

struct run_fields {
    std::u32string text;
    ScopeName const* scope;
    lexer_context context;
    uint8_t flags;
    friend bool operator==(run_fields const&, run_fields const&) = default;
};

inline std::vector<run_fields> runs_of(TokenStorage const& storage) {
    std::vector<TokenRun const*> runs;
    storage.all_runs(&runs);
    std::vector<run_fields> fields;
    for (TokenRun const* run : runs)
        fields.push_back({std::u32string(run->characters(), run->length), run->scope, run->context(), run->flags});
    return fields;
}
