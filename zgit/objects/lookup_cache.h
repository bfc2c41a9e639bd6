#pragma once
// lookup_cache: one caller's companion to find_object, never shared between
// threads: the order in which to try each directory's packs (the one that
// answered last first) and the delta base cache.

#include <cstdint>
#include <vector>

#include "zgit/objects/delta_base_cache.h"

namespace zgit {

struct lookup_cache {
    std::vector<std::vector<uint32_t>> pack_orders;  // per object directory
    uint64_t pack_counter = 0;                        // the store's, when the orders were made
    delta_base_cache bases;
};

}  // namespace zgit
