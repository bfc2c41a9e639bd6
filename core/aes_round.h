#pragma once
// The AES round steps in plain C++, the portable form of what the AES
// instructions compute. A 128-bit value is two 64-bit lanes; byte i of the AES
// state is byte i of the value read little-endian (lane 0 holds bytes 0 to 7),
// the order the processors use for their vector registers.

struct alignas(16) block128 {
    unsigned long lane0;
    unsigned long lane1;
};

inline bool operator==(block128 const& a, block128 const& b) { return a.lane0 == b.lane0 && a.lane1 == b.lane1; }
inline block128 operator^(block128 const& a, block128 const& b) { return {a.lane0 ^ b.lane0, a.lane1 ^ b.lane1}; }

block128 aes_sub_bytes(block128 a);
block128 aes_inv_sub_bytes(block128 a);
block128 aes_shift_rows(block128 a);
block128 aes_inv_shift_rows(block128 a);
block128 aes_mix_columns(block128 a);
block128 aes_inv_mix_columns(block128 a);

// MixColumns(SubBytes(ShiftRows(a ^ b))): one encryption round with the key
// added first.
block128 aes_enc_step(block128 a, block128 b);
// InvMixColumns(InvSubBytes(InvShiftRows(a ^ b))): one decryption round with
// the key added first.
block128 aes_dec_step(block128 a, block128 b);
