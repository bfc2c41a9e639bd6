#pragma once
// delta_base_cache: objects rebuilt while resolving delta chains, kept by
// {pack number, pack offset} so that the next chain through the same bases
// inflates nothing again. Two generations of about 32 MiB: when the current
// one passes that, the older one is dropped and the current one becomes
// the older.

#include <cstdint>
#include <string>
#include <utility>

#include "core/basic_hash_set.h"
#include "zgit/objects/object_data.h"

namespace zgit {

struct delta_base_key {
    uint64_t pack_number = 0;
    uint64_t offset = 0;
};

inline bool operator==(delta_base_key const& a, delta_base_key const& b) {
    return a.pack_number == b.pack_number && a.offset == b.offset;
}

uint64_t hash_value(delta_base_key const& key);

class delta_base_cache {
public:
    static constexpr uint64_t generation_limit = 0x2000000;

    // The object in either generation, or null.
    object_data const* find(delta_base_key const& key) const;
    // Replaces an entry of the same key in the current generation.
    void insert(delta_base_key const& key, object_type type, SP<buffer> content);

    uint64_t current_bytes() const { return totals[current]; }
    uint64_t older_bytes() const { return totals[1 - current]; }
    unsigned current_entries() const { return generations[current].size(); }
    unsigned older_entries() const { return generations[1 - current].size(); }

private:
    friend std::string check_delta_base_cache(delta_base_cache const& cache);

    basic_hash_map<delta_base_key, object_data> generations[2];
    uint64_t totals[2] = {0, 0};
    int current = 0;
};

// The first broken invariant, or "": each generation's total is the sum of
// its buffers, no entry lacks a buffer, and the current generation is within
// its limit.
std::string check_delta_base_cache(delta_base_cache const& cache);

}  // namespace zgit
