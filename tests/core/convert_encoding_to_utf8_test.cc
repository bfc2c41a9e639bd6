// Whole texts of each encoding into UTF-8, against iconv.

#include "core/convert_encoding_to_utf8.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/support/oracle.h"

namespace {

// iconv's answer, or nothing when it refuses the input.
std::optional<std::string> iconv_utf8(std::string const& from, std::string const& bytes) {
    test_support::command_output const out = test_support::run_command({"iconv", "-f", from, "-t", "UTF-8"}, bytes);
    // A non-zero status throws away whatever iconv had already written, so a text that is bad only
    // at its end counts as refused.
    if (out.exit_status != 0) return std::nullopt;
    return out.out;
}

// Codes 35 and 37 are both held against iconv's "UTF-16", which takes the byte order from a
// leading mark and drops the mark.
struct encoding_case {
    text_encoding code;
    char const* iconv_name;
};

TEST(convert_encoding_to_utf8, agrees_with_iconv) {
    // Windows-1258 is left out: iconv composes its combining marks.
    std::vector<encoding_case> const cases = {
        {1, "ISO-8859-1"},   {15, "KOI8-R"},       {19, "CP437"},    {23, "WINDOWS-1250"},
        {25, "WINDOWS-1252"}, {30, "WINDOWS-1257"}, {34, "UTF-16BE"}, {36, "UTF-16LE"},
        {37, "UTF-16"},      {35, "UTF-16"},       {38, "UTF-8"},
    };
    std::mt19937 random(5);
    // The lengths are given because the texts hold zero bytes, and "\xFF\xFE" is a literal of its
    // own because the escape would otherwise swallow the "a". The bytes 3D D8 00 DE are the
    // little-endian pair D83D DE00, U+1F600; the next sample puts its halves the wrong way round,
    // and "abc" leaves half a UTF-16 unit over.
    std::vector<std::string> samples = {"", "plain ascii\n", std::string("\xFF\xFE" "a\0b\0", 6),
                                        std::string("\xFE\xFF\0a\0b", 6), std::string("\x3D\xD8\x00\xDE", 4),
                                        std::string("\x00\xDE\x3D\xD8", 4), std::string("abc", 3)};
    for (int i = 0; i < 40; ++i) {
        // Doubling keeps the lengths even, 0 to 46 bytes, so no random UTF-16 sample is refused
        // merely for an odd byte.
        std::string s(static_cast<size_t>(random() % 24) * 2, '\0');
        for (char& c : s) c = static_cast<char>(random() % 3 == 0 ? random() % 256 : 'a' + random() % 26);
        samples.push_back(s);
    }
    for (encoding_case const& c : cases) {
        for (std::string const& bytes : samples) {
            std::optional<std::string> const expected = iconv_utf8(c.iconv_name, bytes);
            std::string got;
            bool const ok = convert_encoding_to_utf8(bytes, c.code, &got);
            // A code page's undefined bytes become U+FFFD here; iconv refuses
            // them, so only its answers are compared.
            if (!expected) {
                if (c.code >= 34 && c.code <= 37) {  // UTF-8 is passed on as it is
                    EXPECT_FALSE(ok) << c.iconv_name << " " << testing::PrintToString(bytes);
                }
                continue;
            }
            ASSERT_TRUE(ok) << c.iconv_name << " " << testing::PrintToString(bytes);
            EXPECT_EQ(got, *expected) << c.iconv_name << " " << testing::PrintToString(bytes);
        }
    }
}

TEST(convert_encoding_to_utf8, utf8_with_a_mark_drops_it_and_unknown_decoders_refuse) {
    std::string out;
    EXPECT_TRUE(convert_encoding_to_utf8("\xEF\xBB\xBFhi", encoding_utf8_bom, &out));
    EXPECT_EQ(out, "hi");
    for (text_encoding code : {encoding_undefined, encoding_hexadecimal, encoding_gb18030, 40, -1}) {
        EXPECT_FALSE(convert_encoding_to_utf8("hi", code, &out)) << code;
        // The call above the loop left "hi" in out, so the first round shows that a refusal
        // empties the output.
        EXPECT_TRUE(out.empty());
    }
}

}  // namespace
