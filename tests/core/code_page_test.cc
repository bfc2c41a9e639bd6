// The code page tables checked byte by byte against iconv, and the reverse
// lookup checked as the inverse of the decoding for every BMP code point.

#include "core/code_page.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "core/string_buffer.h"
#include "core/text_encoding.h"
#include "tests/core/code_page_names.h"
#include "tests/support/oracle.h"

namespace {

constexpr char replacement_utf8[] = "\xEF\xBF\xBD";

// The only places where we decode a byte differently from iconv, besides
// the general rule that a byte iconv rejects decodes to U+FFFD.
struct known_difference {
    text_encoding code;
    unsigned char byte;
    char const* utf8;  // null: take the byte from Python's codec `python_codec`
    char const* python_codec;
};

constexpr known_difference known_differences[] = {
    // Windows 1252 keeps its undefined bytes as C1 controls.
    {25, 0x81, "\xC2\x81", nullptr},
    {25, 0x8D, "\xC2\x8D", nullptr},
    {25, 0x8F, "\xC2\x8F", nullptr},
    {25, 0x90, "\xC2\x90", nullptr},
    {25, 0x9D, "\xC2\x9D", nullptr},
    // The Mac tables define no character for DEL.
    {17, 0x7F, replacement_utf8, nullptr},
    {18, 0x7F, replacement_utf8, nullptr},
    // glibc departs from the published Mac Roman table here (U+0394 for
    // INCREMENT, U+E01E for the private-use logo); Python follows it.
    {18, 0xC6, nullptr, "mac_roman"},
    {18, 0xF0, nullptr, "mac_roman"},
};

using byte_decoding = std::array<std::string, 256>;  // UTF-8 of each byte

// Decodes every byte with one iconv run: each byte is followed by a newline,
// and -c drops the bytes iconv rejects, which leaves an empty piece. The
// byte 0x0A goes last without a separator.
byte_decoding iconv_decoding(char const* iconv_name) {
    std::string input;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\n') continue;
        input += static_cast<char>(byte);
        input += '\n';
    }
    input += '\n';
    std::string const out = test_support::run_command({"iconv", "-c", "-f", iconv_name, "-t", "UTF-8"}, input).out;

    byte_decoding decoding;
    size_t pos = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\n') continue;
        size_t const newline = out.find('\n', pos);
        if (newline == std::string::npos) {
            ADD_FAILURE() << iconv_name << ": iconv output ends early at byte " << byte;
            return decoding;
        }
        decoding[byte] = out.substr(pos, newline - pos);
        pos = newline + 1;
    }
    decoding['\n'] = out.substr(pos);
    return decoding;
}

std::string python_decode_byte(char const* codec, unsigned char byte) {
    return test_support::run_python(
        "import sys; sys.stdout.buffer.write(bytes([int(sys.argv[1])]).decode(sys.argv[2]).encode('utf-8'))", {},
        {std::to_string(byte), codec});
}

// What each byte of a page must decode to: iconv's answer with our rules.
byte_decoding const& expected_decoding(page_case const& page) {
    static std::map<text_encoding, byte_decoding> cache;
    auto found = cache.find(page.code);
    if (found != cache.end()) return found->second;

    byte_decoding decoding = iconv_decoding(page.iconv_name);
    for (auto& utf8 : decoding)
        if (utf8.empty()) utf8 = replacement_utf8;
    for (auto const& difference : known_differences) {
        if (difference.code != page.code) continue;
        decoding[difference.byte] = difference.utf8 != nullptr
                                        ? std::string(difference.utf8)
                                        : python_decode_byte(difference.python_codec, difference.byte);
    }
    return cache.emplace(page.code, decoding).first->second;
}

char32_t decode_one_utf8(std::string const& utf8) {
    auto const* b = reinterpret_cast<unsigned char const*>(utf8.data());
    switch (utf8.size()) {
        case 1: return b[0];
        case 2: return (b[0] & 0x1Fu) << 6 | (b[1] & 0x3Fu);
        case 3: return (b[0] & 0x0Fu) << 12 | (b[1] & 0x3Fu) << 6 | (b[2] & 0x3Fu);
        default: ADD_FAILURE() << "not one BMP character: " << utf8.size() << " bytes"; return 0;
    }
}

std::string decode(char const* first, char const* last, text_encoding code) {
    string_buffer out;
    EXPECT_TRUE(convert_to_utf8(first, last, code, &out));
    return out.str();
}

class code_page_test : public testing::TestWithParam<page_case> {};

TEST_P(code_page_test, every_byte_decodes_like_iconv) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "iconv is not installed";
    page_case const& page = GetParam();
    byte_decoding const& expected = expected_decoding(page);

    std::string all_bytes;
    std::string expected_all;
    for (int byte = 0; byte < 256; ++byte) {
        char const c = static_cast<char>(byte);
        EXPECT_EQ(decode(&c, &c + 1, page.code), expected[byte]) << page.iconv_name << " byte " << byte;
        all_bytes += c;
        expected_all += expected[byte];
    }
    // All bytes at once, from an odd address, give the same text.
    std::string shifted = "x" + all_bytes + all_bytes;
    EXPECT_EQ(decode(shifted.data() + 1, shifted.data() + shifted.size(), page.code), expected_all + expected_all);
}

TEST_P(code_page_test, table_shape) {
    page_case const& page = GetParam();
    code_page const* table = code_page_of(page.code);
    ASSERT_NE(table, nullptr);
    bool const full_table = page.code == 17 || page.code == 18;
    EXPECT_EQ(table->high_half_only, !full_table);
    EXPECT_EQ(table->to_unicode.size(), full_table ? 256u : 128u);
    EXPECT_TRUE(std::is_sorted(table->from_unicode.begin(), table->from_unicode.end()));
}

// The reverse lookup must be the inverse of the expected decoding: every
// decoded code point back to its lowest byte, nothing else (above all not
// U+FFFD, which stands for undefined bytes).
TEST_P(code_page_test, reverse_lookup_inverts_the_decoding) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "iconv is not installed";
    page_case const& page = GetParam();
    byte_decoding const& expected = expected_decoding(page);
    code_page const* table = code_page_of(page.code);
    ASSERT_NE(table, nullptr);

    std::map<char32_t, int> lowest_byte;
    for (int byte = 255; byte >= 0; --byte)
        if (expected[byte] != replacement_utf8) lowest_byte[decode_one_utf8(expected[byte])] = byte;
    ASSERT_FALSE(lowest_byte.contains(0xFFFD));

    std::vector<char32_t> code_points;
    for (char32_t cp = 0; cp <= 0xFFFF; ++cp) code_points.push_back(cp);
    for (char32_t cp : {0x10000u, 0x1F600u, 0x10FFFFu, 0x110000u, 0x1000000u, 0xFFFFFFFFu})
        code_points.push_back(cp);

    for (char32_t cp : code_points) {
        auto found = lowest_byte.find(cp);
        uint32_t const want = found == lowest_byte.end() ? 0 : cp << 8 | found->second;
        ASSERT_EQ(code_page_to_byte(*table, cp), want) << page.iconv_name << " U+" << std::hex << uint32_t(cp);
        ASSERT_EQ(can_encode(page.code, cp), found != lowest_byte.end())
            << page.iconv_name << " U+" << std::hex << uint32_t(cp);
    }
}

INSTANTIATE_TEST_SUITE_P(all_pages, code_page_test, testing::ValuesIn(pages),
                         [](testing::TestParamInfo<page_case> const& info) { return page_test_name(info.param); });

TEST(code_page, only_codes_1_to_31_have_a_table) {
    for (text_encoding code : {-1, 0, 32, 33, 38, 39, 40, 1000}) EXPECT_EQ(code_page_of(code), nullptr) << code;
    for (text_encoding code = 1; code <= 31; ++code) EXPECT_NE(code_page_of(code), nullptr) << code;
}

TEST(code_page, everyday_characters) {
    struct encode_case {
        text_encoding code;
        char32_t cp;
        uint32_t entry;
    };
    encode_case const cases[] = {
        {1, 0xE9, 0xE9E9},         // é is the same byte in Latin-1
        {1, 0x20AC, 0},            // no euro sign in Latin-1
        {13, 0x20AC, 0x20ACA4},    // ... but in Latin-9
        {13, 0xA4, 0},             // which gave up the currency sign for it
        {25, 0x20AC, 0x20AC80},    // Windows 1252
        {25, 0x81, 0x8181},        // a kept C1 control
        {23, 0x81, 0},             // undefined in Windows 1250
        {15, 0x0416, 0x0416F6},    // Ж in KOI8-R
        {18, 0x7F, 0},             // DEL has no Mac byte
        {18, 'A', 0x4141},         // full tables look ASCII up too
        {19, 0x2554, 0x2554C9},    // a box corner in CP 437
    };
    for (auto const& c : cases) {
        EXPECT_EQ(code_page_to_byte(*code_page_of(c.code), c.cp), c.entry) << c.code << " U+" << std::hex << uint32_t(c.cp);
        EXPECT_EQ(can_encode(c.code, c.cp), c.entry != 0) << c.code << " U+" << std::hex << uint32_t(c.cp);
    }
}

TEST(code_page, nul_and_replacement_character) {
    for (text_encoding code = 1; code <= 31; ++code) {
        EXPECT_TRUE(can_encode(code, 0)) << code;
        EXPECT_FALSE(can_encode(code, 0xFFFD)) << code;
        EXPECT_EQ(code_page_to_byte(*code_page_of(code), 0xFFFD), 0u) << code;
    }
}

TEST(code_page, decoding_examples) {
    struct decode_case {
        text_encoding code;
        char byte;
        std::string utf8;
    };
    decode_case const cases[] = {
        {25, '\x80', "\xE2\x82\xAC"},  // Windows 1252: euro sign
        {25, '\x81', "\xC2\x81"},      // kept as a C1 control
        {23, '\x81', replacement_utf8},
        {3, '\xA5', replacement_utf8},
        {18, '\x7F', replacement_utf8},
        {18, '\0', std::string(1, '\0')},
    };
    for (auto const& c : cases)
        EXPECT_EQ(decode(&c.byte, &c.byte + 1, c.code), c.utf8) << c.code << " byte " << int(uint8_t(c.byte));
}

TEST(code_page, decoding_overwrites_the_buffer) {
    string_buffer out;
    out = substring("stale");
    char const bytes[] = "ab\xE9";
    EXPECT_TRUE(convert_to_utf8(bytes, bytes + 3, 1, &out));
    EXPECT_EQ(out.str(), "ab\xC3\xA9");
    EXPECT_TRUE(convert_to_utf8(bytes, bytes, 1, &out));
    EXPECT_EQ(out.length, 0u);
}

}  // namespace
