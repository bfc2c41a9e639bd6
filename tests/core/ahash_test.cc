/*
 * Compares the hash with an independent model and with itself along its two implementations, the
 * AES instructions and the portable round steps. A switch shared by the whole process picks the
 * implementation, so tests that set it put it back to true before they end. The model test feeds
 * one list of inputs to a Python script and to the C++ hasher and compares the printed numbers.
 * The remaining tests need no Python: they compare the two implementations on random data and
 * check that single bytes and the length affect the result.
 */
#include "core/ahash.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/cpu_features.h"
#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

// The hash written out in Python from its description, with its own AES
// round built from GF(2^8) arithmetic. For each input it prints the one-shot
// hash and the hash after a further add(len * 3 + 1).
constexpr char ahash_py[] = R"PY(
M = (1 << 64) - 1
def gmul(a, b):
    p = 0
    while b:
        if b & 1: p ^= a
        a = (a << 1) ^ (0x11b if a & 0x80 else 0)
        b >>= 1
    return p
def ginv(a):
    r = 1
    for _ in range(254): r = gmul(r, a)
    return r
def affine(b):
    s = 0
    for i in range(8):
        bit = (b >> i) ^ (b >> ((i + 4) % 8)) ^ (b >> ((i + 5) % 8)) ^ (b >> ((i + 6) % 8)) ^ (b >> ((i + 7) % 8)) ^ (0x63 >> i)
        s |= (bit & 1) << i
    return s
SBOX = [affine(ginv(x)) for x in range(256)]
INV = [0] * 256
for i, s in enumerate(SBOX): INV[s] = i
MUL = {c: [gmul(x, c) for x in range(256)] for c in (1, 2, 3, 9, 11, 13, 14)}
def mix(s, row):
    out = [0] * 16
    for c in range(4):
        col = s[4 * c:4 * c + 4]
        for r in range(4):
            v = 0
            for k in range(4): v ^= MUL[row[(k - r) % 4]][col[k]]
            out[4 * c + r] = v
    return out
def dec(a, b):
    s = list((a ^ b).to_bytes(16, 'little'))
    s = [s[r + 4 * ((c - r) % 4)] for c in range(4) for r in range(4)]
    s = [INV[x] for x in s]
    return int.from_bytes(bytes(mix(s, (14, 11, 13, 9))), 'little')
def enc(a, b):
    s = list((a ^ b).to_bytes(16, 'little'))
    s = [s[r + 4 * ((c + r) % 4)] for c in range(4) for r in range(4)]
    s = [SBOX[x] for x in s]
    return int.from_bytes(bytes(mix(s, (2, 3, 1, 1))), 'little')
def lanes(lo, hi): return lo | (hi << 64)
def rev64(v):
    lo, hi = v & M, v >> 64
    return lanes(int.from_bytes(lo.to_bytes(8, 'little'), 'big'), int.from_bytes(hi.to_bytes(8, 'little'), 'big'))
def add64(a, b): return lanes(((a & M) + (b & M)) & M, ((a >> 64) + (b >> 64)) & M)
class Hasher:
    def __init__(self):
        self.enc = lanes(0xf1ee546dd3574251, 0x77aea224e3c755a5)
        self.sum = lanes(0xe56fae705b0eabf6, 0xbeb5667d6b17ce40)
        self.key = lanes(0x1481fa1d8859e9a7, 0xc91bc45988d09be5)
    def absorb(self, v):
        self.enc = dec(self.enc, v)
        self.sum = add64(rev64(self.sum), v)
    def add_int(self, x): self.absorb(lanes(0, x))
    def add_bytes(self, d):
        n = len(d)
        self.add_int(n)
        le = lambda b: int.from_bytes(b, 'little')
        if n == 0: self.absorb(0)
        elif n == 1: self.absorb(lanes(d[0], d[0]))
        elif n <= 3: self.absorb(lanes(le(d[n - 2:]), le(d[:2])))
        elif n <= 8: self.absorb(lanes(le(d[n - 4:]), le(d[:4])))
        elif n <= 16: self.absorb(lanes(le(d[n - 8:]), le(d[:8])))
        else:
            off = 0
            while off < n - 16:
                self.absorb(le(d[off:off + 16]))
                off += 16
            self.absorb(le(d[n - 16:]))
    def end(self):
        c = enc(self.enc, self.sum)
        return dec(dec(self.key, c), c) & M
out = []
for item in items:
    h = Hasher(); h.add_bytes(item); one = h.end()
    h.add_int(len(item) * 3 + 1)
    out.append('%d %d\n' % (one, h.end()))
sys.stdout.write(''.join(out))
)PY";

// The fixed seed makes the list the same on every run, so a reported length can be reproduced. The
// order matters too, because expected lines are matched to inputs by index.
std::vector<std::string> oracle_inputs() {
    std::mt19937 rng(57);
    auto inputs = byte_frames::random_byte_strings(rng, 200, 300);
    // Lengths 0 to 300 cross the model's branch limits at 0, 1, 3, 8 and 16, and the multiples of
    // 16 in its block loop. Length 17 absorbs bytes 0 to 15 and then the overlapping bytes 1 to
    // 16, while length 32 splits into two blocks without overlap.
    for (int n = 0; n <= 300; ++n) inputs.push_back(std::string(n, '\0'));
    // Every length 0 to 300 with bytes that differ per position.
    for (int n = 0; n <= 300; ++n) {
        std::string s(n, '\0');
        for (int i = 0; i < n; ++i) s[i] = static_cast<char>(rng());
        inputs.push_back(s);
    }
    return inputs;
}

// The parameter is the value given to the switch: true runs the AES instructions, false the
// portable steps.
class ahash_paths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        // Only the true case depends on the processor; the portable case runs everywhere.
        if (GetParam() && !detect_cpu_aes()) GTEST_SKIP() << "the processor has no AES instructions";
        set_cpu_has_aes_for_testing(GetParam());
    }
    void TearDown() override { set_cpu_has_aes_for_testing(true); }
};

// All inputs go to one Python process as a single framed stream. The frame reader is placed before
// the model because the model loops over the items that the reader defines.
TEST_P(ahash_paths, matches_python_model) {
    auto inputs = oracle_inputs();
    auto expected = byte_frames::lines(
        test_support::run_python(std::string(byte_frames::read_frames_py) + ahash_py, byte_frames::frame(inputs)));
    // This has to be fatal, since the loop below indexes expected by input number.
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        auto const& s = inputs[i];
        ahash_hasher hasher{ahash_seed()};
        hasher.add(s.data(), s.size());
        // Taking the result must leave the hasher usable, as in the model, where end only reads
        // the state. A 5-byte input is hashed, then the integer 16 is added and the hash is taken
        // again.
        unsigned long one_shot = hasher.end();
        hasher.add(s.size() * 3 + 1);
        // Both results are compared as the text the script prints for one input, two decimal
        // numbers with a space between.
        EXPECT_EQ(std::to_string(one_shot) + " " + std::to_string(hasher.end()), expected[i])
            << "length " << s.size();
        EXPECT_EQ(ahash_hash_bytes(s.data(), s.size()), one_shot) << "length " << s.size();
    }
}

INSTANTIATE_TEST_SUITE_P(both, ahash_paths, ::testing::Values(true, false),
                         [](auto const& info) { return info.param ? "aes_instructions" : "portable"; });

// The instructions and the portable round steps agree on many inputs, at
// every length to 300 and at unaligned addresses, and so does a hasher fed
// in several steps.
TEST(ahash, instructions_and_portable_form_agree) {
    if (!detect_cpu_aes()) GTEST_SKIP() << "the processor has no AES instructions";
    std::mt19937_64 rng(106);
    std::vector<unsigned char> buffer(400);
    for (int round = 0; round < 20; ++round) {
        for (auto& b : buffer) b = static_cast<unsigned char>(rng());
        for (unsigned long n = 0; n <= 300; ++n) {
            // The start is 0 to 63 bytes into the buffer, so the furthest byte read lies below 63
            // + 300 = 363, within the 400 allocated.
            unsigned char const* p = buffer.data() + rng() % 64;
            // Drawn before the loop over the two implementations, so that both hash the same
            // values.
            block128 extra{rng(), rng()};
            unsigned long results[2][2];
            for (int aes = 0; aes < 2; ++aes) {
                set_cpu_has_aes_for_testing(aes == 1);
                results[aes][0] = ahash_hash_bytes(p, n);
                ahash_hasher seeded{ahash_seed()};
                seeded.add(extra.lane1);
                seeded.add(p, n);
                // The combined function must equal a hasher given the value first and the bytes
                // second.
                EXPECT_EQ(ahash_hash_value_and_bytes(extra.lane1, p, n), seeded.end()) << "length " << n;
                ahash_hasher hasher{ahash_seed()};
                hasher.add(p, n);
                // This sequence mixes byte ranges, a whole block and an integer, so state carried
                // from one kind of add to the next is compared as well.
                hasher.add(extra);
                hasher.add(extra.lane0);
                hasher.add(p, n / 2);
                results[aes][1] = hasher.end();
            }
            set_cpu_has_aes_for_testing(true);
            EXPECT_EQ(results[0][0], results[1][0]) << "length " << n;
            EXPECT_EQ(results[0][1], results[1][1]) << "length " << n;
        }
    }
}

// In the model, 40 bytes are absorbed as bytes 0 to 15, 16 to 31 and 24 to 39. Bytes 24 to 31
// therefore enter twice, and a change to one of them must not cancel out.
TEST(ahash, depends_on_every_byte_and_the_length) {
    std::string base(40, 'x');
    unsigned long h = ahash_hash_bytes(base.data(), base.size());
    for (size_t i = 0; i < base.size(); ++i) {
        std::string changed = base;
        changed[i] ^= 1;
        EXPECT_NE(ahash_hash_bytes(changed.data(), changed.size()), h) << "byte " << i;
    }
    // Short inputs padded with zeros are not the same input.
    std::string zeros(16, '\0');
    // Zero bytes give the same zero block at each of these lengths in the model, so only the
    // length absorbed beforehand tells them apart. The last step compares 15 bytes with all 16.
    for (unsigned long n = 0; n < 16; ++n)
        EXPECT_NE(ahash_hash_bytes(zeros.data(), n), ahash_hash_bytes(zeros.data(), n + 1)) << n;
}

}  // namespace
