/*
 * Checks murmurhash2 and murmurhash2_align4 against a Python model under four seeds. For each seed
 * the framed inputs go to Python, which prints two decimal numbers a line, one line for each
 * input. The C++ side builds the same line of text from its two functions and compares it with the
 * model's.
 */
#include "core/murmurhash2.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

// The published algorithm in Python. For each input it prints the full hash
// and the bare body over the whole 4-byte words.
constexpr char murmurhash2_py[] = R"PY(
M = 0xffffffff
m = 0x5bd1e995
def body(d, n, seed):
    h = (seed ^ n) & M
    for i in range(0, len(d) - len(d) % 4, 4):
        k = int.from_bytes(d[i:i + 4], 'little')
        k = (k * m) & M
        k ^= k >> 24
        k = (k * m) & M
        h = ((h * m) & M) ^ k
    return h
def murmur(d, seed):
    n = len(d)
    h = body(d, n, seed)
    t = d[n - n % 4:]
    if len(t) >= 3: h ^= t[2] << 16
    if len(t) >= 2: h ^= t[1] << 8
    if len(t) >= 1:
        h ^= t[0]
        h = (h * m) & M
    h ^= h >> 13
    h = (h * m) & M
    return h ^ (h >> 15)
seed = int(sys.argv[1])
sys.stdout.write(''.join('%d %d\n' % (murmur(x, seed), body(x, len(x) - len(x) % 4, seed)) for x in items))
)PY";

TEST(murmurhash2, matches_python_model) {
    std::mt19937 rng(24);
    auto inputs = byte_frames::random_byte_strings(rng, 2000, 100);
    // Lengths 0 to 40 take in every tail size from 0 to 3 bytes, and the bytes run from 0x80 to
    // 0xa8. A tail byte read as signed would smear ones into the upper bits of the hash.
    for (int n = 0; n <= 40; ++n) inputs.push_back(std::string(n, static_cast<char>(0x80 + n)));
    for (unsigned int seed : {0u, 7u, 0x9747b28cu, 0xffffffffu}) {
        auto expected = byte_frames::lines(test_support::run_python(std::string(byte_frames::read_frames_py) +
                                                                        murmurhash2_py,
                                                                    byte_frames::frame(inputs), {std::to_string(seed)}));
        ASSERT_EQ(expected.size(), inputs.size());
        for (size_t i = 0; i < inputs.size(); ++i) {
            auto const& s = inputs[i];
            // The aligned variant gets whole words, so 10 bytes give whole = 8 and two words. The
            // model cuts the length it mixes in the same way.
            unsigned long whole = s.size() - s.size() % 4;
            std::vector<unsigned int> words(whole / 4);
            // Without a whole word words.data() may be null, which memcpy must not be given even
            // for a count of 0.
            if (whole) std::memcpy(words.data(), s.data(), whole);
            EXPECT_EQ(std::to_string(murmurhash2(s.data(), s.size(), seed)) + " " +
                          std::to_string(murmurhash2_align4(words.data(), whole, seed)),
                      expected[i])
                << "seed " << seed << " length " << s.size();
        }
    }
}

TEST(murmurhash2, empty_input_with_seed_zero_is_zero) { EXPECT_EQ(murmurhash2("", 0, 0), 0u); }

}  // namespace
