/*
 * Checks how escape_for_display turns control characters, and in byte input also the bytes above
 * 0x7E, into readable backslash sequences. Fixed cases pin the edges for both kinds of input,
 * bytes and UTF-32 characters. Two randomised tests then send framed inputs to a Python script and
 * compare each result with one line of its output. The generators have fixed seeds, so the index
 * printed on a failure can be traced back to its input.
 */
#include "core/escape_for_display.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

// The length is passed along with the pointer, so a NUL inside the input counts as data and does
// not end it.
std::string escaped(std::string const& bytes) {
    string_buffer out;
    escape_for_display(bytes.data(), bytes.size(), &out);
    return out.str();
}

std::string escaped(std::u32string const& chars) {
    string_buffer out;
    escape_for_display(chars.data(), chars.size(), &out);
    return out.str();
}

TEST(escape_for_display, bytes) {
    // Bytes are escaped one at a time: 0xC3 0xA9 gives two sequences here, while the character
    // test expects U+00E9 to come out as plain UTF-8.
    EXPECT_EQ(escaped(std::string("A\t\xc3\xa9")), "A\\t\\xc3\\xa9");
    EXPECT_EQ(escaped(std::string("a\\b")), "a\\b");
    // Both edges of the copied range: 0x1F and 0x7F are escaped, 0x20 and 0x7E are not.
    EXPECT_EQ(escaped(std::string("\r\n\x7f\x1f ~", 6)), "\\r\\n\\x7f\\x1f ~");
    // Without the length 2 the string would end at the NUL and be empty.
    EXPECT_EQ(escaped(std::string("\0x", 2)), "\\x00x");
    EXPECT_EQ(escaped(std::string()), "");
}

TEST(escape_for_display, characters) {
    EXPECT_EQ(escaped(std::u32string(U"A\t\u00e9\r\n\x7f\x01")), "A\\t\xc3\xa9\\r\\n\\x7f\\x01");
    EXPECT_EQ(escaped(std::u32string(U"\U0001F600\\")), "\xf0\x9f\x98\x80\\");
    // Not characters: the encoder's forms for a surrogate and for a value
    // beyond the code space.
    EXPECT_EQ(escaped(std::u32string(1, char32_t(0xD800))), "\xed\xa0\x80");
    EXPECT_EQ(escaped(std::u32string(1, char32_t(0x110000))), "\xef\xbf\xbd");
    EXPECT_EQ(escaped(std::u32string(1, char32_t(0xFFFFFFFF))), "\xef\xbf\xbd");
}

TEST(escape_for_display, appends) {
    string_buffer out;
    out.append(substring("x="));
    escape_for_display("\n", 1, &out);
    char32_t const tab = U'\t';
    escape_for_display(&tab, 1, &out);
    EXPECT_EQ(out.str(), "x=\\n\\t");
}

// Python's unicode_escape codec escapes the same characters the same way,
// except that it doubles a backslash where we copy it; the oracle undoes that
// (its output has no other backslash followed by a backslash).
constexpr char python_escape[] =
    "def escape_ascii(text):\n"
    "    return text.encode('unicode_escape').replace(b'\\\\\\\\', b'\\\\')\n";

TEST(escape_for_display, bytes_match_python) {
    std::mt19937 rng(107);
    auto inputs = byte_frames::random_byte_strings(rng, 3000, 40);
    // Latin-1 maps each byte to the code point of the same value. An input newline comes back as a
    // backslash and an n, so a raw newline can mark the end of each answer.
    std::string script = std::string(byte_frames::read_frames_py) + python_escape +
                         "sys.stdout.buffer.write(b''.join(escape_ascii(x.decode('latin-1')) + b'\\n' for x in items))\n";
    auto expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    // A short answer must stop the test here, because the loop indexes expected by input number.
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(escaped(inputs[i]), expected[i]) << "input " << i;
}

TEST(escape_for_display, characters_match_python) {
    std::mt19937 rng(1102);
    // ASCII with its controls, then wider characters of every UTF-8 length.
    std::uniform_int_distribution<int> band(0, 3), ascii(0, 0x7F), bmp(0x80, 0xFFFD), astral(0x10000, 0x10FFFF);
    std::vector<std::u32string> inputs;
    std::vector<std::string> frames;
    for (int i = 0; i < 3000; ++i) {
        std::u32string chars;
        for (int n = std::uniform_int_distribution<int>(0, 12)(rng); n > 0; --n) {
            int b = band(rng);
            // Bands 0 and 1 both pick ASCII, so about half of the characters come from the range
            // that holds the controls.
            char32_t c = b < 2 ? ascii(rng) : b == 2 ? bmp(rng) : astral(rng);
            // The bmp band spans the surrogates, which Python's UTF-32 decoder rejects with an
            // error, so they are replaced.
            if (c >= 0xD800 && c <= 0xDFFF) c = U'\u00e9';
            chars += c;
        }
        std::string frame;
        for (char32_t c : chars) {
            // Lowest byte first, as the script's utf-32-le expects: U+1F600 becomes 00 F6 01 00.
            for (int k = 0; k < 4; ++k) frame += static_cast<char>(c >> (8 * k));
        }
        inputs.push_back(chars);
        frames.push_back(frame);
    }
    // The codec would also escape characters from 0x80 up, so show() uses it for ASCII and writes
    // the rest as UTF-8.
    std::string script = std::string(byte_frames::read_frames_py) + python_escape +
                         "def show(x):\n"
                         "    text = x.decode('utf-32-le')\n"
                         "    return b''.join(escape_ascii(c) if ord(c) < 0x80 else c.encode() for c in text)\n"
                         "sys.stdout.buffer.write(b''.join(show(x) + b'\\n' for x in items))\n";
    auto expected = byte_frames::lines(test_support::run_python(script, byte_frames::frame(frames)));
    ASSERT_EQ(expected.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) EXPECT_EQ(escaped(inputs[i]), expected[i]) << "input " << i;
}

}  // namespace
