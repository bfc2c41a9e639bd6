// Decoding then encoding gives back the same bytes for every encoding, on
// text valid in it with LF and with CRLF line endings; and the encoder's own
// rules for what it cannot write and for short output.

#include "tandril/text/token/encoding/encode_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/line_ending.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/encoding/decoding_helpers.h"
#include "tests/tandril/text/token/encoding/encoding_test_helpers.h"

namespace {

using decoding_helpers::decode_pieces;
using encoding_test_helpers::hex;
using encoding_test_helpers::load;
using encoding_test_helpers::python_encode;
using encoding_test_helpers::random_unicode_lines;
using encoding_test_helpers::valid_bytes;

// Text → bytes as a save makes them: LF replaced by the line ending, then
// encoded into small output blocks.
std::string save(text_encoding code, std::u32string const& text, line_ending ending, std::mt19937& rng) {
    std::u32string expanded;
    for (char32_t c : text) {
        if (c == U'\n')
            expanded += u32_line_ending_characters(ending).str();
        else
            expanded += c;
    }
    std::string bytes;
    if (char const* mark = encoding_bom(code)) bytes.assign(mark, size_t(encoding_bom_size(code)));
    char32_t const* in = expanded.data();
    char32_t const* const end = expanded.data() + expanded.size();
    while (in != end) {
        uint8_t block[64];
        char32_t const* const before = in;
        size_t const written = encode_text(code, &in, end, block, 4 + rng() % 61);
        if (written == 0 && in == before) {
            ADD_FAILURE() << "code " << code << ": the encoder made no progress";
            break;
        }
        bytes.append(reinterpret_cast<char const*>(block), written);
    }
    return bytes;
}

TEST(encode_text, decoding_then_encoding_gives_back_the_bytes) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(77);
    for (text_encoding code = 1; code < text_encoding_count; ++code) {
        for (line_ending ending : {line_ending::LF, line_ending::CRLF}) {
            std::string const bytes = valid_bytes(rng, code, 30, ending);
            std::u32string const text = load(code, bytes, rng, 300);
            ASSERT_EQ(hex(save(code, text, ending, rng)), hex(bytes)) << "code " << code << " " << ending;
        }
    }
}

// The Unicode encodings decode to exactly the characters Python encoded.
TEST(encode_text, unicode_encodings_decode_to_the_characters_written) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(12);
    std::u32string const text = random_unicode_lines(rng, 30, line_ending::LF);
    struct codec_case {
        text_encoding code;
        char const* codec;
    } const codecs[] = {{33, "gb18030"}, {34, "utf-16-be"}, {36, "utf-16-le"}, {38, "utf-8"}};
    for (codec_case const& c : codecs) {
        // Python's GB18030 is the 2000 mapping, which exchanges the codes of
        // two characters; those are left out.
        std::u32string filtered;
        for (char32_t cp : text)
            if (c.code != 33 || (cp != 0x1E3F && cp != 0xE7C7)) filtered += cp;
        std::string const bytes = python_encode(filtered, c.codec);
        EXPECT_EQ(decode_pieces(c.code, bytes).text, filtered) << c.codec;
        EXPECT_EQ(hex(save(c.code, filtered, line_ending::LF, rng)), hex(bytes)) << c.codec;
    }
}

std::string encode_all(text_encoding code, std::u32string const& text, size_t capacity = 64) {
    char32_t const* in = text.data();
    uint8_t out[64];
    size_t const n = encode_text(code, &in, text.data() + text.size(), out, capacity);
    return std::string(reinterpret_cast<char const*>(out), n);
}

TEST(encode_text, utf16_surrogate_pairs_and_room) {
    EXPECT_EQ(hex(encode_all(36, U"\U0001F600")), "3DD800DE");
    EXPECT_EQ(hex(encode_all(34, U"\U0001F600")), "D83DDE00");
    EXPECT_EQ(hex(encode_all(35, U"a")), "0061") << "no byte order mark";
    // Fewer than 4 bytes of room write nothing, even for a 2-byte unit.
    EXPECT_EQ(encode_all(36, U"a", 3), "");
    EXPECT_EQ(hex(encode_all(36, U"abc", 5)), "6100");
    // Values that are not characters are written as U+FFFD.
    EXPECT_EQ(hex(encode_all(36, U"\xD800")), "FDFF");
}

TEST(encode_text, code_pages_write_byte_0_for_characters_they_lack) {
    EXPECT_EQ(hex(encode_all(1, U"a\u00E9\u20AC")), "61E900");
    EXPECT_EQ(hex(encode_all(13, U"\u20AC")), "A4");
    EXPECT_EQ(hex(encode_all(25, U"\u20AC\u0081")), "8081");
    EXPECT_EQ(hex(encode_all(18, U"\u007F" "a")), "0061");
    EXPECT_EQ(hex(encode_all(18, U"\u00C4")), "80");
    EXPECT_EQ(hex(encode_all(5, U"\U0001F600")), "00");
    EXPECT_EQ(hex(encode_all(1, U"abc", 2)), "6162");
}

TEST(encode_text, utf8_is_lenient_and_stops_before_a_character_that_does_not_fit) {
    EXPECT_EQ(hex(encode_all(38, U"a\xD800")), "61EFBFBD");
    EXPECT_EQ(hex(encode_all(39, U"\u00E9")), "C3A9") << "no byte order mark";
    std::u32string const text = U"a\u20AC";
    char32_t const* in = text.data();
    uint8_t out[3];
    EXPECT_EQ(encode_text(38, &in, text.data() + 2, out, 3), 1u);
    EXPECT_EQ(in, text.data() + 1);
}

TEST(encode_text, gb18030_stops_at_a_character_it_cannot_write) {
    std::u32string const text = U"a\u4E2D\xDC00" "b";
    char32_t const* in = text.data();
    uint8_t out[16];
    size_t const n = encode_text(33, &in, text.data() + text.size(), out, 16);
    EXPECT_EQ(hex(std::string(reinterpret_cast<char const*>(out), n)), "61D6D0");
    EXPECT_EQ(in, text.data() + 2);
}

// The dump's blanks and line breaks lie between digit pairs; each byte is
// the next two digits.
TEST(encode_text, hexadecimal_pairs_digits_across_blanks_and_breaks) {
    EXPECT_EQ(hex(encode_all(32, U"0001 0203 0405 0607 0809 0a0b 0c0d 0e0f\n1011 ")),
              "000102030405060708090A0B0C0D0E0F1011");
    EXPECT_EQ(hex(encode_all(32, U"ff\r\n0 1")), "FF01");
    EXPECT_EQ(hex(encode_all(32, U"abcd", 1)), "AB");
    // Letters beyond f are no digits; upper-case digits are, as saving reads them.
    EXPECT_EQ(hex(encode_all(32, U"zz1g2G")), "12");
    EXPECT_EQ(hex(encode_all(32, U"Ab c0\nFE")), "ABC0FE");
    // A digit without its pair waits for more text.
    std::u32string const text = U"ab c";
    char32_t const* in = text.data();
    uint8_t out[4];
    EXPECT_EQ(encode_text(32, &in, text.data() + text.size(), out, 4), 1u);
    EXPECT_EQ(in, text.data() + 3);
}

TEST(encode_text, codes_without_an_encoder_write_nothing) {
    for (text_encoding code : {0, 40, -1}) {
        std::u32string const text = U"abc";
        char32_t const* in = text.data();
        uint8_t out[8];
        EXPECT_EQ(encode_text(code, &in, text.data() + 3, out, 8), 0u) << code;
        EXPECT_EQ(in, text.data()) << code;
    }
}

}  // namespace
