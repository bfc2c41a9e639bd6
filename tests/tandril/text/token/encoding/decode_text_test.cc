// decode_text per encoding family: UTF-8 and UTF-16 against Python's codecs,
// the stray-surrogate rules, the hexadecimal dump and output limits.

#include "tandril/text/token/encoding/decode_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "tests/tandril/text/token/encoding/decoding_helpers.h"
#include "tests/tandril/text/token/encoding/encoding_test_helpers.h"

namespace {

using decoding_helpers::decode_pieces;
using decoding_helpers::describe;
using encoding_test_helpers::from_utf32le;
using namespace std::string_literals;

// Bytes that mix well-formed UTF-8 of every length with stray bytes, cut
// sequences, overlong forms and surrogates, and ASCII runs longer than the
// decoder's widest step.
std::string mixed_utf8(std::mt19937& rng, size_t n) {
    static char const* const pieces[] = {
        "a", "Z", "\n", "    return value(index, 1);\n", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF", "\x80", "\xBF", "\xC0\x80",
        "\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xED\xA0\x80", "\xED\xBF\xBF", "\xF5\x80\x80\x80", "\xFF", "\xE0\x80\x80",
        "\xED\xA0",
    };
    std::string out;
    while (out.size() < n) out += pieces[rng() % std::size(pieces)];
    return out;
}

// Python decodes with "?" for a byte that starts no sequence and goes on at
// the next byte; lenient mode also turns an encoded surrogate into U+FFFD.
std::u32string python_utf8(std::string const& bytes, bool lenient) {
    return from_utf32le(test_support::run_python(
        "import codecs, sys\n"
        "lenient = sys.argv[1] == '1'\n"
        "def handler(e):\n"
        "    b = e.object[e.start:e.start + 3]\n"
        "    if lenient and len(b) == 3 and b[0] == 0xED and 0xA0 <= b[1] <= 0xBF and 0x80 <= b[2] <= 0xBF:\n"
        "        return ('\\ufffd', e.start + 3)\n"
        "    return ('?', e.start + 1)\n"
        "codecs.register_error('one_byte', handler)\n"
        "data = sys.stdin.buffer.read()\n"
        "sys.stdout.buffer.write(data.decode('utf-8', 'one_byte').encode('utf-32-le'))\n",
        bytes, {lenient ? "1" : "0"}));
}

TEST(decode_text, utf8_like_python_strict_and_lenient) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(11);
    for (int round = 0; round < 3; ++round) {
        std::string const bytes = mixed_utf8(rng, 3000);
        for (bool lenient : {false, true}) {
            auto const got = decode_pieces(38, bytes, {}, 0, lenient);
            EXPECT_EQ(describe(got.text), describe(python_utf8(bytes, lenient))) << "lenient " << lenient;
            EXPECT_EQ(got.status, decode_ok);
        }
    }
}

// Python's UTF-16 decoder with U+FFFD for each unpaired surrogate unit.
std::u32string python_utf16(std::string const& bytes, bool big_endian) {
    return from_utf32le(test_support::run_python(
        "import codecs, sys\n"
        "codecs.register_error('unit', lambda e: ('\\ufffd', e.start + 2))\n"
        "data = sys.stdin.buffer.read()\n"
        "sys.stdout.buffer.write(data.decode(sys.argv[1], 'unit').encode('utf-32-le'))\n",
        bytes, {big_endian ? "utf-16-be" : "utf-16-le"}));
}

std::string random_utf16_units(std::mt19937& rng, size_t units, bool big_endian) {
    static uint16_t const kinds[] = {0x0041, 0x00E9, 0x4E2D, 0xFFFF, 0xD83D, 0xDE00, 0xDBFF, 0xDC00, 0x000A, 0xE000};
    std::string out;
    for (size_t i = 0; i < units; ++i) {
        uint16_t const unit = kinds[rng() % std::size(kinds)];
        char const high = char(unit >> 8), low = char(unit);
        out += big_endian ? std::string{high, low} : std::string{low, high};
    }
    return out;
}

// The unit after an unpaired high surrogate is decoded on its own, and a
// lone low surrogate is U+FFFD: the same answer Python gives.
TEST(decode_text, utf16_with_stray_surrogates_like_python) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(5);
    for (int round = 0; round < 3; ++round) {
        for (bool big_endian : {false, true}) {
            std::string const bytes = random_utf16_units(rng, 2000, big_endian);
            auto const got = decode_pieces(big_endian ? 34 : 36, bytes);
            EXPECT_EQ(describe(got.text), describe(python_utf16(bytes, big_endian))) << "big endian " << big_endian;
        }
    }
}

TEST(decode_text, utf16_stray_surrogates) {
    struct utf16_case {
        std::string bytes;  // little-endian
        std::u32string text;
    } const cases[] = {
        {"\x3D\xD8" "A\0"s, U"\uFFFD" "A"},                   // high, then not a low one
        {"\x00\xDE" "A\0"s, U"\uFFFD" "A"},                   // lone low
        {"\x3D\xD8\x3D\xD8\x00\xDE"s, U"\uFFFD\U0001F600"},   // high, high, low
        {"A\0\x3D\xD8"s, U"A\uFFFD"},                         // high at the end of the stream
        {"\x3D\xD8\x00\xDE\x00\xDE"s, U"\U0001F600\uFFFD"},   // pair, then lone low
    };
    for (utf16_case const& c : cases) EXPECT_EQ(describe(decode_pieces(36, c.bytes).text), describe(c.text));
}

TEST(decode_text, utf16_of_odd_length_ends_with_a_question_mark) {
    auto const odd = decode_pieces(36, "a\0b"s);
    EXPECT_EQ(odd.text, U"a?");
    EXPECT_EQ(odd.status, decode_odd_byte);
    auto const odd_after_high = decode_pieces(34, "\0a\xD8\x3D" "b"s);
    EXPECT_EQ(odd_after_high.text, U"a\uFFFD?");
    EXPECT_EQ(odd_after_high.status, decode_odd_byte);
    // Not the last piece: the odd byte waits for the next one.
    auto const split = decode_pieces(36, "a\0b\0"s, {3});
    EXPECT_EQ(split.text, U"ab");
    EXPECT_EQ(split.status, decode_ok);
}

TEST(decode_text, a_sequence_split_between_pieces_is_one_character) {
    EXPECT_EQ(decode_pieces(38, "\xF0\x9F\x98\x80", {1}).text, U"\U0001F600");
    EXPECT_EQ(decode_pieces(38, "\xF0\x9F\x98\x80", {3}).text, U"\U0001F600");
    EXPECT_EQ(decode_pieces(36, "\x3D\xD8\x00\xDE"s, {2}).text, U"\U0001F600");
    EXPECT_EQ(decode_pieces(36, "\x3D\xD8\x00\xDE"s, {3}).text, U"\U0001F600");
    EXPECT_EQ(decode_pieces(34, "\xD8\x3D\xDE\x00"s, {2}).text, U"\U0001F600");
    EXPECT_EQ(decode_pieces(33, "\x81\x30\x81\x30", {3}).text, U"\u0080");
}

// An unfinished UTF-8 sequence at the end of the stream is one "?" a byte.
TEST(decode_text, utf8_unfinished_at_the_end) {
    EXPECT_EQ(decode_pieces(38, "a\xE2\x82").text, U"a??");
    EXPECT_EQ(decode_pieces(39, "a\xF0\x9F\x98").text, U"a???");
}

TEST(decode_text, hexadecimal_lines_and_the_final_short_line) {
    std::string bytes;
    for (int i = 0; i < 18; ++i) bytes += char(i);
    text_encoding encoding = 32;
    std::u32string out(100, U'\0');
    char const* in = bytes.data();
    char32_t* o = out.data();
    EXPECT_EQ(decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, out.size(), false), decode_ok);
    EXPECT_EQ(std::u32string(out.data(), o), U"0001 0203 0405 0607 0809 0a0b 0c0d 0e0f\n");
    EXPECT_EQ(in, bytes.data() + 16) << "the short line waits for the final call";
    o = out.data();
    EXPECT_EQ(decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, out.size(), true), decode_ok);
    EXPECT_EQ(std::u32string(out.data(), o), U"1011 ");
    EXPECT_EQ(in, bytes.data() + bytes.size());

    EXPECT_EQ(decode_pieces(32, "\xAB\xCD\xEF").text, U"abcd ef");
    EXPECT_EQ(decode_pieces(32, "").text, U"");
}

// A hexadecimal line is written only when all its 40 characters fit, and
// the last short line only when all of it fits.
TEST(decode_text, hexadecimal_respects_the_output_capacity) {
    std::string const bytes(20, '\x11');
    text_encoding encoding = 32;
    std::u32string out(64, U'\0');
    char const* in = bytes.data();
    char32_t* o = out.data();
    // One place short of a line is no line, even on the final call.
    decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, 39, true);
    EXPECT_EQ(in, bytes.data());
    EXPECT_EQ(o, out.data());
    // Four bytes take ten places.
    in = bytes.data() + 16;
    decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, 9, true);
    EXPECT_EQ(in, bytes.data() + 16);
    decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, 10, true);
    EXPECT_EQ(in, bytes.data() + bytes.size());
    EXPECT_EQ(std::u32string(out.data(), o), U"1111 1111 ");
    in = bytes.data();
    o = out.data();
    o = out.data();
    decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, 40, false);
    EXPECT_EQ(in, bytes.data() + 16);
    EXPECT_EQ(o - out.data(), 40);
}

// However little room each final call has, as long as a line fits, the dump
// is the one a single call with room for all of it writes.
TEST(decode_text, hexadecimal_in_small_final_calls_keeps_its_lines) {
    for (size_t const size : {48u, 47u, 33u, 15u, 1u}) {
        std::string bytes;
        for (size_t i = 0; i < size; ++i) bytes += char(i);
        std::u32string whole(4 * size + 8, U'\0');
        char const* in = bytes.data();
        char32_t* o = whole.data();
        text_encoding encoding = 32;
        decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, whole.size(), true);
        whole.resize(size_t(o - whole.data()));
        for (size_t const room : {40u, 45u, 41u, 79u}) {
            SCOPED_TRACE(std::to_string(size) + " bytes, room " + std::to_string(room));
            std::u32string text;
            in = bytes.data();
            for (int call = 0; in != bytes.data() + bytes.size(); ++call) {
                ASSERT_LT(call, 100) << "no progress";
                std::u32string out(room, U'\0');
                o = out.data();
                decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, room, true);
                text.append(out.data(), o);
            }
            EXPECT_TRUE(text == whole);
        }
    }
    std::string bytes;
    for (int i = 0; i < 48; ++i) bytes += char(i);
    EXPECT_EQ(decode_pieces(32, bytes).text, U"0001 0203 0405 0607 0809 0a0b 0c0d 0e0f\n"
                                             U"1011 1213 1415 1617 1819 1a1b 1c1d 1e1f\n"
                                             U"2021 2223 2425 2627 2829 2a2b 2c2d 2e2f\n");
}

// With less room than one code point a byte, decoding stops early and
// leaves the rest for the next call instead of writing past the output.
TEST(decode_text, a_small_output_leaves_the_rest_of_the_input) {
    for (text_encoding code : {0, 1, 18, 25, 33, 36, 38}) {
        std::string const bytes(100, 'a');
        text_encoding encoding = code;
        std::u32string out(30, U'\0');
        char const* in = bytes.data();
        char32_t* o = out.data();
        decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, out.size(), true);
        EXPECT_LE(o - out.data(), 30) << code;
        EXPECT_LE(in, bytes.data() + 30) << code;
        EXPECT_GT(in, bytes.data()) << code;
    }
}

TEST(decode_text, codes_it_does_not_know_write_nothing) {
    for (text_encoding code : {40, 100, -1}) {
        std::string const bytes = "abc";
        text_encoding encoding = code;
        char32_t out[8];
        char const* in = bytes.data();
        char32_t* o = out;
        EXPECT_EQ(decode_text(&encoding, 0, true, &in, bytes.data() + 3, &o, 8, true), decode_ok);
        EXPECT_EQ(o, out);
        EXPECT_EQ(in, bytes.data());
    }
}

}  // namespace

namespace {

// One code point a byte is all any encoding but "Hexadecimal" needs: an
// output of exactly that size (checked by the address sanitizer) holds the
// whole text, with the same result as a roomy one.
TEST(decode_text, an_output_of_one_code_point_a_byte_is_enough) {
    std::mt19937 rng(21);
    for (text_encoding code = 0; code < text_encoding_count; ++code) {
        if (code == encoding_hexadecimal) continue;
        for (int round = 0; round < 20; ++round) {
            std::string bytes = mixed_utf8(rng, 1 + rng() % 100);
            bytes.resize(1 + rng() % bytes.size());
            std::vector<char32_t> out(bytes.size());
            text_encoding encoding = code;
            char const* in = bytes.data();
            char32_t* o = out.data();
            decode_text(&encoding, 0, true, &in, bytes.data() + bytes.size(), &o, out.size(), true);
            EXPECT_EQ(in, bytes.data() + bytes.size()) << "code " << code;
            EXPECT_EQ(describe(std::u32string(out.data(), o)), describe(decode_pieces(code, bytes).text))
                << "code " << code;
        }
    }
}

}  // namespace
