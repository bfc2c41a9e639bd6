/*
 * Checks how an encoding is chosen from a stream's first bytes and how the text is then decoded
 * with it. A table of cases exercises detect_encoding without decoding anything. For the combined
 * path, open_bytes hands a complete byte string to detect_and_decode_text as one final call and
 * returns the text, the status and the encoding it ended with. The encoding goes in by pointer and
 * is updated there, so a requested 0 comes back as whatever was found. The last test feeds
 * decode_text through decode_pieces instead, because it depends on where the input is cut.
 */
#include "tandril/text/token/encoding/detect_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "tandril/text/token/encoding/decode_text.h"
#include "tests/tandril/text/token/encoding/decoding_helpers.h"

namespace {

// A requested code of 0 leaves the choice to detection; the table shows when another code is kept
// as given. The bytes are a std::string so that NULs inside them count towards the size.
struct detection_case {
    char const* what;
    text_encoding requested;
    bool detect_binary;
    bool detect_utf16;
    std::string bytes;
    text_encoding expected;
};

// The filler is a plain letter, so the NUL is the one byte that can make the content look binary.
// The position must be below size.
std::string with_nul_at(size_t position, size_t size) {
    std::string bytes(size, 'x');
    bytes[position] = '\0';
    return bytes;
}

TEST(detect_encoding, the_detection_table) {
    using namespace std::string_literals;
    // Rows containing a NUL need the s suffix, since a plain literal would end at the first NUL.
    // The order of precedence shows in the rows: a mark comes first, then the six-byte UTF-16
    // pattern, then the search for a NUL. That search covers bytes 0 to 255, so a NUL at 255 gives
    // 32 and one at 256 gives 0. A requested plain Unicode code moves to its with-mark code only
    // for its own mark: 36 becomes 37 on FF FE but stays 36 on FE FF.
    detection_case const cases[] = {
        {"UTF-16 BE mark", 0, false, true, "\xFE\xFF\0a"s, 35},
        {"UTF-16 LE mark", 0, false, true, "\xFF\xFE" "a\0"s, 37},
        {"UTF-8 mark", 0, false, true, "\xEF\xBB\xBF" "abc", 39},
        {"UTF-8 mark, UTF-16 detection off", 0, false, false, "\xEF\xBB\xBF" "abc", 39},
        {"UTF-16 mark, UTF-16 detection off", 0, false, false, "\xFF\xFE" "a\0"s, 0},
        {"UTF-16 mark, detection off, binary", 0, true, false, "\xFF\xFE" "a\0"s, 32},
        {"mark alone", 0, false, true, "\xFF\xFE", 37},
        {"half a UTF-8 mark", 0, false, true, "\xEF\xBB", 0},
        {"UTF-16 LE requested, LE mark", 36, false, true, "\xFF\xFE" "a\0"s, 37},
        {"UTF-16 BE requested, BE mark", 34, false, true, "\xFE\xFF\0a"s, 35},
        {"UTF-8 requested, UTF-8 mark", 38, false, true, "\xEF\xBB\xBF" "a", 39},
        {"UTF-16 BE requested, LE mark", 34, false, true, "\xFF\xFE" "a\0"s, 34},
        {"UTF-16 LE requested, BE mark", 36, false, true, "\xFE\xFF\0a"s, 36},
        {"code page requested, UTF-8 mark", 25, false, true, "\xEF\xBB\xBF" "a", 25},
        {"with-BOM code requested, no mark", 39, false, true, "abc", 39},
        {"UTF-16 LE by NUL pattern", 0, false, true, "a\0b\0c\0"s, 36},
        {"UTF-16 BE by NUL pattern", 0, false, true, "\0a\0b\0c"s, 34},
        {"UTF-16 pattern, detection off", 0, false, false, "a\0b\0c\0"s, 0},
        {"UTF-16 pattern needs six bytes", 0, false, true, "a\0b\0c"s, 0},
        {"LE pattern with a NUL in front", 0, false, true, "\0\0b\0c\0"s, 0},
        {"BE pattern failing on b4", 0, false, true, "\0a\0bcd"s, 0},
        {"BE pattern failing on b4, binary", 0, true, true, "\0a\0bcd"s, 32},
        {"UTF-16 pattern, something requested", 25, false, true, "a\0b\0c\0"s, 25},
        {"UTF-16 pattern wins over binary", 0, true, true, "a\0b\0c\0"s, 36},
        {"NUL at byte 0, binary", 0, true, true, with_nul_at(0, 400), 32},
        {"NUL at byte 255, binary", 0, true, true, with_nul_at(255, 400), 32},
        {"NUL at byte 256, binary", 0, true, true, with_nul_at(256, 400), 0},
        {"NUL at byte 300, binary", 0, true, true, with_nul_at(300, 400), 0},
        {"NUL as the last of 10 bytes", 0, true, true, with_nul_at(9, 10), 32},
        {"NUL without binary detection", 0, false, true, with_nul_at(10, 400), 0},
        {"NUL with something requested", 38, true, true, with_nul_at(10, 400), 38},
        {"ASCII", 0, true, true, "plain text\n", 0},
        {"nothing", 0, true, true, "", 0},
        {"a lone high byte", 0, true, true, "\xE9", 0},
    };
    for (detection_case const& c : cases)
        EXPECT_EQ(detect_encoding(c.requested, c.detect_binary, c.detect_utf16, c.bytes.data(), c.bytes.size()),
                  c.expected)
            << c.what;
}

TEST(detect_encoding, detect_bom_needs_the_whole_mark) {
    EXPECT_EQ(detect_bom("\xFE\xFF", 2), 35);
    EXPECT_EQ(detect_bom("\xFF\xFE", 2), 37);
    EXPECT_EQ(detect_bom("\xEF\xBB\xBF", 3), 39);
    // The array holds the full mark here, but the length passed says one byte, and the length
    // decides.
    EXPECT_EQ(detect_bom("\xFE\xFF", 1), 0);
    EXPECT_EQ(detect_bom("\xEF\xBB\xBF", 2), 0);
    EXPECT_EQ(detect_bom("\xBB\xEF", 2), 0);
    EXPECT_EQ(detect_bom("", 0), 0);
}

struct opened {
    std::u32string text;
    int status;
    text_encoding encoding;
};

opened open_bytes(text_encoding requested, std::string const& bytes, text_encoding fallback = 0,
                  bool detect_binary = true) {
    // Hexadecimal output is the widest: 16 bytes become a line of 40 characters, or 2.5 a byte.
    // Three places a byte plus 64 therefore also leaves room for a full line at the end.
    std::u32string out(3 * bytes.size() + 64, U'\0');
    char const* in = bytes.data();
    char32_t* o = out.data();
    text_encoding encoding = requested;
    int const status = detect_and_decode_text(&encoding, fallback, detect_binary, true, true, &in,
                                              bytes.data() + bytes.size(), &o, out.size(), true);
    // A final call must leave no input behind, and a skipped mark counts as consumed.
    EXPECT_EQ(in, bytes.data() + bytes.size());
    return {std::u32string(out.data(), o), status, encoding};
}

TEST(detect_and_decode_text, the_mark_is_not_part_of_the_text) {
    using namespace std::string_literals;
    opened const le = open_bytes(0, "\xFF\xFE" "a\0\xE9\0"s);
    EXPECT_EQ(le.encoding, 37);
    EXPECT_EQ(le.text, U"a\u00E9");
    opened const be = open_bytes(0, "\xFE\xFF\0a\x20\xAC"s);
    EXPECT_EQ(be.encoding, 35);
    EXPECT_EQ(be.text, U"a\u20AC");
    opened const utf8 = open_bytes(0, "\xEF\xBB\xBF" "caf\xC3\xA9");
    EXPECT_EQ(utf8.encoding, 39);
    EXPECT_EQ(utf8.text, U"caf\u00E9");
    // With no mark the result is 36 rather than 37, and the first character must survive.
    opened const unmarked = open_bytes(0, "a\0b\0c\0"s);
    EXPECT_EQ(unmarked.encoding, 36);
    EXPECT_EQ(unmarked.text, U"abc");
    opened const unmarked_be = open_bytes(0, "\0a\0b\0c"s);
    EXPECT_EQ(unmarked_be.encoding, 34);
    EXPECT_EQ(unmarked_be.text, U"abc");
}

// A stream opened as a "with BOM" encoding loses its first bytes only when
// they are the mark.
TEST(detect_and_decode_text, a_with_bom_encoding_keeps_bytes_that_are_not_the_mark) {
    using namespace std::string_literals;
    // The first three bytes are as many as a UTF-8 mark has, so skipping by length alone would
    // leave "def".
    EXPECT_EQ(open_bytes(39, "abcdef").text, U"abcdef");
    EXPECT_EQ(open_bytes(39, "\xEF\xBB\xBF" "abc").text, U"abc");
    EXPECT_EQ(open_bytes(37, "a\0b\0"s).text, U"ab");
    EXPECT_EQ(open_bytes(35, "\0a\0b"s).text, U"ab");
    EXPECT_EQ(open_bytes(35, "\xFE\xFF\0a"s).text, U"a");
    // A mark of another encoding is text.
    EXPECT_EQ(open_bytes(38, "\xFF\xFE" "a").text, U"??a");
}

TEST(detect_and_decode_text, ascii_stays_undefined_and_utf8_switches_to_utf8) {
    opened const ascii = open_bytes(0, "int main() {}\n");
    EXPECT_EQ(ascii.encoding, 0);
    EXPECT_EQ(ascii.status, decode_ok);
    EXPECT_EQ(ascii.text, U"int main() {}\n");
    // The three bytes E2 82 AC form one valid sequence, which is enough to settle on 38.
    opened const utf8 = open_bytes(0, "x = \"\xE2\x82\xAC\";\n");
    EXPECT_EQ(utf8.encoding, 38);
    EXPECT_EQ(utf8.status, decode_ok);
    EXPECT_EQ(utf8.text, U"x = \"\u20AC\";\n");
}

TEST(detect_and_decode_text, a_lone_high_byte_falls_back) {
    // E9 announces a longer UTF-8 sequence that never comes. With a fallback of 0 the result is
    // code page 25, where the byte is U+00E9.
    opened const windows = open_bytes(0, "\xE9");
    EXPECT_EQ(windows.encoding, 25);
    EXPECT_EQ(windows.status, decode_fell_back);
    EXPECT_EQ(windows.text, U"\u00E9");
    // The whole piece is decoded again with the fallback, ASCII included.
    opened const cyrillic = open_bytes(0, "ab\xE9" "c", 5);
    EXPECT_EQ(cyrillic.encoding, 5);
    EXPECT_EQ(cyrillic.status, decode_fell_back);
    EXPECT_EQ(cyrillic.text, U"ab\u0449c");
}

TEST(detect_and_decode_text, binary_content_is_shown_as_hexadecimal) {
    // The explicit length keeps the NUL in the string. Six bytes make a short line: three groups
    // of four digits, each followed by a space, and no line break.
    opened const binary = open_bytes(0, std::string("\x7F" "ELF\0\x01", 6));
    EXPECT_EQ(binary.encoding, 32);
    EXPECT_EQ(binary.text, U"7f45 4c46 0001 ");
    EXPECT_EQ(open_bytes(0, std::string("ab\0", 3), 0, false).encoding, 0);
}

// A lone high byte in a piece that is not the last may begin a character
// that the next piece completes; detection waits for it.
TEST(decode_text, detection_waits_for_a_sequence_cut_by_the_piece) {
    // The first piece is "a" and C3. The C3 is left unconsumed, and decode_pieces puts it in front
    // of A9 and "z".
    auto const split = decoding_helpers::decode_pieces(0, "a\xC3\xA9z", {2});
    EXPECT_EQ(split.encoding, 38);
    EXPECT_EQ(split.status, decode_ok);
    EXPECT_EQ(split.text, U"a\u00E9z");
    // The text before the piece that fails stays as decoded; the failing
    // piece is decoded again from its first byte.
    auto const late = decoding_helpers::decode_pieces(0, "abc\xE9z", {2});
    // The pieces are "ab" and "c", E9, "z". In the second, "z" cannot continue the sequence E9
    // begins, so there is nothing to wait for and the fallback applies.
    EXPECT_EQ(late.encoding, 25);
    EXPECT_EQ(late.status, decode_fell_back);
    EXPECT_EQ(late.text, U"abc\u00E9z");
}

}  // namespace
