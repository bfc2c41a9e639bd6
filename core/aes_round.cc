/*
 * Computes the AES round steps one byte at a time with arithmetic in GF(2^8). A step unpacks the
 * two lanes into a 16-byte state, works on it and packs it again. Forward and inverse steps share
 * their helpers and differ only in the table, direction or matrix row passed in. Both S-box tables
 * are computed at compile time, the inverse from the forward one.
 */
#include "core/aes_round.h"

#include <array>

namespace {

using state = std::array<unsigned char, 16>;  // byte r + 4c is row r, column c

constexpr unsigned char rotate_left(unsigned char x, int n) {
    return static_cast<unsigned char>((x << n) | (x >> (8 - n)));
}

// Walks the multiplicative group of GF(2^8) with the generator 3 and its
// inverse at once: q is always the inverse of p, and the S-box of p is the
// affine transform of q.
constexpr std::array<unsigned char, 256> make_sbox() {
    std::array<unsigned char, 256> sbox{};
    unsigned char p = 1, q = 1;
    // p takes all 255 non-zero values before it returns to 1. The test comes last because p starts
    // at 1, whose own entry is filled in the final pass.
    do {
        p = static_cast<unsigned char>(p ^ (p << 1) ^ ((p & 0x80) ? 0x1b : 0));
        // These four steps divide q by 3. From q = 1 they give 0x03, 0x0f, 0xff and, after the xor
        // with 0x09, 0xf6, the inverse of 3; sbox[3] then becomes 0x7b.
        q = static_cast<unsigned char>(q ^ (q << 1));
        q = static_cast<unsigned char>(q ^ (q << 2));
        q = static_cast<unsigned char>(q ^ (q << 4));
        if (q & 0x80) q ^= 0x09;
        sbox[p] = static_cast<unsigned char>(q ^ rotate_left(q, 1) ^ rotate_left(q, 2) ^ rotate_left(q, 3) ^
                                             rotate_left(q, 4) ^ 0x63);
    } while (p != 1);
    // Zero has no inverse, so the walk never reaches it; the transform of 0 leaves just the
    // constant.
    sbox[0] = 0x63;
    return sbox;
}

constexpr std::array<unsigned char, 256> invert(std::array<unsigned char, 256> const& box) {
    std::array<unsigned char, 256> inverse{};
    for (int i = 0; i < 256; ++i) inverse[box[i]] = static_cast<unsigned char>(i);
    return inverse;
}

constexpr std::array<unsigned char, 256> sbox = make_sbox();
constexpr std::array<unsigned char, 256> inv_sbox = invert(sbox);

state to_state(block128 a) {
    state s;
    for (int i = 0; i < 8; ++i) {
        s[i] = static_cast<unsigned char>(a.lane0 >> (8 * i));
        s[i + 8] = static_cast<unsigned char>(a.lane1 >> (8 * i));
    }
    return s;
}

block128 to_block(state const& s) {
    block128 a{0, 0};
    for (int i = 0; i < 8; ++i) {
        // Without the cast the byte would be shifted as an int, which is undefined for shifts of
        // 32 and more.
        a.lane0 |= static_cast<unsigned long>(s[i]) << (8 * i);
        a.lane1 |= static_cast<unsigned long>(s[i + 8]) << (8 * i);
    }
    return a;
}

block128 substitute(block128 a, std::array<unsigned char, 256> const& box) {
    state s = to_state(a);
    for (auto& byte : s) byte = box[byte];
    return to_block(s);
}

// Row r moves r columns to the left (or to the right for the inverse).
block128 shift(block128 a, int direction) {
    // Adding 4 keeps the column index from going negative: for direction -1, row 3, column 0 it is
    // (0 - 3 + 4) % 4 = 1.
    state in = to_state(a), out;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out[r + 4 * c] = in[r + 4 * ((c + direction * r + 4) % 4)];
    return to_block(out);
}

unsigned char times2(unsigned char x) { return static_cast<unsigned char>((x << 1) ^ ((x & 0x80) ? 0x1b : 0)); }

unsigned char multiply(unsigned char x, unsigned char factor) {
    unsigned char product = 0;
    for (; factor; factor >>= 1, x = times2(x))
        if (factor & 1) product ^= x;
    return product;
}

// Each column times the circulant matrix whose first row is `row`.
block128 mix(block128 a, std::array<unsigned char, 4> const& row) {
    state in = to_state(a), out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            unsigned char sum = 0;
            // Matrix row r is `row` rotated right by r places, so {2, 3, 1, 1} becomes {1, 2, 3,
            // 1} for r = 1.
            for (int k = 0; k < 4; ++k) sum ^= multiply(in[k + 4 * c], row[(k - r + 4) % 4]);
            out[r + 4 * c] = sum;
        }
    return to_block(out);
}

}  // namespace

block128 aes_sub_bytes(block128 a) { return substitute(a, sbox); }
block128 aes_inv_sub_bytes(block128 a) { return substitute(a, inv_sbox); }
block128 aes_shift_rows(block128 a) { return shift(a, 1); }
block128 aes_inv_shift_rows(block128 a) { return shift(a, -1); }
block128 aes_mix_columns(block128 a) { return mix(a, {2, 3, 1, 1}); }
block128 aes_inv_mix_columns(block128 a) { return mix(a, {14, 11, 13, 9}); }

block128 aes_enc_step(block128 a, block128 b) { return aes_mix_columns(aes_sub_bytes(aes_shift_rows(a ^ b))); }
block128 aes_dec_step(block128 a, block128 b) {
    return aes_inv_mix_columns(aes_inv_sub_bytes(aes_inv_shift_rows(a ^ b)));
}
