#pragma once
// Reading one object out of a pack, rebuilding it through its chain of
// deltas.

#include <cstdint>

#include "zgit/files/size_limit.h"
#include "zgit/objects/delta_base_cache.h"
#include "zgit/objects/object_data.h"
#include "zgit/objects/pack_file.h"
#include "zgit/objects/pack_index.h"

namespace zgit {

// Longer chains are damage: git itself writes at most 4,095 deltas, and the
// bound also ends cycles of reference deltas.
constexpr unsigned longest_delta_chain = 10000;

// The object, or a failure naming "find_object_in_pack"; an id the index
// lacks fails with an empty message. Whole objects and every delta's result
// go into `cache` when there is one.
object_result find_object_in_pack(oid const& id, pack_index const& index, pack_file const& pack,
                                  uint64_t pack_number, size_limit limit, delta_base_cache* cache);

}  // namespace zgit
