#pragma once
// Deleted and added blobs of a change list paired as renames when their
// contents are alike.

#include <atomic>
#include <vector>

#include "zgit/objects/change.h"
#include "zgit/objects/lookup_cache.h"
#include "zgit/objects/object_store.h"

namespace zgit {

// Above these many deleted and added changes together nothing is paired:
// the pairing is quadratic.
constexpr size_t rename_candidates_limit = 8192;
constexpr size_t lenient_rename_candidates_limit = 32768;

// Each match turns its added change into a rename and erases the deleted
// one. Returns the number of renames.
size_t detect_renames(object_store* store, lookup_cache* cache, std::vector<change>* changes,
                      std::atomic<bool> const* cancel, bool lenient);

// Renames after every other change, each group in its order.
void move_renames_last(std::vector<change>* changes);

}  // namespace zgit
