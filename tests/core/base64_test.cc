#include "core/base64.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

std::string encode(std::string const& bytes, bool standard) {
    std::string out(base64_encoded_size(bytes.size()) + 1, '#');
    base64_encode(bytes.data(), bytes.size(), out.data(), standard);
    EXPECT_EQ(out.back(), '\0');
    out.pop_back();
    return out;
}

// Decodes into a buffer with guard bytes behind the promised size, so writing
// past base64_decoded_size fails the test. Returns "-" on failure, else the
// bytes in hex (the form the oracle prints).
std::string decode_to_hex(std::string const& text, bool standard) {
    size_t size = base64_decoded_size(text.size());
    std::vector<unsigned char> out(size + 8, 0xA5);
    bool ok = base64_decode(text.data(), text.size(), out.data(), standard);
    for (size_t i = size; i < out.size(); ++i) EXPECT_EQ(out[i], 0xA5) << "wrote past the end for '" << text << "'";
    if (!ok) return "-";
    std::string hex;
    char pair[3];
    for (size_t i = 0; i < size; ++i) {
        std::snprintf(pair, sizeof pair, "%02x", out[i]);
        hex += pair;
    }
    return hex;
}

TEST(base64, known_values) {
    EXPECT_EQ(encode("abc", true), "YWJj");
    EXPECT_EQ(encode("ab", true), "YWI");
    EXPECT_EQ(encode("", true), "");
    EXPECT_EQ(encode("\xfb\xff", false), "-_8");
    EXPECT_EQ(encode("\xfb\xff", true), "+/8");
    EXPECT_EQ(decode_to_hex("YWI", true), "6162");
    EXPECT_EQ(decode_to_hex("YWI=", true), "-");
    EXPECT_EQ(decode_to_hex("-_8", true), "-");
    EXPECT_EQ(decode_to_hex("+/8", false), "-");
    EXPECT_EQ(decode_to_hex("-_8", false), "fbff");
    EXPECT_EQ(decode_to_hex("", true), "");
}

TEST(base64, lone_final_character_is_ignored) {
    EXPECT_EQ(base64_decoded_size(5), 3u);
    EXPECT_EQ(decode_to_hex("YWJjZ", true), "616263");
    EXPECT_EQ(decode_to_hex("YWJj=", true), "616263");
    EXPECT_EQ(decode_to_hex("Y", true), "");
}

// Both alphabets against Python's encoders with the padding stripped, and the
// decoder on the oracle's text giving the input back.
TEST(base64, encoding_matches_python) {
    std::mt19937 rng(64);
    auto inputs = byte_frames::random_byte_strings(rng, 3000, 100);
    std::string script = std::string(byte_frames::read_frames_py) +
                         "import base64\n"
                         "for x in items:\n"
                         "    sys.stdout.write(base64.b64encode(x).rstrip(b'=').decode() + ' ' +\n"
                         "                     base64.urlsafe_b64encode(x).rstrip(b'=').decode() + '\\n')\n";
    auto expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string standard = encode(inputs[i], true), url = encode(inputs[i], false);
        ASSERT_EQ(standard + ' ' + url, expected[i]) << "input " << i;
        EXPECT_EQ(standard.size(), base64_encoded_size(inputs[i].size()));
        std::vector<unsigned char> back(inputs[i].size() + 1);
        ASSERT_TRUE(base64_decode(url.data(), url.size(), back.data(), false));
        EXPECT_EQ(std::memcmp(back.data(), inputs[i].data(), inputs[i].size()), 0) << "input " << i;
    }
}

// Texts that are mostly valid with a sprinkling of characters from the other
// alphabet, padding and bytes outside any alphabet. The oracle is Python's
// validating decoder, with the two rules where ours is stricter or looser
// spelled out: '=' and the other alphabet's two characters are always faults,
// and a lone final character is dropped rather than an error.
TEST(base64, decoding_matches_python) {
    std::mt19937 rng(46);
    std::string const common = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string const odd = std::string("+/-_= .\n\x80\xff", 11) + '\0';
    std::uniform_int_distribution<int> length(0, 23), pick_common(0, int(common.size()) - 1),
        pick_odd(0, int(odd.size()) - 1), percent(0, 99);
    std::vector<std::string> inputs;  // first byte: 's' standard, 'u' URL-safe
    for (int i = 0; i < 4000; ++i) {
        std::string text(1, i % 2 ? 's' : 'u');
        for (int n = length(rng); n > 0; --n) text += percent(rng) < 4 ? odd[pick_odd(rng)] : common[pick_common(rng)];
        inputs.push_back(text);
    }
    std::string script = std::string(byte_frames::read_frames_py) +
                         "import base64, binascii\n"
                         "for x in items:\n"
                         "    own, other = (b'+/', b'-_') if x[:1] == b's' else (b'-_', b'+/')\n"
                         "    body = x[1:]\n"
                         "    if len(body) % 4 == 1:\n"
                         "        body = body[:-1]\n"
                         "    line = '-'\n"
                         "    if not any(c in b'=' + other for c in body):\n"
                         "        try:\n"
                         "            padded = body + b'=' * (-len(body) % 4)\n"
                         "            line = base64.b64decode(padded, altchars=own, validate=True).hex()\n"
                         "        except binascii.Error:\n"
                         "            pass\n"
                         "    sys.stdout.write(line + '\\n')\n";
    auto expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    ASSERT_EQ(expected.size(), inputs.size());
    int failures = 0;
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string text = inputs[i].substr(1);
        EXPECT_EQ(decode_to_hex(text, inputs[i][0] == 's'), expected[i]) << "text '" << text << "'";
        failures += expected[i] == "-";
    }
    // The generator must exercise both outcomes.
    EXPECT_GT(failures, 400);
    EXPECT_LT(failures, 3600);
}

}  // namespace
