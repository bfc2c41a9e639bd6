// The GB18030 codec against ICU's converter (uconv), which follows the 2005
// mapping: every two-byte code, every four-byte code below index 65536, the
// edges of the supplementary range and the encoding of every BMP character.

#include "tandril/text/token/encoding/gb18030.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "tests/tandril/text/token/encoding/decoding_helpers.h"
#include "tests/tandril/text/token/encoding/encoding_test_helpers.h"

namespace {

using encoding_test_helpers::from_utf32le;
using encoding_test_helpers::gb18030_four_byte_code;
using encoding_test_helpers::hex;
using encoding_test_helpers::to_utf32le;

// The codes to check, with the code point uconv decodes each to.
struct oracle_code {
    std::string bytes;
    char32_t cp;  // 0: uconv rejects the code
};

// One uconv run over all the codes, each followed by a line break; rejected
// codes are skipped and leave an empty line.
std::vector<oracle_code> uconv_decoding(std::vector<std::string> const& codes) {
    std::string input;
    for (std::string const& code : codes) input += code + "\n";
    std::u32string const out = from_utf32le(
        test_support::run_command({"uconv", "--from-callback", "skip", "-f", "gb18030", "-t", "utf-32le"}, input).out);
    std::vector<oracle_code> result;
    size_t pos = 0;
    for (std::string const& code : codes) {
        size_t const newline = out.find(U'\n', pos);
        if (newline == std::u32string::npos) {
            ADD_FAILURE() << "uconv output ends early";
            break;
        }
        if (newline - pos > 1) ADD_FAILURE() << "uconv gave several characters for one code";
        result.push_back({code, newline - pos == 1 ? out[pos] : 0});
        pos = newline + 1;
    }
    return result;
}

// Our decoding of one code: its code point, or 0 when it is invalid.
char32_t decode_one(std::string const& code) {
    char const* in = code.data();
    char32_t out[4];
    char32_t* o = out;
    ConversionResult const result = decode_gb18030(&in, code.data() + code.size(), &o, out + 4);
    if (result == sourceIllegal) return 0;
    EXPECT_EQ(result, conversionOK);
    EXPECT_EQ(o - out, 1);
    EXPECT_EQ(in, code.data() + code.size());
    return out[0];
}

void expect_decoding_like_uconv(std::vector<std::string> const& codes) {
    for (oracle_code const& expected : uconv_decoding(codes))
        ASSERT_EQ(decode_one(expected.bytes), expected.cp) << hex(expected.bytes);
}

bool have_uconv() { return test_support::have_program("uconv"); }

TEST(gb18030, every_two_byte_code_decodes_like_uconv) {
    if (!have_uconv()) GTEST_SKIP() << "uconv is not installed";
    std::vector<std::string> codes;
    for (int lead = 0x81; lead <= 0xFE; ++lead)
        for (int trail = 0x40; trail <= 0xFE; ++trail)
            if (trail != 0x7F) codes.push_back({char(lead), char(trail)});
    ASSERT_EQ(codes.size(), 23940u);
    expect_decoding_like_uconv(codes);
}

TEST(gb18030, every_four_byte_code_below_index_65536_decodes_like_uconv) {
    if (!have_uconv()) GTEST_SKIP() << "uconv is not installed";
    std::vector<std::string> codes;
    for (int32_t index = gb18030_four_byte_base; index < 65536; ++index) codes.push_back(gb18030_four_byte_code(index));
    expect_decoding_like_uconv(codes);
}

TEST(gb18030, supplementary_codes_decode_like_uconv) {
    if (!have_uconv()) GTEST_SKIP() << "uconv is not installed";
    std::vector<std::string> codes;
    // The last BMP-range index, both ends of the linear range and beyond it.
    for (int32_t index : {65535, 65536, 212939, 212940, 212941, 1261514, 1261515, 1261516, 1587599})
        codes.push_back(gb18030_four_byte_code(index));
    std::mt19937 rng(3);
    for (int i = 0; i < 3000; ++i) codes.push_back(gb18030_four_byte_code(212940 + int32_t(rng() % (1261516 - 212940))));
    expect_decoding_like_uconv(codes);
}

// Sequences that are not codes at all: bad second, third and fourth bytes.
// (ICU resynchronises after a bad byte in its own way, so it is no
// oracle for what follows.)
TEST(gb18030, malformed_sequences_are_invalid) {
    std::vector<std::string> codes;
    for (int second : {0x00, 0x2F, 0x3A, 0x3F, 0x7F, 0xFF}) codes.push_back({char(0x81), char(second)});
    for (int third : {0x30, 0x80, 0xFF}) codes.push_back({char(0x81), '0', char(third), '0'});
    for (int fourth : {0x2F, 0x3A, 0x81}) codes.push_back({char(0x81), '0', char(0x81), char(fourth)});
    codes.push_back("\xFF");
    for (std::string const& code : codes) {
        char const* in = code.data();
        char32_t out32[4];
        char32_t* o = out32;
        EXPECT_EQ(decode_gb18030(&in, code.data() + code.size(), &o, out32 + 4), sourceIllegal) << hex(code);
        EXPECT_EQ(in, code.data()) << "the input stays at the start of the bad sequence";
    }
}

// Every BMP character but the surrogates, and a sample above, encodes to
// the bytes uconv writes, and decodes back.
TEST(gb18030, every_bmp_character_encodes_like_uconv) {
    if (!have_uconv()) GTEST_SKIP() << "uconv is not installed";
    std::u32string characters;
    for (char32_t cp = 0x80; cp <= 0xFFFF; ++cp)
        if (cp < 0xD800 || cp > 0xDFFF) characters += cp;
    for (char32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu}) characters += cp;
    std::u32string with_breaks;
    for (char32_t cp : characters) with_breaks += std::u32string{cp, U'\n'};
    std::string const out = test_support::run_command({"uconv", "-f", "utf-32le", "-t", "gb18030"},
                                                      to_utf32le(with_breaks)).out;
    size_t pos = 0;
    for (char32_t cp : characters) {
        size_t const newline = out.find('\n', pos);
        ASSERT_NE(newline, std::string::npos);
        std::string const expected = out.substr(pos, newline - pos);
        pos = newline + 1;

        uint8_t bytes[4];
        bool error = false;
        int const n = encode_gb18030_char(cp, bytes, &error);
        ASSERT_FALSE(error) << std::hex << uint32_t(cp);
        ASSERT_EQ(hex(std::string(bytes, bytes + n)), hex(expected)) << std::hex << uint32_t(cp);
        ASSERT_EQ(decode_one(expected), cp) << std::hex << uint32_t(cp);
    }
}

TEST(gb18030, characters_it_cannot_encode) {
    for (char32_t cp : {0xD800u, 0xDBFFu, 0xDC00u, 0xDFFFu, 0x110000u, 0xFFFFFFFFu}) {
        uint8_t bytes[4];
        bool error = false;
        EXPECT_EQ(encode_gb18030_char(cp, bytes, &error), 0) << std::hex << uint32_t(cp);
        EXPECT_TRUE(error);
        EXPECT_EQ(gb18030_code_point_to_index(cp), -1);
    }
    std::u32string const text = U"ab\xD800" "c";
    char32_t const* in = text.data();
    uint8_t out[16];
    uint8_t* o = out;
    EXPECT_EQ(encode_gb18030(&in, text.data() + text.size(), &o, out + 16), sourceIllegal);
    EXPECT_EQ(in, text.data() + 2);
    EXPECT_EQ(o, out + 2);
}

// Where we depart from ICU: a lone 0x80, which ICU rejects, decodes to
// U+20A0. Beside it the examples that tell the 2005 mapping apart.
TEST(gb18030, the_lone_0x80_and_the_2005_mapping) {
    EXPECT_EQ(decode_one("\x80"), 0x20A0u);
    EXPECT_EQ(decode_one("\xA6\xD9"), 0xE78Du);
    EXPECT_EQ(decode_one("\xA8\xBC"), 0x1E3Fu);
    EXPECT_EQ(decode_one("\x81\x35\xF4\x37"), 0xE7C7u);
    EXPECT_EQ(decode_one("\x81\x30\x81\x30"), 0x80u);
    EXPECT_EQ(decode_one("\x90\x30\x81\x30"), 0x10000u);
    EXPECT_EQ(decode_one("\xFF"), 0u);
    EXPECT_EQ(gb18030_code_point_to_index(0x80), gb18030_four_byte_base);
}

TEST(gb18030, a_full_output_or_input_stops_at_the_start_of_a_sequence) {
    std::string const bytes = "a\x81\x30\x81\x30\xA6\xD9";
    char const* in = bytes.data();
    char32_t out[2];
    char32_t* o = out;
    EXPECT_EQ(decode_gb18030(&in, bytes.data() + bytes.size(), &o, out + 2), targetExhausted);
    EXPECT_EQ(in, bytes.data() + 5);
    EXPECT_EQ(std::u32string(out, o), U"a\u0080");

    in = bytes.data();
    o = out;
    EXPECT_EQ(decode_gb18030(&in, bytes.data() + 3, &o, out + 2), sourceExhausted);
    EXPECT_EQ(in, bytes.data() + 1);
    EXPECT_EQ(o, out + 1);

    std::u32string const text = U"a\u4E2D";
    char32_t const* text_in = text.data();
    uint8_t encoded[2];
    uint8_t* e = encoded;
    EXPECT_EQ(encode_gb18030(&text_in, text.data() + text.size(), &e, encoded + 2), targetExhausted);
    EXPECT_EQ(text_in, text.data() + 1);
    EXPECT_EQ(e, encoded + 1);
}

// Through decode_text: a bad byte becomes "?" and decoding goes on with the
// next byte; an unfinished code at the end of the stream is "?" too.
TEST(gb18030, decode_text_replaces_bad_bytes_and_resumes) {
    auto const got = decoding_helpers::decode_pieces(33, "\xFF" "a\x81\x7F" "b\x81\x30");
    EXPECT_EQ(got.text, U"?a?\x7F" "b?0");
    EXPECT_EQ(got.status, decode_ok);
}

}  // namespace
