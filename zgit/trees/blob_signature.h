#pragma once
// A blob's content summarised as 512 bits, one per bucket of line hashes:
// the buckets its lines fall into most often. Two blobs whose signatures
// share most bits share most lines.

#include <cstdint>

#include "core/substring.h"

namespace zgit {

struct blob_signature {
    uint32_t words[16] = {};  // bit b is bit b % 32 of word b / 32

    bool operator==(blob_signature const&) const = default;
};

blob_signature content_signature(substring data);

int signature_bits(blob_signature const& s);

// In [0, 1]: the bits that differ over the larger signature's bit count.
float signature_distance(blob_signature const& a, blob_signature const& b);
// The same with both bit counts known, for comparing one against many.
float signature_distance(blob_signature const& a, int a_bits, blob_signature const& b, int b_bits);

}  // namespace zgit
