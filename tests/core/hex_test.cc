/*
 * Tests hex encoding, the strict and lenient decoders, the digit check and the two fixed-length
 * decoders. Known values come first, then random inputs whose results are compared with Python's
 * binascii. The helpers strict and lenient pass through decoded_hex, which turns a decoder's
 * outcome into text, with "-" for a failure, so that it can be compared directly with a line of
 * the script's output.
 */
#include "core/hex.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

// Runs a decoder into a buffer with guard bytes behind `size`; "-" when it
// fails, else the bytes in hex as the oracle prints them.
template <typename decoder>
std::string decoded_hex(decoder decode, size_t size) {
    std::vector<unsigned char> out(size + 8, 0xA5);
    bool ok = decode(out.data());
    // Checked before the result is looked at, so a decoder that fails must also stay within its
    // `size` bytes.
    for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5) << "wrote past the end";
    if (!ok) return "-";
    std::string hex;
    // Two digits and the terminating zero that snprintf writes.
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", out[i]);
        hex += pair;
    }
    return hex;
}

// An odd text has no whole number of bytes: "abc" gets room for 3 / 2 = 1 byte and must fail.
std::string strict(std::string const& text) {
    return decoded_hex([&](unsigned char* out) { return hex_decode(text.data(), text.size(), out); }, text.size() / 2);
}

// An odd text is padded with a zero digit, so its size rounds up: "abc" gets (3 + 1) / 2 = 2 bytes
// and reads back as "abc0".
std::string lenient(std::string const& text) {
    return decoded_hex([&](unsigned char* out) { return hex_decode_lenient(text.data(), text.size(), out); },
                       (text.size() + 1) / 2);
}

std::string encode(std::string const& bytes) {
    // Room for two digits a byte and the terminator. The '#' filling makes sure that a zero at the
    // end was written by hex_encode.
    std::string out(2 * bytes.size() + 1, '#');
    hex_encode(bytes.data(), bytes.size(), out.data());
    EXPECT_EQ(out.back(), '\0');
    out.pop_back();
    return out;
}

TEST(hex, known_values) {
    EXPECT_EQ(encode("\x01\xab\xff"), "01abff");
    EXPECT_EQ(encode(""), "");
    EXPECT_EQ(strict("abc"), "-");
    EXPECT_EQ(lenient("abc"), "abc0");
    EXPECT_EQ(strict("0G"), "-");
    EXPECT_EQ(strict("DeadBEEF"), "deadbeef");
    EXPECT_EQ(strict(""), "");
    EXPECT_EQ(lenient(""), "");
    EXPECT_EQ(lenient("ab0g"), "-");
    EXPECT_EQ(lenient("abg"), "-");
    char const empty[] = "";
    EXPECT_TRUE(is_hex(empty, empty));
    std::string mixed = "09afAF";
    EXPECT_TRUE(is_hex(mixed.data(), mixed.data() + mixed.size()));
    std::string bad = "09afAFg";
    EXPECT_FALSE(is_hex(bad.data(), bad.data() + bad.size()));
}

TEST(hex, encoding_matches_python) {
    std::mt19937 rng(16);
    auto inputs = byte_frames::random_byte_strings(rng, 3000, 80);
    std::string script = std::string(byte_frames::read_frames_py) +
                         "import binascii\n"
                         "sys.stdout.write(''.join(binascii.hexlify(x).decode() + '\\n' for x in items))\n";
    auto expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    // Must hold before the loop, which indexes both vectors with the same i.
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string text = encode(inputs[i]);
        ASSERT_EQ(text, expected[i]) << "input " << i;
        // The extra byte keeps the buffer non-empty, so data() points to real storage for an empty
        // input too.
        std::vector<unsigned char> back(inputs[i].size() + 1);
        ASSERT_TRUE(hex_decode(text.data(), text.size(), back.data()));
        EXPECT_EQ(std::memcmp(back.data(), inputs[i].data(), inputs[i].size()), 0) << "input " << i;
    }
}

// Digits of both cases, half of the texts with one non-digit somewhere, odd
// and even lengths long enough for the block-wise path, against
// binascii.unhexlify (the lenient form pads an odd text with '0').
TEST(hex, decoding_matches_python) {
    std::mt19937 rng(61);
    std::string const digits = "0123456789abcdefABCDEF";
    // Mostly the direct neighbours of the digit ranges in ASCII, where a wrong bound would show:
    // '/' and ':' around 0-9, '@' and 'G' around A-F, '`' and 'g' around a-f. The two bytes above
    // 0x7f catch a signed comparison, and the zero byte catches code that stops at a terminator.
    std::string const odd = std::string("gG/:@`~ \x80\xff", 10) + '\0';
    std::uniform_int_distribution<int> length(0, 80), pick_digit(0, int(digits.size()) - 1),
        pick_odd(0, int(odd.size()) - 1);
    std::vector<std::string> inputs;
    for (int i = 0; i < 4000; ++i) {
        std::string text;
        for (int n = length(rng); n > 0; --n) text += digits[pick_digit(rng)];
        if (i % 2 && !text.empty()) text[std::uniform_int_distribution<size_t>(0, text.size() - 1)(rng)] = odd[pick_odd(rng)];
        inputs.push_back(text);
    }
    // Prints three fields a line: the strict result, the result after padding an odd text with
    // '0', and whether all bytes are digits. For "abc" that is "- abc0 1". The line built from our
    // functions below must keep the same order and separators.
    std::string script = std::string(byte_frames::read_frames_py) +
                         "import binascii, string\n"
                         "def unhex(t):\n"
                         "    try:\n"
                         "        return binascii.unhexlify(t).hex()\n"
                         "    except binascii.Error:\n"
                         "        return '-'\n"
                         "for x in items:\n"
                         "    digits = all(chr(c) in string.hexdigits for c in x)\n"
                         "    sys.stdout.write(' '.join([unhex(x), unhex(x + b'0' * (len(x) % 2)), str(int(digits))]) + '\\n')\n";
    auto expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string const& text = inputs[i];
        std::string ours = strict(text) + ' ' + lenient(text) + ' ' +
                           std::to_string(int(is_hex(text.data(), text.data() + text.size())));
        EXPECT_EQ(ours, expected[i]) << "text '" << text << "'";
    }
}

// `digits` is the exact length of the text. The decoder is not told it, so the caller must supply
// that many characters; half as many bytes come out.
struct fixed_decoder {
    size_t digits;
    bool (*decode)(char const*, unsigned char*);
};

fixed_decoder const fixed_decoders[] = {{40, hex40_decode}, {64, hex64_decode}};

std::string random_digits(std::mt19937& rng, size_t n) {
    std::string const digits = "0123456789abcdefABCDEF";
    std::uniform_int_distribution<int> pick(0, int(digits.size()) - 1);
    std::string text;
    for (size_t i = 0; i < n; ++i) text += digits[pick(rng)];
    return text;
}

// Every byte value at every position of an otherwise valid name: the result
// must be the C library's isxdigit of that byte.
TEST(hex, fixed_length_decoders_reject_exactly_the_non_digits) {
    std::mt19937 rng(40);
    for (auto const& d : fixed_decoders) {
        for (size_t position = 0; position < d.digits; ++position) {
            for (int byte = 0; byte < 256; ++byte) {
                std::string text = random_digits(rng, d.digits);
                text[position] = static_cast<char>(byte);
                // Large enough for the longer form: 64 digits make 32 bytes, 40 digits make 20.
                unsigned char out[32];
                // isxdigit needs a value from 0 to 255, so it gets the int and not the char, which
                // may be negative. It may return any non-zero value for a digit, hence the
                // comparison with 0.
                EXPECT_EQ(d.decode(text.data(), out), std::isxdigit(byte) != 0)
                    << d.digits << " digits, byte " << byte << " at " << position;
            }
        }
    }
}

TEST(hex, fixed_length_decoders_match_python) {
    std::mt19937 rng(64);
    std::vector<std::string> inputs;
    // Alternates between the two lengths; the loop below picks the decoder by the length of each
    // text.
    for (int i = 0; i < 4000; ++i) inputs.push_back(random_digits(rng, i % 2 ? 40 : 64));
    std::string script = std::string(byte_frames::read_frames_py) +
                         "import binascii\n"
                         "sys.stdout.write(''.join(binascii.unhexlify(x).hex() + '\\n' for x in items))\n";
    auto expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        auto decode = inputs[i].size() == 40 ? hex40_decode : hex64_decode;
        // Goes through decoded_hex for its guard bytes, which show a write past the 20 or 32 bytes
        // of the result.
        std::string ours = decoded_hex([&](unsigned char* out) { return decode(inputs[i].data(), out); },
                                       inputs[i].size() / 2);
        EXPECT_EQ(ours, expected[i]) << "text " << inputs[i];
    }
}

}  // namespace
