#pragma once
// A delta: the base's size and the result's size as little-endian base-128
// numbers, then instructions that copy ranges of the base or insert bytes
// of the delta itself.

#include <cstdint>

#include "core/result.h"
#include "zgit/files/size_limit.h"
#include "zgit/objects/buffer.h"

namespace zgit {

// The result of applying `delta` to `base`. Its buffer grows with what the
// instructions produce, not from the size the delta claims. The messages
// are "Invalid delta data", a size-limit message, and "Buffer allocation
// failure".
result<SP<buffer>> apply_delta(char const* base, uint64_t base_size, char const* delta, uint64_t delta_size,
                               size_limit limit);

}  // namespace zgit
