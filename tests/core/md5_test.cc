/*
 * Checks the MD5 functions against fixed digests and two independent implementations, Python's
 * hashlib and the md5sum program. Most comparisons go through md5_of, while one test reads the raw
 * digest bytes. Random inputs come from fixed seeds, so a failure can be repeated.
 */
#include "core/md5.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

// The length is passed along, so zero bytes inside s are hashed too; the cast limits s to INT_MAX
// bytes.
std::string md5_of(std::string const& s) {
    // Room for 32 hex digits and the terminating zero that the conversion to std::string needs.
    char hex[33];
    md5_hex(s.data(), static_cast<int>(s.size()), hex);
    return hex;
}

TEST(md5, rfc1321_test_suite) {
    struct vector {
        char const* message;
        char const* digest;
    };
    vector const cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (auto const& c : cases) EXPECT_EQ(md5_of(c.message), c.digest) << '"' << c.message << '"';
}

TEST(md5, raw_digest_is_the_hex_digest_in_order) {
    unsigned char digest[16];
    md5("abc", 3, digest);
    unsigned char const expected[16] = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                                        0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    EXPECT_EQ(std::vector<unsigned char>(digest, digest + 16), std::vector<unsigned char>(expected, expected + 16));
}

// Thousands of random inputs, every length around the 56- and 64-byte padding
// boundaries included, against Python's hashlib in one process.
TEST(md5, matches_hashlib) {
    std::mt19937 rng(1321);
    auto inputs = byte_frames::random_byte_strings(rng, 3000, 300);
    // With its 0x80 byte and 8-byte length, a 55-byte message just fills one block (55 + 1 + 8 =
    // 64); 56 bytes need a second.
    for (int n = 0; n <= 200; ++n) inputs.push_back(std::string(static_cast<size_t>(n), static_cast<char>('a' + n % 26)));
    // The prefix has to provide items and sys, which the added lines use.
    std::string script = std::string(byte_frames::read_frames_py) +
                         "import hashlib\n"
                         "sys.stdout.write(''.join(hashlib.md5(x).hexdigest() + '\\n' for x in items))\n";
    auto expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(md5_of(inputs[i]), expected[i]) << "input " << i;
}

TEST(md5, matches_md5sum) {
    if (!test_support::have_program("md5sum")) GTEST_SKIP() << "md5sum is not installed";
    std::mt19937 rng(5);
    auto inputs = byte_frames::random_byte_strings(rng, 4, 5000);
    inputs.push_back(std::string(3 << 20, 'x'));  // several megabytes in one call
    for (auto const& input : inputs) {
        auto result = test_support::run_command({"md5sum"}, input);
        ASSERT_EQ(result.exit_status, 0);
        // md5sum prints a file name after the digest, so only the first 32 characters are
        // compared.
        EXPECT_EQ(md5_of(input), result.out.substr(0, 32)) << "length " << input.size();
    }
}

}  // namespace
