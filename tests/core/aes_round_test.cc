/*
 * Checks the single AES steps against known values and their inverses, then builds whole AES-128
 * ciphers from them and compares those with a published vector and the openssl command. A block is
 * two 64-bit lanes, with bytes 0 to 7 in lane0 and 8 to 15 in lane1, lowest byte first; the hex
 * and byte helpers keep to that order. expand_key turns a key into the 11 round keys that encrypt
 * and decrypt take, and draws on the S-box under test, so a wrong S-box shows in the cipher tests
 * too.
 */
#include "core/aes_round.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

// Blocks are written as the 32 hex digits of their 16 bytes in state order.
block128 from_hex(std::string const& hex) {
    block128 b{0, 0};
    for (int i = 0; i < 16; ++i) {
        // Byte i comes from digits 2i and 2i + 1: in "193de3bea0f4e22b9a..." byte 0 is 0x19 and
        // goes to bits 0-7 of lane0, while byte 8 is 0x9a and goes to bits 0-7 of lane1.
        unsigned long byte = std::stoul(hex.substr(2 * i, 2), nullptr, 16);
        (i < 8 ? b.lane0 : b.lane1) |= byte << (8 * (i % 8));
    }
    return b;
}

std::string to_hex(block128 b) {
    static char const digits[] = "0123456789abcdef";
    std::string out;
    for (int i = 0; i < 16; ++i) {
        unsigned byte = ((i < 8 ? b.lane0 : b.lane1) >> (8 * (i % 8))) & 0xff;
        out += digits[byte >> 4];
        out += digits[byte & 15];
    }
    return out;
}

unsigned char byte_at(block128 b, int i) { return static_cast<unsigned char>((i < 8 ? b.lane0 : b.lane1) >> (8 * (i % 8))); }

// SubBytes replaces each byte by itself and moves none, so one entry can be read by putting x in
// byte 0.
unsigned char sbox(unsigned char x) { return byte_at(aes_sub_bytes(block128{x, 0}), 0); }

// The AES-128 key schedule, using the S-box under test.
std::array<block128, 11> expand_key(block128 key) {
    std::array<std::array<unsigned char, 4>, 44> w;
    for (int i = 0; i < 16; ++i) w[i / 4][i % 4] = byte_at(key, i);
    unsigned char rcon = 1;
    for (int i = 4; i < 44; ++i) {
        auto t = w[i - 1];
        if (i % 4 == 0) {
            // Every fourth word is rotated by a byte, substituted and mixed with rcon. For the key
            // 00 01 ... 0f, 0c 0d 0e 0f becomes d6 ab 76 fe, and with word 0 this gives d6 aa 74
            // fd.
            t = {static_cast<unsigned char>(sbox(t[1]) ^ rcon), sbox(t[2]), sbox(t[3]), sbox(t[0])};
            // Doubles in the AES field: 01, 02 and so on to 80, then 0x100 ^ 0x11b, which the cast
            // and 0x1b give as 1b, and last 36.
            rcon = static_cast<unsigned char>((rcon << 1) ^ ((rcon & 0x80) ? 0x1b : 0));
        }
        for (int j = 0; j < 4; ++j) w[i][j] = w[i - 4][j] ^ t[j];
    }
    std::array<block128, 11> round_keys;
    for (int r = 0; r < 11; ++r) {
        round_keys[r] = {0, 0};
        for (int i = 0; i < 16; ++i)
            (i < 8 ? round_keys[r].lane0 : round_keys[r].lane1) |= static_cast<unsigned long>(w[4 * r + i / 4][i % 4])
                                                                  << (8 * (i % 8));
    }
    return round_keys;
}

// AES-128 from ten enc steps: each step adds the previous round's key first;
// the last one has a MixColumns too many, which is undone.
block128 encrypt(block128 plain, std::array<block128, 11> const& k) {
    block128 s = plain;
    for (int r = 0; r < 10; ++r) s = aes_enc_step(s, k[r]);
    return aes_inv_mix_columns(s) ^ k[10];
}

// The equivalent inverse cipher from ten dec steps: the middle round keys go
// through InvMixColumns, and the last step's InvMixColumns is undone.
block128 decrypt(block128 cipher, std::array<block128, 11> const& k) {
    block128 s = aes_dec_step(cipher, k[10]);
    // The dec step adds its key before its own InvMixColumns, so the state is already mixed when
    // the next key comes. InvMixColumns is linear, so mixing the key as well gives the same sum.
    for (int r = 9; r >= 1; --r) s = aes_dec_step(s, aes_inv_mix_columns(k[r]));
    return aes_mix_columns(s) ^ k[0];
}

TEST(aes_round, sbox_entries_from_the_standard) {
    EXPECT_EQ(sbox(0x00), 0x63);
    EXPECT_EQ(sbox(0x01), 0x7c);
    EXPECT_EQ(sbox(0x53), 0xed);
    EXPECT_EQ(sbox(0xff), 0x16);
    EXPECT_EQ(byte_at(aes_inv_sub_bytes(block128{0x63, 0}), 0), 0x00);
    EXPECT_EQ(byte_at(aes_inv_sub_bytes(block128{0x00, 0}), 0), 0x52);
}

// The first round of the cipher example in the standard, step by step.
TEST(aes_round, cipher_example_round_one) {
    block128 start = from_hex("193de3bea0f4e22b9ac68d2ae9f84808");
    block128 after_sub = aes_sub_bytes(start);
    EXPECT_EQ(to_hex(after_sub), "d42711aee0bf98f1b8b45de51e415230");
    block128 after_shift = aes_shift_rows(after_sub);
    EXPECT_EQ(to_hex(after_shift), "d4bf5d30e0b452aeb84111f11e2798e5");
    block128 after_mix = aes_mix_columns(after_shift);
    EXPECT_EQ(to_hex(after_mix), "046681e5e0cb199a48f8d37a2806264c");
    EXPECT_EQ(to_hex(after_mix ^ from_hex("a0fafe1788542cb123a339392a6c7605")), "a49c7ff2689f352b6b5bea43026a5049");
    // The enc step is those three steps with the key added first.
    block128 key = from_hex("000102030405060708090a0b0c0d0e0f");
    // The step's own key addition cancels the ^ key here, which leaves start as the input of the
    // three steps.
    EXPECT_EQ(aes_enc_step(start ^ key, key), after_mix);
}

TEST(aes_round, aes128_example_vector) {
    auto k = expand_key(from_hex("000102030405060708090a0b0c0d0e0f"));
    // The last round key depends on all the words before it, so this tells a wrong key schedule
    // from a wrong cipher.
    EXPECT_EQ(to_hex(k[10]), "13111d7fe3944a17f307a78b4d2b30c5");
    block128 plain = from_hex("00112233445566778899aabbccddeeff");
    block128 cipher = from_hex("69c4e0d86a7b0430d8cdb78070b4c55a");
    EXPECT_EQ(to_hex(encrypt(plain, k)), to_hex(cipher));
    EXPECT_EQ(to_hex(decrypt(cipher, k)), to_hex(plain));
}

TEST(aes_round, inverse_steps_undo_the_forward_steps) {
    // The fixed seed gives the same blocks on each run, so a failure can be repeated.
    std::mt19937_64 rng(197);
    for (int i = 0; i < 1000; ++i) {
        block128 a{rng(), rng()};
        EXPECT_EQ(aes_inv_sub_bytes(aes_sub_bytes(a)), a);
        EXPECT_EQ(aes_inv_shift_rows(aes_shift_rows(a)), a);
        EXPECT_EQ(aes_inv_mix_columns(aes_mix_columns(a)), a);
    }
}

// Random keys and blocks against the openssl command's AES-128.
TEST(aes_round, matches_openssl) {
    if (!test_support::have_program("openssl")) GTEST_SKIP() << "openssl is not installed";
    std::mt19937_64 rng(2001);
    for (int round = 0; round < 4; ++round) {
        block128 key{rng(), rng()};
        std::vector<block128> blocks;
        std::string input;
        for (int i = 0; i < 64; ++i) {
            blocks.push_back({rng(), rng()});
            for (int j = 0; j < 16; ++j) input += static_cast<char>(byte_at(blocks.back(), j));
        }
        // ECB treats each block alone and -nopad adds none, so the 1024 bytes in give 1024 out,
        // with block i at 16 * i.
        auto out = test_support::run_command(
            {"openssl", "enc", "-aes-128-ecb", "-nopad", "-nosalt", "-K", to_hex(key)}, input);
        ASSERT_EQ(out.exit_status, 0);
        ASSERT_EQ(out.out.size(), input.size());
        auto k = expand_key(key);
        for (size_t i = 0; i < blocks.size(); ++i) {
            block128 expected{0, 0};
            // The output bytes go through unsigned char first, since a signed char of 0x80 or more
            // would set all the bits above it.
            for (int j = 0; j < 16; ++j)
                (j < 8 ? expected.lane0 : expected.lane1) |=
                    static_cast<unsigned long>(static_cast<unsigned char>(out.out[16 * i + j])) << (8 * (j % 8));
            EXPECT_EQ(to_hex(encrypt(blocks[i], k)), to_hex(expected)) << "key " << to_hex(key) << " block " << i;
            EXPECT_EQ(decrypt(expected, k), blocks[i]);
        }
    }
}

}  // namespace
