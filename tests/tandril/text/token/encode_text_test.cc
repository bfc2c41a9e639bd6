// Decoding then encoding gives back the same bytes for every encoding, on
// text valid in it with LF and with CRLF line endings; and the encoder's own
// rules for what it cannot write and for short output.

#include "tandril/text/token/encode_text.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/code_page.h"
#include "core/line_ending.h"
#include "tandril/text/token/normalize_line_endings.h"
#include "tandril/text/token/text_decoder.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/decoding_helpers.h"

namespace {

using decoding_helpers::decode_pieces;

std::string to_utf32le(std::u32string const& text) {
    std::string out;
    for (char32_t c : text)
        for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>(c >> shift);
    return out;
}

std::string hex(std::string const& bytes) {
    std::string out;
    char buf[4];
    for (char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X", uint8_t(c));
        out += buf;
    }
    return out;
}

// Random lines of characters (no line breaks), joined with the ending.
std::u32string random_lines(std::mt19937& rng, line_ending ending) {
    std::u32string text;
    for (int line = 0; line < 30; ++line) {
        if (line > 0) text += u32_line_ending_characters(ending).str();
        for (int n = int(rng() % 60); n > 0; --n) {
            char32_t cp;
            switch (rng() % 4) {
            case 0: cp = U' ' + rng() % 95; break;
            case 1: cp = 0x80 + rng() % 0x780; break;
            case 2: cp = 0x800 + rng() % 0xF800; break;
            default: cp = 0x10000 + rng() % 0x100000; break;
            }
            // No surrogates; no U+FEFF, which at the start of a file reads as a mark.
            if ((cp >= 0xD800 && cp <= 0xDFFF) || cp == 0xFEFF) cp = U'x';
            text += cp;
        }
    }
    return text;
}

// Python writes the text in one of its Unicode codecs.
std::string python_encode(std::u32string const& text, char const* codec) {
    return test_support::run_python(
        "import sys; sys.stdout.buffer.write(sys.stdin.buffer.read().decode('utf-32-le').encode(sys.argv[1]))",
        to_utf32le(text), {codec});
}

// Random bytes each of which the code page decodes to a character of its own.
std::string random_code_page_lines(std::mt19937& rng, text_encoding code, line_ending ending) {
    std::vector<char> usable;
    std::set<char32_t> seen_twice, seen;
    std::u32string decoded;
    for (int byte = 0; byte < 256; ++byte) {
        char32_t const cp = decode_pieces(code, std::string(1, char(byte))).text[0];
        decoded += cp;
        if (!seen.insert(cp).second) seen_twice.insert(cp);
    }
    for (int byte = 0; byte < 256; ++byte)
        if (byte != '\r' && byte != '\n' && decoded[byte] != 0xFFFD && !seen_twice.contains(decoded[byte]))
            usable.push_back(char(byte));
    std::string bytes;
    for (int line = 0; line < 30; ++line) {
        if (line > 0) bytes += line_ending_characters(ending).str();
        for (int n = int(rng() % 60); n > 0; --n) bytes += usable[rng() % usable.size()];
    }
    return bytes;
}

std::string random_gb18030_lines(std::mt19937& rng, line_ending ending) {
    auto four_byte = [](int32_t index) {
        int32_t const v = index - 23940;
        return std::string{char(v / 12600 + 0x81), char(v % 12600 / 1260 + 0x30), char(v % 1260 / 10 + 0x81),
                           char(v % 10 + 0x30)};
    };
    std::string bytes;
    for (int line = 0; line < 30; ++line) {
        if (line > 0) bytes += line_ending_characters(ending).str();
        for (int n = int(rng() % 40); n > 0; --n) {
            switch (rng() % 4) {
            case 0: bytes += char(' ' + rng() % 95); break;
            case 1: {
                int trail = 0x40 + int(rng() % 190);
                if (trail >= 0x7F) ++trail;
                bytes += std::string{char(0x81 + rng() % 126), char(trail)};
                break;
            }
            case 2: bytes += four_byte(23940 + int32_t(rng() % 39420)); break;  // the BMP codes
            default: bytes += four_byte(212940 + int32_t(rng() % 1048576)); break;
            }
        }
    }
    return bytes;
}

// The valid bytes of `code` and the text they hold, line endings as given.
std::string valid_bytes(std::mt19937& rng, text_encoding code, line_ending ending) {
    if (code_page_of(code) != nullptr) return random_code_page_lines(rng, code, ending);
    if (code == encoding_gb18030) return random_gb18030_lines(rng, ending);
    if (code == encoding_hexadecimal) {
        std::string bytes;
        for (int n = int(rng() % 700); n > 0; --n) bytes += char(rng());
        return bytes;
    }
    std::u32string const text = random_lines(rng, ending);
    char const* codec = code == encoding_utf16_be || code == encoding_utf16_be_bom ? "utf-16-be"
                        : code == encoding_utf16_le || code == encoding_utf16_le_bom ? "utf-16-le"
                                                                                      : "utf-8";
    std::string bytes = python_encode(text, codec);
    if (char const* mark = encoding_bom(code)) bytes = std::string(mark, size_t(encoding_bom_size(code))) + bytes;
    return bytes;
}

// Bytes → text as the file reader makes it: decoded in random amounts, line
// endings normalised piece by piece.
std::u32string load(text_encoding code, std::string const& bytes, std::mt19937& rng) {
    text_decoder decoder(code, 0, false);
    std::u32string text;
    int32_t line_state = line_state_none;
    size_t pos = 0;
    for (bool final = false; !final;) {
        size_t const n = std::min<size_t>({text_decoder::input_size - decoder.pending, bytes.size() - pos,
                                           1 + rng() % 300});
        std::copy(bytes.begin() + long(pos), bytes.begin() + long(pos + n), decoder.input.get() + decoder.pending);
        pos += n;
        final = pos == bytes.size();
        decoder.decode(n, final);
        char32_t* end = normalize_line_endings(decoder.output.get(), decoder.output_end, &line_state);
        text.append(decoder.output.get(), end);
    }
    EXPECT_EQ(decoder.pending, 0u);
    return text;
}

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
            std::string const bytes = valid_bytes(rng, code, ending);
            std::u32string const text = load(code, bytes, rng);
            ASSERT_EQ(hex(save(code, text, ending, rng)), hex(bytes)) << "code " << code << " " << ending;
        }
    }
}

// The Unicode encodings decode to exactly the characters Python encoded.
TEST(encode_text, unicode_encodings_decode_to_the_characters_written) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(12);
    std::u32string const text = random_lines(rng, line_ending::LF);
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
    // Letters beyond f and upper-case ones are no digits.
    EXPECT_EQ(hex(encode_all(32, U"zz1g2")), "12");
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
