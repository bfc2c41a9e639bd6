// Every single byte of every code page decoded through decode_text, against
// iconv. Our own rules are the only differences, and they are listed here.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "tandril/text/token/encoding/decode_text.h"
#include "tests/core/code_page_names.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/encoding/decoding_helpers.h"
#include "tests/tandril/text/token/encoding/encoding_test_helpers.h"

namespace {

constexpr char32_t replacement = 0xFFFD;
constexpr char32_t rejected = 0xFFFFFFFF;  // iconv had no character for the byte

// Where our decoding departs from iconv's, besides the rule that a byte
// iconv rejects decodes to U+FFFD.
struct difference {
    text_encoding code;
    unsigned char byte;
    char32_t cp;
};

constexpr difference differences[] = {
    // Windows 1252 keeps its five undefined bytes as the C1 controls, so they
    // survive a load and a save.
    {25, 0x81, 0x81}, {25, 0x8D, 0x8D}, {25, 0x8F, 0x8F}, {25, 0x90, 0x90}, {25, 0x9D, 0x9D},
    // The published Mac tables define no character for 0x7F.
    {17, 0x7F, replacement}, {18, 0x7F, replacement},
    // The published Mac Roman table has INCREMENT and the vendor's logo in
    // the private use area; glibc maps them to U+0394 and U+E01E.
    {18, 0xC6, 0x2206}, {18, 0xF0, 0xF8FF},
};

// One iconv run decodes all 256 bytes, each followed by a line break; -c
// drops rejected bytes, which leaves an empty piece. 0x0A goes last, alone.
std::array<char32_t, 256> iconv_decoding(char const* iconv_name) {
    std::string input;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\n') continue;
        input += static_cast<char>(byte);
        input += '\n';
    }
    input += '\n';
    std::string const out = test_support::run_command({"iconv", "-c", "-f", iconv_name, "-t", "UTF-32LE"}, input).out;
    std::u32string const units = encoding_test_helpers::from_utf32le(out);

    std::array<char32_t, 256> decoding;
    decoding.fill(rejected);
    size_t pos = 0;
    for (int byte = 0; byte < 256; ++byte) {
        if (byte == '\n') continue;
        size_t const newline = units.find(U'\n', pos);
        if (newline == std::u32string::npos) {
            ADD_FAILURE() << iconv_name << ": iconv output ends early at byte " << byte;
            return decoding;
        }
        if (newline - pos > 1) ADD_FAILURE() << iconv_name << ": byte " << byte << " gave several characters";
        if (newline - pos == 1) decoding[byte] = units[pos];
        pos = newline + 1;
    }
    decoding['\n'] = pos + 1 == units.size() ? units[pos] : rejected;
    return decoding;
}

class decode_single_bytes_test : public testing::TestWithParam<page_case> {};

TEST_P(decode_single_bytes_test, every_byte_decodes_like_iconv) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "iconv is not installed";
    page_case const& page = GetParam();
    std::array<char32_t, 256> expected = iconv_decoding(page.iconv_name);
    for (char32_t& cp : expected)
        if (cp == rejected) cp = replacement;
    for (difference const& d : differences)
        if (d.code == page.code) expected[d.byte] = d.cp;

    for (int byte = 0; byte < 256; ++byte) {
        decoding_helpers::decoded const got = decoding_helpers::decode_pieces(page.code, std::string(1, char(byte)));
        EXPECT_EQ(got.status, decode_ok);
        EXPECT_EQ(got.encoding, page.code);
        ASSERT_EQ(got.text.size(), 1u) << page.iconv_name << " byte " << byte;
        EXPECT_EQ(got.text[0], expected[byte]) << page.iconv_name << " byte " << std::hex << byte;
    }
}

INSTANTIATE_TEST_SUITE_P(all_pages, decode_single_bytes_test, testing::ValuesIn(pages),
                         [](testing::TestParamInfo<page_case> const& info) { return page_test_name(info.param); });

}  // namespace
