/*
 * Checks mx3_hash_bytes against a Python model under four seeds, then pins down two edge cases
 * without Python. Inputs travel to the model as one framed block and come back as one decimal hash
 * a line, in input order, so the index pairs them up.
 */
#include "core/mx3.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

// mx3 version 3 in Python; the seed comes as the first argument.
constexpr char mx3_py[] = R"PY(
M = (1 << 64) - 1
C = 0xbea225f9eb34556d
def stream(h, x):
    x = (x * C) & M
    x ^= x >> 39
    return ((h + x * C) * C) & M
def mix(x):
    for shift in (32, 29, 32):
        x ^= x >> shift
        x = (x * C) & M
    return x ^ (x >> 29)
def mx3(d, seed):
    n = len(d)
    h = stream(seed, n + 1)
    i = 0
    words = lambda k: int.from_bytes(d[i + 8 * k:i + 8 * k + 8], 'little')
    while n - i >= 64:
        for half in (0, 4):
            ws = [(words(half + k) * C) & M for k in range(4)]
            for w in ws:
                w ^= w >> 39
                h = ((h + w * C) * C) & M
        i += 64
    while n - i >= 8:
        h = stream(h, words(0))
        i += 8
    if i == n: return mix(h)
    return mix(stream(h, int.from_bytes(d[i:], 'little')))
seed = int(sys.argv[1])
sys.stdout.write(''.join('%d\n' % mx3(x, seed) for x in items))
)PY";

TEST(mx3, matches_python_model) {
    std::mt19937 rng(3);
    auto inputs = byte_frames::random_byte_strings(rng, 2000, 300);
    // Lengths up to 200 pass through the 64-byte, 8-byte and tail steps in many mixtures: 127 is
    // one block, seven words and a tail of 7 bytes.
    for (int n = 0; n <= 200; ++n) inputs.push_back(std::string(n, static_cast<char>(0xff)));
    for (unsigned long seed : {7UL, 0UL, 284142551UL, 0xffffffffffffffffUL}) {
        auto expected = byte_frames::lines(test_support::run_python(
            std::string(byte_frames::read_frames_py) + mx3_py, byte_frames::frame(inputs), {std::to_string(seed)}));
        ASSERT_EQ(expected.size(), inputs.size());
        for (size_t i = 0; i < inputs.size(); ++i)
            EXPECT_EQ(std::to_string(mx3_hash_bytes(inputs[i].data(), inputs[i].size(), seed)), expected[i])
                << "seed " << seed << " length " << inputs[i].size();
    }
}

TEST(mx3, empty_input_is_the_mixed_length_step) {
    // The length enters as n + 1, so zero bytes still mix in a 1; no word or tail follows.
    EXPECT_EQ(mx3_hash_bytes("", 0, 7), mx3_mix(mx3_mix_stream(7, 1)));
}

// Only bytes inside the range count, whatever follows them in memory.
TEST(mx3, tail_reads_stay_inside_the_range) {
    // The strings differ from byte 11 on. For lengths 9 to 11 the tail starts at byte 8, so a full
    // 8-byte load there would take in differing bytes and change the hash.
    std::string a = "abcdefghijk#####", b = "abcdefghijk%%%%%";
    for (unsigned long n = 0; n <= 11; ++n) EXPECT_EQ(mx3_hash_bytes(a.data(), n, 7), mx3_hash_bytes(b.data(), n, 7));
}

}  // namespace
