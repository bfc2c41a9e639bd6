#pragma once
// A token storage's runs as a flat list with their starts, for reference
// walks that check the storage's own queries.

#include <cstdint>
#include <vector>

#include "tandril/text/token/storage/token_storage.h"

namespace run_model {

// A run of the model: start, length, scope (null for phantoms).
struct model_run {
    int64_t start;
    int64_t length;
    ScopeName const* scope;
    bool phantom;
};

inline std::vector<model_run> model_of(TokenStorage const& storage) {
    std::vector<TokenRun const*> runs;
    storage.all_runs(&runs);
    std::vector<model_run> model;
    int64_t at = 0;
    for (TokenRun const* r : runs) {
        model.push_back({at, r->length, r->scope, r->is_phantom()});
        at += r->length;
    }
    return model;
}

// The index of the ordinary run holding the position, or -1.
inline int holding(std::vector<model_run> const& model, int64_t p) {
    for (size_t i = 0; i < model.size(); ++i)
        if (!model[i].phantom && model[i].start <= p && p < model[i].start + model[i].length) return int(i);
    return -1;
}

}  // namespace run_model
