/*
 * Keeps rebuilt objects in two maps used in turn. insert adds to the current one and, once its
 * bytes pass the limit, empties the other and makes that current, so entries leave a generation at
 * a time rather than singly. A hit in the older map does not carry the entry over. The totals must
 * change together with the maps, which debug builds check after each insert.
 */
#include "zgit/objects/delta_base_cache.h"

#include <cassert>

namespace zgit {

uint64_t hash_value(delta_base_key const& key) {
    // Offsets within one pack differ in their low bits; mix them up.
    uint64_t h = key.offset * 0x9E3779B97F4A7C15ull ^ key.pack_number * 0xC2B2AE3D27D4EB4Full;
    // Multiplying only carries differences upwards; the shift brings high bits back down.
    return h ^ (h >> 29);
}

object_data const* delta_base_cache::find(delta_base_key const& key) const {
    // A key can sit in both generations, and the current one holds the later insert.
    for (int g : {current, 1 - current}) {
        unsigned const at = generations[g].find(key);
        if (at != generations[g].end().position()) return &generations[g].at(at).second;
    }
    return nullptr;
}

void delta_base_cache::insert(delta_base_key const& key, object_type type, SP<buffer> content) {
    auto& table = generations[current];
    unsigned const at = table.find(key);
    if (at != table.end().position()) totals[current] -= table.at(at).second.content->size();
    totals[current] += content->size();
    table.insert(std::pair<delta_base_key, object_data>(key, object_data{type, std::move(content)}));
    // The new object survives the switch, even if it alone is over the limit; pointers that find
    // gave into the emptied generation do not.
    if (totals[current] > generation_limit) {
        int const older = 1 - current;
        generations[older].clear();
        totals[older] = 0;
        current = older;
    }
#ifndef NDEBUG
    assert(check_delta_base_cache(*this).empty());
#endif
}

std::string check_delta_base_cache(delta_base_cache const& cache) {
    for (int g = 0; g < 2; ++g) {
        uint64_t sum = 0;
        for (auto const& entry : cache.generations[g]) {
            if (!entry.second.content) return "an entry has no buffer";
            sum += entry.second.content->size();
        }
        if (sum != cache.totals[g])
            return "generation " + std::to_string(g) + " counts " + std::to_string(cache.totals[g]) +
                   " bytes but holds " + std::to_string(sum);
    }
    if (cache.totals[cache.current] > delta_base_cache::generation_limit)
        return "the current generation is over its limit";
    return "";
}

}  // namespace zgit
