#include "core/integer_hash.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

// The tables take the probe position from the low bits and the tag from the
// top 7, so both ends must spread keys that differ anywhere: counters,
// aligned pointers, and keys that differ only in their high bits.
TEST(hash_integer, both_ends_spread_regular_keys) {
    struct family {
        std::string name;
        unsigned long first;
        unsigned long stride;
    };
    std::vector<family> const families = {
        {"counters", 0, 1},
        {"16-byte pointers", 0x7f0000001000ul, 16},
        {"page pointers", 0x7f0000000000ul, 4096},
        {"high bits only", 0, 1ul << 40},
        {"top bits only", 0, 1ul << 48},
    };
    constexpr unsigned n = 1 << 16;
    for (family const& f : families) {
        std::set<unsigned long> positions;
        std::vector<unsigned> tags(128);
        for (unsigned i = 0; i < n; ++i) {
            unsigned long const h = hash_integer(f.first + i * f.stride);
            positions.insert(h & (n - 1));
            ++tags[h >> 57];
        }
        // n random keys in n places fill about 63% of them.
        EXPECT_GT(positions.size(), n * 6 / 10) << f.name;
        for (unsigned t = 0; t < 128; ++t) {
            EXPECT_GT(tags[t], n / 128 / 2) << f.name << " tag " << t;
            EXPECT_LT(tags[t], n / 128 * 2) << f.name << " tag " << t;
        }
    }
}

}  // namespace
