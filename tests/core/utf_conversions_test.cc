/*
 * Tests two families of Unicode converters: the project's own functions, which return strings,
 * views into a string_buffer or views into a caller's array, and the ConvertUTF functions, which
 * advance source and target pointers and return a status. Fixed cases pin down the edge behaviour
 * of both. The larger tests then generate random inputs, send them as frames to a Python script,
 * and compare each output line with what the converters produce. Generator and script must agree
 * on byte order and on the text form of lists, and the output lines must stay in input order.
 */
#include "core/utf_conversions.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/convert_utf.h"
#include "tests/core/byte_frames.h"
#include "tests/support/oracle.h"

namespace {

using code_points = std::vector<char32_t>;
using units16 = std::vector<char16_t>;

// Gives lower-case hex without separators and a dash for no bytes, the same form as hx in the
// Python helpers, so the two can be compared as strings.
std::string hex(void const* data, size_t n) {
    std::string out;
    char pair[3];
    for (size_t i = 0; i < n; ++i) {
        // The cast to unsigned char prevents sign extension. A byte 0xC3 held in a signed char
        // would otherwise print as ffffffc3 and be cut to ff.
        std::snprintf(pair, sizeof pair, "%02x", static_cast<unsigned char const*>(data)[i]);
        out += pair;
    }
    return out.empty() ? "-" : out;
}

std::string hex(std::string const& bytes) { return hex(bytes.data(), bytes.size()); }

// The oracle prints lists of numbers as upper-case hex joined by commas, "-"
// for an empty list.
template <typename T>
std::string join(T const* values, size_t n) {
    std::string out;
    char number[16];
    for (size_t i = 0; i < n; ++i) {
        // The longest entry is a comma, eight hex digits and the terminator, ten characters in
        // all, which fits the array of 16.
        std::snprintf(number, sizeof number, "%s%X", i ? "," : "", static_cast<unsigned>(values[i]));
        out += number;
    }
    return out.empty() ? "-" : out;
}

template <typename T>
std::string join(std::vector<T> const& v) {
    return join(v.data(), v.size());
}

std::string join(u32substring s) { return join(s.begin, s.length()); }

std::vector<std::string> fields(std::string const& line) {
    std::vector<std::string> out;
    size_t start = 0;
    // The comparison includes the end of the line, so a trailing space yields a last empty field
    // and an empty line yields one empty field. The oracles print a dash for an empty list, which
    // keeps the field count fixed.
    while (start <= line.size()) {
        size_t end = line.find(' ', start);
        if (end == std::string::npos) end = line.size();
        out.push_back(line.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// Reverses join: 41,1F600 becomes the two values 0x41 and 0x1F600, and a dash becomes an empty
// list. It also reads lists of UTF-16 units, which are then held one per char32_t.
code_points parse_list(std::string const& text) {
    code_points out;
    if (text == "-") return out;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        out.push_back(static_cast<char32_t>(std::stoul(text.substr(start, end - start), nullptr, 16)));
        start = end + 1;
    }
    return out;
}

ConversionResult status_of(std::string const& kind) {
    if (kind == "ok") return conversionOK;
    if (kind == "end") return sourceExhausted;
    // The oracles print bad for ill-formed text, and any other unknown word would end up here too.
    return sourceIllegal;
}

std::string frame_code_points(std::vector<code_points> const& items) {
    std::vector<std::string> raw;
    for (auto const& item : items) {
        std::string bytes;
        // Each value is written as four bytes, lowest first, because the script unpacks
        // little-endian 32-bit numbers. 0x1F600 becomes 00 F6 01 00.
        for (char32_t c : item)
            for (int i = 0; i < 4; ++i) bytes += static_cast<char>(c >> (8 * i));
        raw.push_back(bytes);
    }
    return byte_frames::frame(raw);
}

std::string frame_units(std::vector<units16> const& items) {
    std::vector<std::string> raw;
    for (auto const& item : items) {
        std::string bytes;
        // The low byte goes first to match the utf-16-le codec in the script, so 0xD83D is sent as
        // 3D D8.
        for (char16_t u : item) {
            bytes += static_cast<char>(u & 0xFF);
            bytes += static_cast<char>(u >> 8);
        }
        raw.push_back(bytes);
    }
    return byte_frames::frame(raw);
}

// How many of the characters fit when they take `sizes` target units each:
// the number of characters and the units they take.
std::pair<size_t, size_t> fitting_prefix(std::vector<size_t> const& sizes, size_t capacity) {
    // Counting stops at the first character that does not fit, even if a later one would. Sizes 1,
    // 4, 1 with capacity 3 give one character and one unit, just as a converter that writes in
    // order would stop.
    size_t used = 0, count = 0;
    while (count < sizes.size() && used + sizes[count] <= capacity) used += sizes[count++];
    return {count, used};
}

// Surrogates fall in the three-byte range, which is also the length of U+FFFD. The checks below
// rely on the two being equal.
size_t utf8_length(char32_t c) { return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4; }
size_t utf16_length(char32_t c) { return c < 0x10000 ? 1 : 2; }

// Python helpers shared by the oracles.
constexpr char oracle_helpers_py[] =
    "import struct\n"
    "def nums(values):\n"
    "    return ','.join('%X' % v for v in values) or '-'\n"
    "def cps(text):\n"
    "    return nums(ord(c) for c in text)\n"
    "def u16(text):\n"
    "    b = text.encode('utf-16-le')\n"
    "    return nums(struct.unpack('<%dH' % (len(b) // 2), b))\n"
    "def hx(b):\n"
    "    return b.hex() or '-'\n"
    "def no_surrogates(text):\n"
    "    return ''.join('\\ufffd' if 0xD800 <= ord(c) <= 0xDFFF else c for c in text)\n";

// ---------------------------------------------------------------------------
// Known values.

TEST(utf_conversions, known_values) {
    // The literal is split because A is a hex digit and would be read as part of the escape before
    // it. An incomplete sequence at the end is left out of the count, while ill-formed text counts
    // as 0 altogether.
    EXPECT_EQ(num_codepoints("\xC3\xA9" "A"), 2u);
    EXPECT_EQ(num_codepoints("\xC3"), 0u);
    EXPECT_EQ(num_codepoints("\xC0\x80"), 0u);
    EXPECT_EQ(num_codepoints("\xED\xA0\x80"), 0u);
    EXPECT_EQ(num_codepoints("ab\xE2\x82"), 2u);

    std::u32string mixed = U"A\u00E9\u20AC\U0001F600";
    // The four characters take 1, 2, 3 and 4 bytes, one of each UTF-8 length, which makes 10.
    EXPECT_EQ(utf8_encoded_size(mixed), 10u);
    EXPECT_EQ(convert_utf32_to_utf8(mixed), "A\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    char32_t const lone_surrogate[] = {0xD800, 0};
    // The size function does not validate: a lone surrogate counts as three bytes even though the
    // conversion below refuses it and returns nothing.
    EXPECT_EQ(utf8_encoded_size(lone_surrogate), 3u);
    EXPECT_EQ(convert_utf32_to_utf8(u32substring(lone_surrogate)), "");

    // Filled with a visible character so that the terminator written on failure can be seen. Four
    // bytes for the longest sequence and one for the terminator make five.
    char out[5] = {'x', 'x', 'x', 'x', 'x'};
    EXPECT_FALSE(convert_codepoint_to_utf8(0x110000, out));
    EXPECT_EQ(out[0], '\0');
    EXPECT_TRUE(convert_codepoint_to_utf8(0x20AC, out));
    EXPECT_STREQ(out, "\xE2\x82\xAC");
    EXPECT_EQ(convert_codepoint_to_utf8_return_len(0x10FFFF, out), 4);
    // Zero is the failure value of this form. It covers surrogates, values above 0x10FFFF and
    // negative numbers, since the parameter is signed.
    EXPECT_EQ(convert_codepoint_to_utf8_return_len(0xDFFF, out), 0);
    EXPECT_EQ(convert_codepoint_to_utf8_return_len(-1, out), 0);

    EXPECT_EQ(convert_utf8_to_utf32("\xF0\x9F\x98\x80" "x"), U"\U0001F600x");
    // An incomplete last sequence is dropped and the text before it kept, but a byte that can
    // never occur discards the whole result.
    EXPECT_EQ(convert_utf8_to_utf32("caf\xC3\xA9\xE2"), U"caf\u00E9");
    EXPECT_EQ(convert_utf8_to_utf32("caf\xC3\xA9\xFF"), U"");
}

TEST(utf_conversions, decoder_steps) {
    // State and code point carry over from call to call, so the state must start as utf8_accept.
    // The code point is complete when a call returns utf8_accept.
    unsigned state = utf8_accept;
    char32_t cp = 0;
    EXPECT_NE(decode_utf8(&state, &cp, 0xE2), utf8_accept);
    EXPECT_NE(decode_utf8(&state, &cp, 0x82), utf8_accept);
    EXPECT_EQ(decode_utf8(&state, &cp, 0xAC), utf8_accept);
    EXPECT_EQ(state, utf8_accept);
    // The three bytes contribute 0x2, 0x02 and 0x2C, and 0x2 << 12 | 0x02 << 6 | 0x2C is 0x20AC.
    EXPECT_EQ(cp, U'\u20AC');
    EXPECT_EQ(decode_utf8(&state, &cp, 'q'), utf8_accept);
    EXPECT_EQ(cp, U'q');
    // A rejected input stays rejected, even after bytes that start a sequence.
    EXPECT_EQ(decode_utf8(&state, &cp, 0x80), utf8_reject);
    EXPECT_EQ(decode_utf8(&state, &cp, 'a'), utf8_reject);
    EXPECT_EQ(decode_utf8(&state, &cp, 0xC3), utf8_reject);
}

// This encoder always writes something: a surrogate in its plain three-byte form, and a value
// outside the code space as U+FFFD. The flag is what tells the caller that the output is not a
// faithful encoding.
TEST(utf_conversions, encoder_of_invalid_code_points) {
    struct {
        int cp;
        std::string bytes;
    } const cases[] = {
        {0xD800, "\xED\xA0\x80"},
        {0xDFFF, "\xED\xBF\xBF"},
        {0x110000, "\xEF\xBF\xBD"},
        {0x7FFFFFFF, "\xEF\xBF\xBD"},
        {-5, "\xEF\xBF\xBD"},
    };
    for (auto const& c : cases) {
        unsigned char out[4];
        bool invalid = false;
        int n = utf8_encode_codepoint(c.cp, out, &invalid);
        EXPECT_TRUE(invalid) << c.cp;
        // The length comes from the return value, because out has no room for a terminator after a
        // four-byte sequence.
        EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), c.bytes) << c.cp;
    }
    // A valid code point does not clear an earlier flag.
    unsigned char out[4];
    bool invalid = true;
    EXPECT_EQ(utf8_encode_codepoint('a', out, &invalid), 1);
    EXPECT_TRUE(invalid);
}

TEST(utf_conversions, buffer_forms_overwrite_and_size_the_buffer) {
    string_buffer buffer;
    buffer.append(substring("leftover"));
    u32substring text = convert_utf8_to_utf32("h\xC3\xA9llo", &buffer);
    EXPECT_EQ(text.str(), U"h\u00E9llo");
    // The buffer is sized for one code point per input byte, 6 * 4 = 24 bytes, although the text
    // has five code points and fills 20. The returned view, not the buffer length, gives the size
    // of the result.
    EXPECT_EQ(buffer.length, 24u);
    // The view points into the buffer, so the next conversion into the same buffer ends its use.
    EXPECT_EQ(static_cast<void*>(const_cast<char32_t*>(text.begin)), static_cast<void*>(buffer.data));

    // Byte 0x28 is no continuation byte, so the text is ill-formed. Failure shows as a null begin,
    // which differs from an empty view into the buffer.
    EXPECT_TRUE(convert_utf8_to_utf32("\xC3\x28", &buffer).begin == nullptr);

    substring utf8 = convert_utf32_to_utf8(U"\u00E9t\u00E9", &buffer);
    EXPECT_EQ(utf8.str(), "\xC3\xA9t\xC3\xA9");
    // Unlike the UTF-32 result above, the buffer is cut to the bytes written, 2 + 1 + 2 = 5, and
    // to 0 after a failure.
    EXPECT_EQ(buffer.length, 5u);
    EXPECT_TRUE(convert_utf32_to_utf8(std::u32string(U"ok\xD800"), &buffer).empty());
    EXPECT_EQ(buffer.length, 0u);

    substring utf16 = convert_utf8_to_utf16("a\xF0\x9F\x98\x80", &buffer);
    // UTF-16 comes back as a view of bytes, so three units make a length of 6. They are copied out
    // with memcpy rather than read through a cast pointer, which would assume alignment and break
    // the aliasing rules.
    ASSERT_EQ(utf16.length(), 6u);
    char16_t units[3];
    std::memcpy(units, utf16.begin, 6);
    EXPECT_EQ(units[0], u'a');
    // U+1F600 less 0x10000 is 0xF600. Its upper ten bits, 0x3D, are added to 0xD800 and its lower
    // ten, 0x200, to 0xDC00.
    EXPECT_EQ(units[1], 0xD83D);
    EXPECT_EQ(units[2], 0xDE00);
    EXPECT_TRUE(convert_utf8_to_utf16("a\xF8", &buffer).empty());
    EXPECT_EQ(buffer.length, 0u);

    substring from32 = convert_utf32_to_utf16(U"\U00010437z", &buffer);
    ASSERT_EQ(from32.length(), 6u);
    std::memcpy(units, from32.begin, 6);
    EXPECT_EQ(units[0], 0xD801);
    EXPECT_EQ(units[1], 0xDC37);
    EXPECT_EQ(units[2], u'z');

    // Input is taken to be valid; what comes out of invalid input still
    // fills exactly the buffer.
    char32_t const invalid[] = {0xD800, 0x110000, 0};
    substring unchecked = convert_utf32_to_utf16(u32substring(invalid), &buffer);
    ASSERT_EQ(unchecked.length(), 4u);
    EXPECT_EQ(buffer.length, 4u);
    std::memcpy(units, unchecked.begin, 4);
    // The surrogate is copied through as it is, while the value beyond the code space becomes
    // U+FFFD. Each takes one unit, hence four bytes.
    EXPECT_EQ(units[0], 0xD800);
    EXPECT_EQ(units[1], 0xFFFD);
}

TEST(utf_conversions, pointer_forms) {
    std::string text = "\xC3\xA9" "a";
    // One element per input byte is enough, since a character never takes less than one byte.
    std::vector<char32_t> out(text.size(), 0);
    u32substring decoded = convert_utf8_to_utf32(text, out.data());
    EXPECT_EQ(decoded.begin, out.data());
    EXPECT_EQ(decoded.str(), U"\u00E9a");
    u32substring empty = convert_utf8_to_utf32("\xE0\x80\x80", out.data());
    EXPECT_EQ(empty.begin, nullptr);
    EXPECT_EQ(empty.end, nullptr);

    char bytes[8];
    substring encoded = convert_utf32_to_utf8(U"\u00E9a", bytes);
    EXPECT_EQ(encoded.begin, bytes);
    EXPECT_EQ(encoded.str(), "\xC3\xA9" "a");
    char32_t const too_large[] = {'a', 0x110000, 0};
    substring failed = convert_utf32_to_utf8(u32substring(too_large), bytes);
    // Failure looks different from the decoding form above: the view is empty but still begins at
    // the caller's array instead of being null.
    EXPECT_EQ(failed.begin, bytes);
    EXPECT_TRUE(failed.empty());
}

// ---------------------------------------------------------------------------
// The reference converters on hand-made cases.

struct ref_case {
    std::string input;
    ConversionFlags flags;
    ConversionResult result;
    long stop;  // source offset where conversion stopped
    // What was written before the stop, which remains in place after an error.
    std::u32string output;
};

TEST(convert_utf, utf8_to_utf32_cases) {
    // The rows separate a sequence that more input could complete from one that is already wrong.
    // E2 82 at the end is exhausted, but E0 80 is illegal although short, because no third byte
    // makes it valid. Lenient mode forgives surrogates and nothing else: overlong forms and values
    // above U+10FFFF stay illegal.
    ref_case const cases[] = {
        {"ab", strictConversion, conversionOK, 2, U"ab"},
        {"a\xE2\x82", strictConversion, sourceExhausted, 1, U"a"},
        {"a\xE2\x82", lenientConversion, sourceExhausted, 1, U"a"},
        {"a\xE2\x28\xA1", strictConversion, sourceIllegal, 1, U"a"},
        {"a\xE2\x28\xA1", lenientConversion, sourceIllegal, 1, U"a"},
        {"\xED\xA0\x80z", strictConversion, sourceIllegal, 0, U""},
        {"\xED\xA0\x80z", lenientConversion, conversionOK, 4, U"\uFFFDz"},
        {"\xED\xA0", lenientConversion, sourceExhausted, 0, U""},
        {"\xC0\x80", lenientConversion, sourceIllegal, 0, U""},
        {"\xF4\x90\x80\x80", lenientConversion, sourceIllegal, 0, U""},
        {"\xE0\x80", strictConversion, sourceIllegal, 0, U""},
    };
    for (auto const& c : cases) {
        // One element per byte plus one spare means the target cannot run out, so the result
        // depends on the source alone.
        std::vector<UTF32> out(c.input.size() + 1);
        auto const* source = reinterpret_cast<UTF8 const*>(c.input.data());
        auto const* begin = source;
        UTF32* target = out.data();
        ConversionResult r =
            ConvertUTF8toUTF32(&source, begin + c.input.size(), &target, out.data() + out.size(), c.flags);
        EXPECT_EQ(r, c.result) << hex(c.input);
        // The converter moves source, so the start is kept in begin. On an error the pointer stays
        // at the first byte of the bad sequence, not at the byte that broke it.
        EXPECT_EQ(source - begin, c.stop) << hex(c.input);
        EXPECT_EQ(std::u32string(out.begin(), out.begin() + (target - out.data())), c.output) << hex(c.input);
    }
}

TEST(convert_utf, target_exhausted_keeps_pointers_in_front_of_the_character) {
    std::u32string text = U"a\U0001F600";
    UTF16 out[2];
    auto const* source = reinterpret_cast<UTF32 const*>(text.data());
    UTF16* target = out;
    // The emoji needs two units and one is left. The converter must not write half a pair, so both
    // pointers stay just behind the a and the caller can go on with a new target.
    EXPECT_EQ(ConvertUTF32toUTF16(&source, source + 2, &target, out + 2, strictConversion), targetExhausted);
    EXPECT_EQ(source, reinterpret_cast<UTF32 const*>(text.data()) + 1);
    EXPECT_EQ(target, out + 1);

    std::string bytes = "\xC3\xA9";
    auto const* s8 = reinterpret_cast<UTF8 const*>(bytes.data());
    UTF32 one;
    UTF32* t32 = &one;
    // Passing the same pointer as start and end gives a target without room, and the source must
    // then not move at all.
    EXPECT_EQ(ConvertUTF8toUTF32(&s8, s8 + 2, &t32, t32, strictConversion), targetExhausted);
    EXPECT_EQ(s8, reinterpret_cast<UTF8 const*>(bytes.data()));
}

TEST(convert_utf, utf16_and_utf32_sources) {
    UTF16 const lone_low[] = {'a', 0xDC00, 'b'};
    UTF8 out[16];
    UTF16 const* s16 = lone_low;
    UTF8* t8 = out;
    EXPECT_EQ(ConvertUTF16toUTF8(&s16, lone_low + 3, &t8, out + 16, strictConversion), sourceIllegal);
    // Stops at the lone low surrogate, index 1. Lenient mode replaces it with the three bytes of
    // U+FFFD and carries on to the b.
    EXPECT_EQ(s16, lone_low + 1);
    s16 = lone_low;
    t8 = out;
    EXPECT_EQ(ConvertUTF16toUTF8(&s16, lone_low + 3, &t8, out + 16, lenientConversion), conversionOK);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), t8 - out), "a\xEF\xBF\xBD" "b");

    UTF16 const trailing_high[] = {'a', 0xD83D};
    for (ConversionFlags flags : {strictConversion, lenientConversion}) {
        s16 = trailing_high;
        UTF32 out32[4];
        UTF32* t32 = out32;
        // A high surrogate at the very end may have its other half in the next block of input, so
        // even lenient mode reports exhaustion instead of writing U+FFFD.
        EXPECT_EQ(ConvertUTF16toUTF32(&s16, trailing_high + 2, &t32, out32 + 4, flags), sourceExhausted);
        EXPECT_EQ(s16, trailing_high + 1);
        EXPECT_EQ(t32, out32 + 1);
    }

    UTF32 const beyond[] = {'a', 0x110000, 'b'};
    UTF32 const* s32 = beyond;
    t8 = out;
    EXPECT_EQ(ConvertUTF32toUTF8(&s32, beyond + 3, &t8, out + 16, strictConversion), sourceIllegal);
    EXPECT_EQ(s32, beyond + 1);
    EXPECT_EQ(t8, out + 1);
}

TEST(convert_utf, legal_sequences) {
    // Just the character at the start is judged, so valid bytes followed by FF count as legal,
    // while empty and cut-off input do not. The other rows sit on both sides of a limit: E0 A0 80
    // is U+0800, and E0 9F BF is an overlong U+07FF.
    struct {
        std::string bytes;
        bool legal;
    } const cases[] = {
        {"", false},          {"a", true},          {"\xC2\x80", true},   {"\xC1\xBF", false},
        {"\xE0\xA0\x80", true}, {"\xE0\x9F\xBF", false}, {"\xED\x9F\xBF", true}, {"\xED\xA0\x80", false},
        {"\xF4\x8F\xBF\xBF", true}, {"\xF4\x90\x80\x80", false}, {"\xF0\x90\x80", false}, {"\x80", false},
        {"\xC3\xA9\xFF", true},
    };
    for (auto const& c : cases) {
        auto const* p = reinterpret_cast<UTF8 const*>(c.bytes.data());
        EXPECT_EQ(isLegalUTF8Sequence(p, p + c.bytes.size()) != 0, c.legal) << hex(c.bytes);
    }
}

// ---------------------------------------------------------------------------
// Differential tests against Python's codecs.

// Sequences that break UTF-8 in the ways that matter: overlong forms,
// surrogates, values above U+10FFFF, stray and missing continuation bytes,
// bytes that never occur.
std::string const utf8_faults[] = {
    "\xC0\x80", "\xC1\xBF", "\xE0\x80\x80", "\xE0\x9F\xBF", "\xF0\x80\x80\x80", "\xF0\x8F\xBF\xBF",
    "\xED\xA0\x80", "\xED\xBF\xBF", "\xED\xB0\x80", "\xF4\x90\x80\x80", "\xF5\x80\x80\x80", "\xF7\xBF\xBF\xBF",
    "\xF8\x88\x80\x80\x80", "\xFC\x84\x80\x80\x80\x80", "\xFE", "\xFF", "\x80", "\xBF", "\xC3", "\xE2\x82",
    "\xF0\x9F\x98", "\xED\xA0", "\xED", "\xC3\x28", "\xE2\x28\xA1", "\xF0\x28\x8C\xBC",
};

// Picks the encoding length first and the value second. A uniform choice over the code space would
// almost always give four-byte characters and rarely test the short forms.
char32_t random_scalar(std::mt19937& rng) {
    switch (rng() % 6) {
    case 0:
    case 1:
        return rng() % 0x80;
    case 2:
        return 0x80 + rng() % (0x800 - 0x80);
    case 3: {
        char32_t c = 0x800 + rng() % (0x10000 - 0x800);
        // Surrogates are moved up by 0x800, so 0xD800 to 0xDFFF land on 0xE000 to 0xE7FF and the
        // result is always a valid scalar value.
        return c >= 0xD800 && c <= 0xDFFF ? c + 0x800 : c;
    }
    case 4:
        // The largest remainder is 0xFFFFF, which gives 0x10FFFF, the last code point.
        return 0x10000 + rng() % 0x100000;
    default: {
        // Edges of the encoding lengths and of the code space.
        static char32_t const edges[] = {0x7F, 0x80, 0x7FF, 0x800, 0xD7FF, 0xE000, 0xFFFD, 0xFFFF, 0x10000, 0x10FFFF};
        return edges[rng() % std::size(edges)];
    }
    }
}

std::string encode_utf8(code_points const& text) {
    std::string out;
    for (char32_t c : text) {
        char bytes[4];
        // Appends as many bytes as the call reports, so an invalid value would add nothing. The
        // callers pass values from random_scalar, which are valid.
        out.append(bytes, convert_codepoint_to_utf8_return_len(static_cast<int>(c), bytes));
    }
    return out;
}

std::vector<std::string> utf8_inputs(std::mt19937& rng, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) {
        // The kinds take turns instead of being drawn, which guarantees an equal share of each.
        // Kind 4 is random bytes with no structure.
        int kind = i % 5;
        std::string s;
        if (kind == 4) {
            s = byte_frames::random_byte_strings(rng, 1, 24)[0];
        } else {
            code_points text(rng() % 40);
            for (char32_t& c : text) c = random_scalar(rng);
            s = encode_utf8(text);
            // 0: well-formed; 1: with faults; 2: cut anywhere; 3: all of it
            // and a byte changed.
            if ((kind == 1 || kind == 3) && !s.empty()) {
                int faults = 1 + static_cast<int>(rng() % 2);
                // The position may fall inside a multi-byte character, so one insertion can also
                // leave a cut-off head and stray continuation bytes around the fault.
                for (int f = 0; f < faults; ++f)
                    s.insert(rng() % (s.size() + 1), utf8_faults[rng() % std::size(utf8_faults)]);
            }
            // The new size runs from 0 to the full length, so the string can become empty. The
            // next line has to test for that again before it takes a remainder by the size.
            if (kind >= 2 && !s.empty()) s.resize(rng() % (s.size() + 1));
            if (kind == 3 && !s.empty()) s[rng() % s.size()] = static_cast<char>(rng());
        }
        out.push_back(s);
    }
    return out;
}

// Strict and lenient decoding of each input: kind (ok, end for a truncated
// sequence at the end, bad), the offset where decoding stopped, the code
// points before it, and their UTF-16 units. Lenient decoding turns the
// three-byte forms of surrogates into U+FFFD, so a truncated one at the end
// is 'end' as well.
constexpr char utf8_oracle_py[] =
    "def decode(x, handler):\n"
    "    try:\n"
    "        return 'ok', len(x), x.decode('utf-8', handler)\n"
    "    except UnicodeDecodeError as e:\n"
    "        kind = 'end' if e.reason == 'unexpected end of data' else 'bad'\n"
    "        if handler == 'surrogatepass' and len(x) - e.start == 2 and x[e.start] == 0xED \\\n"
    "                and 0xA0 <= x[e.start + 1] <= 0xBF:\n"
    "            kind = 'end'\n"
    "        return kind, e.start, x[:e.start].decode('utf-8', handler)\n"
    "for x in items:\n"
    "    k1, p1, t1 = decode(x, 'strict')\n"
    "    k2, p2, t2 = decode(x, 'surrogatepass')\n"
    "    t2 = no_surrogates(t2)\n"
    "    print(k1, p1, cps(t1), u16(t1), k2, p2, cps(t2), u16(t2))\n";

// One decoding as the script reports it: how it ended, the byte offset of the stop, and the text
// before it. The utf16 field holds one unit per element, widened to char32_t so the same list
// parser can fill it.
struct decoded_line {
    std::string kind;
    long stop;
    code_points text;
    code_points utf16;
};

// Runs a reference converter from UTF-8 with room for `capacity` units and
// checks result, stop offset and output against the oracle, shortened to the
// characters that fit when the room is too small.
template <typename Unit>
void check_from_utf8(ConversionResult (*convert)(UTF8 const**, UTF8 const*, Unit**, Unit*, ConversionFlags),
                     std::string const& input, ConversionFlags flags, decoded_line const& expected,
                     code_points const& expected_units, size_t capacity, std::string const& label) {
    std::vector<size_t> sizes;
    // Room is counted in target units: a character above U+FFFF takes two in UTF-16, and every
    // character takes one in UTF-32.
    for (char32_t c : expected.text) sizes.push_back(sizeof(Unit) == 2 ? utf16_length(c) : 1);
    auto [fits, used] = fitting_prefix(sizes, capacity);
    ConversionResult result = status_of(expected.kind);
    long stop = expected.stop;
    // The text before any fault is written first, so running out of room during it hides the
    // fault. When that text fits exactly, the oracle's own result stands.
    if (fits < expected.text.size()) {
        result = targetExhausted;
        stop = 0;
        // The stop is rebuilt from the lengths of the characters that fit. This holds for lenient
        // text too, because a surrogate replaced by U+FFFD took three source bytes, the same as
        // U+FFFD itself.
        for (size_t i = 0; i < fits; ++i) stop += static_cast<long>(utf8_length(expected.text[i]));
    }
    // The spare element keeps data() usable when the capacity is 0. The end pointer passed below
    // leaves it out, so the converter sees just the capacity.
    std::vector<Unit> out(capacity + 1, 0);
    auto const* begin = reinterpret_cast<UTF8 const*>(input.data());
    UTF8 const* source = begin;
    Unit* target = out.data();
    EXPECT_EQ(convert(&source, begin + input.size(), &target, out.data() + capacity, flags), result) << label;
    EXPECT_EQ(source - begin, stop) << label;
    EXPECT_EQ(join(out.data(), target - out.data()), join(expected_units.data(), used)) << label;
}

TEST(utf_conversions, utf8_decoding_matches_python) {
    // A fixed seed makes a failure repeatable, and the label with the input bytes identifies the
    // case.
    std::mt19937 rng(102);
    auto inputs = utf8_inputs(rng, 6000);
    std::string script = std::string(byte_frames::read_frames_py) + oracle_helpers_py + utf8_oracle_py;
    auto lines = byte_frames::lines(test_support::run_python(script, byte_frames::frame(inputs)));
    // Results are matched to inputs by index, so a missing or extra line has to end the test here.
    ASSERT_EQ(lines.size(), inputs.size());
    int seen[3] = {0, 0, 0};
    for (size_t i = 0; i < inputs.size(); ++i) {
        std::string const& x = inputs[i];
        std::string label = "input " + hex(x);
        auto f = fields(lines[i]);
        ASSERT_EQ(f.size(), 8u) << lines[i];
        decoded_line strict{f[0], std::stol(f[1]), parse_list(f[2]), parse_list(f[3])};
        decoded_line lenient{f[4], std::stol(f[5]), parse_list(f[6]), parse_list(f[7])};
        // Counts the strict outcomes in the order ok, end, bad, for the check after the loop.
        seen[strict.kind == "ok" ? 0 : strict.kind == "end" ? 1 : 2]++;

        // The table-driven functions: well-formed text with an incomplete
        // sequence at the end dropped, nothing for ill-formed text.
        bool valid = strict.kind != "bad";
        std::string expected = valid ? join(strict.text) : "-";
        // Sized by bytes, with a spare element so that an empty input still gives the converter a
        // real pointer.
        std::vector<char32_t> out(x.size() + 1, 0);
        u32substring into_array = convert_utf8_to_utf32(x, out.data());
        EXPECT_EQ(join(into_array), expected) << label;
        if (!valid) {
            EXPECT_TRUE(into_array.begin == nullptr && into_array.end == nullptr) << label;
        }
        EXPECT_EQ(num_codepoints(x), valid ? strict.text.size() : 0) << label;
        std::u32string as_string = convert_utf8_to_utf32(x);
        EXPECT_EQ(join(as_string.data(), as_string.size()), expected) << label;
        string_buffer buffer;
        EXPECT_EQ(join(convert_utf8_to_utf32(x, &buffer)), expected) << label;
        // The length is four times the input size even when the conversion fails, as it is set by
        // the room reserved and not by the text produced.
        EXPECT_EQ(buffer.length, 4 * x.size()) << label;
        substring utf16 = convert_utf8_to_utf16(x, &buffer);
        units16 units(utf16.length() / 2);
        // An ill-formed or empty input leaves no bytes, and its view may hold a null pointer,
        // which memcpy must not be given even for length 0.
        if (!units.empty()) std::memcpy(units.data(), utf16.begin, utf16.length());
        EXPECT_EQ(join(units), valid ? join(strict.utf16) : "-") << label;
        EXPECT_EQ(buffer.length, utf16.length()) << label;

        // Stepping the decoder by hand gives the same code points.
        unsigned state = utf8_accept;
        char32_t cp = 0;
        code_points stepped;
        for (char byte : x) {
            // A cut-off sequence at the end never reaches utf8_accept, so it adds no code point.
            // The state is then neither accept nor reject, which is why valid text is tested for
            // not being rejected.
            if (decode_utf8(&state, &cp, static_cast<unsigned char>(byte)) == utf8_accept) stepped.push_back(cp);
        }
        if (valid) {
            EXPECT_NE(state, utf8_reject) << label;
            EXPECT_EQ(join(stepped), expected) << label;
        } else {
            // Rejection is permanent, so looking at the state after the last byte is enough to
            // catch a fault anywhere in the input.
            EXPECT_EQ(state, utf8_reject) << label;
        }

        // The reference converters, with ample room and with a random
        // shortage.
        EXPECT_EQ(isLegalUTF8Sequence(reinterpret_cast<UTF8 const*>(x.data()),
                                      reinterpret_cast<UTF8 const*>(x.data() + x.size())) != 0,
                  !strict.text.empty())
            << label;
        size_t short_room = rng() % (x.size() + 1);
        // As many units as input bytes is ample, since no character yields more target units than
        // it has bytes: four bytes become at most two UTF-16 units. The shorter room, from 0 up to
        // that size, mostly forces an early stop.
        for (size_t room : {x.size(), short_room}) {
            check_from_utf8(ConvertUTF8toUTF32, x, strictConversion, strict, strict.text, room, label + " strict");
            check_from_utf8(ConvertUTF8toUTF32, x, lenientConversion, lenient, lenient.text, room, label + " lenient");
            check_from_utf8(ConvertUTF8toUTF16, x, strictConversion, strict, strict.utf16, room, label + " strict");
            check_from_utf8(ConvertUTF8toUTF16, x, lenientConversion, lenient, lenient.utf16, room, label + " lenient");
        }
    }
    // The generated inputs reach every outcome often.
    for (int n : seen) EXPECT_GT(n, 500);
}

std::vector<code_points> utf32_inputs(std::mt19937& rng, int count) {
    // Both ends of the two surrogate ranges, the first value past the code space, and large
    // values, of which the last is negative when cast to int.
    static char32_t const invalid[] = {0xD800, 0xDBFF, 0xDC00, 0xDFFF, 0x110000, 0x10FFFF + 7, 0x7FFFFFFF, 0xFFFFFFFF};
    std::vector<code_points> out;
    for (int i = 0; i < count; ++i) {
        code_points text(rng() % 30);
        for (char32_t& c : text) c = random_scalar(rng);
        // Odd inputs receive one to three invalid elements, which may overwrite each other, and
        // even ones stay valid.
        if (i % 2 && !text.empty()) {
            int faults = 1 + static_cast<int>(rng() % 3);
            for (int f = 0; f < faults; ++f) text[rng() % text.size()] = invalid[rng() % std::size(invalid)];
        }
        out.push_back(text);
    }
    return out;
}

// For each sequence: the index of the first invalid element (-1 when none),
// the UTF-8 and UTF-16 of the elements before it, the same for the whole
// sequence with invalid elements as U+FFFD, and per element the bytes that
// the unchecked encoder writes (surrogates in their three-byte form, larger
// values as U+FFFD).
constexpr char utf32_oracle_py[] =
    "def valid(v):\n"
    "    return v <= 0x10FFFF and not 0xD800 <= v <= 0xDFFF\n"
    "def unchecked(v):\n"
    "    return chr(v).encode('utf-8', 'surrogatepass') if v <= 0x10FFFF else '\\ufffd'.encode()\n"
    "for x in items:\n"
    "    vals = struct.unpack('<%dI' % (len(x) // 4), x)\n"
    "    bad = next((i for i, v in enumerate(vals) if not valid(v)), -1)\n"
    "    strict = ''.join(map(chr, vals[:bad] if bad >= 0 else vals))\n"
    "    lenient = ''.join(chr(v) if valid(v) else '\\ufffd' for v in vals)\n"
    "    print(bad, hx(strict.encode()), u16(strict), hx(lenient.encode()), u16(lenient),\n"
    "          ':'.join(unchecked(v).hex() for v in vals) or '-')\n";

// Works like fields with a chosen separator, except that a dash stands for no parts. For 41:eda080
// it gives two entries, one for each source element.
std::vector<std::string> split_on(std::string const& text, char sep) {
    std::vector<std::string> out;
    if (text == "-") return out;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

template <typename Unit>
void check_from_utf32(ConversionResult (*convert)(UTF32 const**, UTF32 const*, Unit**, Unit*, ConversionFlags),
                      code_points const& input, ConversionFlags flags, long first_invalid,
                      std::vector<size_t> const& sizes, std::string const& expected, size_t capacity,
                      std::string const& label) {
    bool strict = flags == strictConversion;
    std::vector<size_t> considered = sizes;
    // A strict conversion never reaches past the first invalid element, so nothing behind it can
    // use up room. Lenient mode considers the whole input.
    if (strict && first_invalid >= 0) considered.resize(static_cast<size_t>(first_invalid));
    auto [fits, used] = fitting_prefix(considered, capacity);
    ConversionResult result = strict && first_invalid >= 0 ? sourceIllegal : conversionOK;
    // For an a and a surrogate with one byte of room, strict mode writes the a and then reports
    // the illegal element, not the missing room. Lenient mode would need three more bytes and
    // reports an exhausted target.
    if (fits < considered.size()) result = targetExhausted;
    std::vector<Unit> out(capacity + 1, 0);
    auto const* begin = reinterpret_cast<UTF32 const*>(input.data());
    UTF32 const* source = begin;
    Unit* target = out.data();
    EXPECT_EQ(convert(&source, begin + input.size(), &target, out.data() + capacity, flags), result) << label;
    // One source element is one character here, so the count of characters that fit is also the
    // source offset.
    EXPECT_EQ(static_cast<size_t>(source - begin), fits) << label;
    EXPECT_EQ(static_cast<size_t>(target - out.data()), used) << label;
    // Bytes are compared as plain hex and UTF-16 units as a comma list, following the form of the
    // oracle's field for each target type.
    std::string written = sizeof(Unit) == 1 ? hex(out.data(), used) : join(out.data(), used);
    // Two hex digits stand for one byte, so three bytes used means the first six digits of the
    // expected text. No bytes at all are written as a dash.
    std::string wanted = sizeof(Unit) == 1 ? (used ? expected.substr(0, 2 * used) : "-")
                                           : join(parse_list(expected).data(), used);
    EXPECT_EQ(written, wanted) << label;
}

TEST(utf_conversions, utf32_encoding_matches_python) {
    std::mt19937 rng(32);
    auto inputs = utf32_inputs(rng, 5000);
    std::string script = std::string(byte_frames::read_frames_py) + oracle_helpers_py + utf32_oracle_py;
    auto lines = byte_frames::lines(test_support::run_python(script, frame_code_points(inputs)));
    ASSERT_EQ(lines.size(), inputs.size());
    for (size_t i = 0; i < inputs.size(); ++i) {
        code_points const& x = inputs[i];
        u32substring text(x.data(), x.data() + x.size());
        std::string label = "input " + join(x);
        auto f = fields(lines[i]);
        ASSERT_EQ(f.size(), 6u) << lines[i];
        long first_invalid = std::stol(f[0]);
        bool valid = first_invalid < 0;
        auto per_element = split_on(f[5], ':');
        ASSERT_EQ(per_element.size(), x.size()) << label;

        // The unchecked encoder and the sizes it promises.
        std::string unchecked;
        for (auto const& e : per_element) unchecked += e;
        // No element takes more than four bytes, and the spare byte keeps the array non-empty for
        // an empty input.
        std::vector<unsigned char> out(4 * x.size() + 1);
        bool invalid = false;
        unsigned char* end = utf8_encode_str(text, out.data(), &invalid);
        EXPECT_EQ(hex(out.data(), end - out.data()), unchecked.empty() ? "-" : unchecked) << label;
        EXPECT_EQ(invalid, !valid) << label;
        // The promised size has to match the unchecked encoder, replacements included. Two hex
        // digits make a byte, hence the division.
        EXPECT_EQ(utf8_encoded_size(text), unchecked.size() / 2) << label;
        for (size_t k = 0; k < x.size(); ++k) {
            char bytes[5];
            bool element_valid = x[k] <= 0x10FFFF && (x[k] < 0xD800 || x[k] > 0xDFFF);
            int n = convert_codepoint_to_utf8_return_len(static_cast<int>(x[k]), bytes);
            EXPECT_EQ(n ? hex(bytes, n) : "-", element_valid ? per_element[k] : "-") << label;
            // Overwrites the result of the previous call, so the bytes and the terminator checked
            // below must come from the next one.
            std::memset(bytes, 'x', sizeof bytes);
            EXPECT_EQ(convert_codepoint_to_utf8(static_cast<int>(x[k]), bytes), element_valid) << label;
            size_t length = element_valid ? per_element[k].size() / 2 : 0;
            if (length) {
                EXPECT_EQ(hex(bytes, length), per_element[k]) << label;
            }
            // The terminator follows the sequence directly. For an invalid element the length is
            // 0, so the first byte has to be the terminator.
            EXPECT_EQ(bytes[length], '\0') << label;
        }

        // The checked conversions: everything or nothing.
        std::string whole = valid ? f[1] : "-";
        EXPECT_EQ(hex(convert_utf32_to_utf8(text)), whole) << label;
        string_buffer buffer;
        substring in_buffer = convert_utf32_to_utf8(text, &buffer);
        EXPECT_EQ(hex(in_buffer.begin, in_buffer.length()), whole) << label;
        EXPECT_EQ(buffer.length, in_buffer.length()) << label;
        // utf8_encoded_size counts invalid elements as well, so the array has room for whatever is
        // written before a fault is found.
        std::vector<char> chars(utf8_encoded_size(text) + 1);
        substring in_array = convert_utf32_to_utf8(text, chars.data());
        EXPECT_EQ(in_array.begin, chars.data()) << label;
        EXPECT_EQ(hex(in_array.begin, in_array.length()), whole) << label;
        // This conversion does not refuse invalid input, so there is no all-or-nothing result to
        // compare for the other inputs.
        if (valid) {
            substring utf16 = convert_utf32_to_utf16(text, &buffer);
            units16 units(utf16.length() / 2);
            if (!units.empty()) std::memcpy(units.data(), utf16.begin, utf16.length());
            EXPECT_EQ(join(units), f[2]) << label;
        }

        // The reference converters; lenient output is the sequence with
        // U+FFFD for every invalid element.
        std::vector<size_t> bytes_each, units_each;
        for (size_t k = 0; k < x.size(); ++k) {
            bool element_valid = x[k] <= 0x10FFFF && (x[k] < 0xD800 || x[k] > 0xDFFF);
            // An invalid element is priced as its replacement U+FFFD, three bytes or one unit.
            // Strict checks cut the list before the first such element and are not affected.
            bytes_each.push_back(element_valid ? utf8_length(x[k]) : 3);
            units_each.push_back(element_valid ? utf16_length(x[k]) : 1);
        }
        // Also the full length of the lenient output: the unchecked encoder spends three bytes on
        // a surrogate and three on a value beyond the code space, the same as U+FFFD.
        size_t bytes_total = unchecked.size() / 2;
        for (size_t room : {bytes_total, static_cast<size_t>(rng() % (bytes_total + 1))}) {
            check_from_utf32(ConvertUTF32toUTF8, x, strictConversion, first_invalid, bytes_each, f[1], room, label);
            check_from_utf32(ConvertUTF32toUTF8, x, lenientConversion, first_invalid, bytes_each, f[3], room, label);
        }
        // Two units for each element is the most UTF-16 can need, when the whole text lies above
        // U+FFFF.
        for (size_t room : {2 * x.size(), static_cast<size_t>(rng() % (2 * x.size() + 1))}) {
            check_from_utf32(ConvertUTF32toUTF16, x, strictConversion, first_invalid, units_each, f[2], room, label);
            check_from_utf32(ConvertUTF32toUTF16, x, lenientConversion, first_invalid, units_each, f[4], room, label);
        }
    }
}

std::vector<units16> utf16_inputs(std::mt19937& rng, int count) {
    std::vector<units16> out;
    for (int i = 0; i < count; ++i) {
        units16 units;
        int length = static_cast<int>(rng() % 24);
        // Counts draws, not units, because a pair adds two. Neighbouring draws can also join up: a
        // lone high one followed by a lone low one makes a valid pair.
        for (int k = 0; k < length; ++k) {
            switch (rng() % 8) {
            case 0:
                units.push_back(static_cast<char16_t>(0xD800 + rng() % 0x400));  // lone high
                break;
            case 1:
                units.push_back(static_cast<char16_t>(0xDC00 + rng() % 0x400));  // lone low
                break;
            case 2:
            case 3:
                units.push_back(static_cast<char16_t>(0xD800 + rng() % 0x400));
                units.push_back(static_cast<char16_t>(0xDC00 + rng() % 0x400));
                break;
            default: {
                char32_t c = random_scalar(rng);
                char16_t pair[2];
                if (c < 0x10000) {
                    units.push_back(static_cast<char16_t>(c));
                } else {
                    pair[0] = static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
                    // The low half needs no subtraction, since the lower ten bits of 0x10000 are
                    // zero. U+10437 gives 0xD801 and 0xDC37.
                    pair[1] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
                    units.insert(units.end(), pair, pair + 2);
                }
            }
            }
        }
        // Keep well-formed inputs common.
        if (i % 3 == 0) {
            // Copies whole pairs and ordinary units and drops lone surrogates. D83D, DE00, DC00,
            // 0061 becomes D83D, DE00, 0061.
            units16 clean;
            for (size_t k = 0; k < units.size(); ++k) {
                bool high = units[k] >= 0xD800 && units[k] <= 0xDBFF;
                bool low = units[k] >= 0xDC00 && units[k] <= 0xDFFF;
                if (high && k + 1 < units.size() && units[k + 1] >= 0xDC00 && units[k + 1] <= 0xDFFF) {
                    clean.push_back(units[k]);
                    // Advancing k here consumes the low half, which would otherwise be looked at
                    // again and dropped as a lone surrogate.
                    clean.push_back(units[++k]);
                } else if (!high && !low) {
                    clean.push_back(units[k]);
                }
            }
            units = clean;
        }
        // Comes after the cleaning, so that some inputs are well-formed up to a final high
        // surrogate, the case that ends in sourceExhausted.
        if (i % 4 == 1) units.push_back(static_cast<char16_t>(0xD800 + rng() % 0x400));
        out.push_back(units);
    }
    return out;
}

// Strict and lenient decoding of UTF-16 LE units: kind, unit offset where
// decoding stopped, UTF-8 and code points of what came before. A high
// surrogate as the last unit ends the input early in both modes; lenient
// decoding makes every other lone surrogate U+FFFD.
constexpr char utf16_oracle_py[] =
    "def strict(x):\n"
    "    try:\n"
    "        return 'ok', len(x) // 2, x.decode('utf-16-le')\n"
    "    except UnicodeDecodeError as e:\n"
    "        kind = 'end' if e.reason == 'unexpected end of data' else 'bad'\n"
    "        return kind, e.start // 2, x[:e.start].decode('utf-16-le')\n"
    "def lenient(x):\n"
    "    kind, n = 'ok', len(x) // 2\n"
    "    if n and 0xD800 <= struct.unpack_from('<H', x, 2 * n - 2)[0] <= 0xDBFF:\n"
    "        kind, n = 'end', n - 1\n"
    "    return kind, n, no_surrogates(x[:2 * n].decode('utf-16-le', 'surrogatepass'))\n"
    "for x in items:\n"
    "    k1, p1, t1 = strict(x)\n"
    "    k2, p2, t2 = lenient(x)\n"
    "    print(k1, p1, hx(t1.encode()), cps(t1), k2, p2, hx(t2.encode()), cps(t2))\n";

template <typename Unit>
void check_from_utf16(ConversionResult (*convert)(UTF16 const**, UTF16 const*, Unit**, Unit*, ConversionFlags),
                      units16 const& input, ConversionFlags flags, std::string const& kind, long stop,
                      code_points const& text, std::string const& expected, size_t capacity,
                      std::string const& label) {
    std::vector<size_t> sizes;
    // Sizes are in target units: one to four bytes for UTF-8, and one element for UTF-32.
    for (char32_t c : text) sizes.push_back(sizeof(Unit) == 1 ? utf8_length(c) : 1);
    auto [fits, used] = fitting_prefix(sizes, capacity);
    ConversionResult result = status_of(kind);
    if (fits < text.size()) {
        result = targetExhausted;
        stop = 0;
        // The source is measured in 16-bit units, so a character above U+FFFF counts as two. A
        // lone surrogate shown as U+FFFD took one unit, and U+FFFD counts as one as well.
        for (size_t i = 0; i < fits; ++i) stop += static_cast<long>(utf16_length(text[i]));
    }
    std::vector<Unit> out(capacity + 1, 0);
    auto const* begin = reinterpret_cast<UTF16 const*>(input.data());
    UTF16 const* source = begin;
    Unit* target = out.data();
    EXPECT_EQ(convert(&source, begin + input.size(), &target, out.data() + capacity, flags), result) << label;
    EXPECT_EQ(source - begin, stop) << label;
    std::string written = sizeof(Unit) == 1 ? hex(out.data(), target - out.data()) : join(out.data(), target - out.data());
    // For UTF-8 the wanted bytes are cut from the oracle's hex string. For UTF-32 they come from
    // the code points, where units used and characters that fit are the same number.
    std::string wanted = sizeof(Unit) == 1 ? (used ? expected.substr(0, 2 * used) : "-") : join(text.data(), used);
    EXPECT_EQ(written, wanted) << label;
}

TEST(utf_conversions, utf16_decoding_matches_python) {
    std::mt19937 rng(16);
    auto inputs = utf16_inputs(rng, 5000);
    std::string script = std::string(byte_frames::read_frames_py) + oracle_helpers_py + utf16_oracle_py;
    auto lines = byte_frames::lines(test_support::run_python(script, frame_units(inputs)));
    ASSERT_EQ(lines.size(), inputs.size());
    int seen[3] = {0, 0, 0};
    for (size_t i = 0; i < inputs.size(); ++i) {
        units16 const& x = inputs[i];
        std::string label = "input " + join(x);
        auto f = fields(lines[i]);
        ASSERT_EQ(f.size(), 8u) << lines[i];
        seen[f[0] == "ok" ? 0 : f[0] == "end" ? 1 : 2]++;
        code_points strict_text = parse_list(f[3]), lenient_text = parse_list(f[7]);
        long strict_stop = std::stol(f[1]), lenient_stop = std::stol(f[5]);
        // Three bytes per unit is enough: a single unit needs at most three, and a pair needs four
        // where six are reserved.
        size_t bytes_room = 3 * x.size();
        for (size_t room : {bytes_room, static_cast<size_t>(rng() % (bytes_room + 1))}) {
            check_from_utf16(ConvertUTF16toUTF8, x, strictConversion, f[0], strict_stop, strict_text, f[2], room,
                             label + " strict");
            check_from_utf16(ConvertUTF16toUTF8, x, lenientConversion, f[4], lenient_stop, lenient_text, f[6], room,
                             label + " lenient");
        }
        // UTF-32 output never has more elements than the source has units, so the input length is
        // ample room. The second value can be anything from 0 up to it.
        for (size_t room : {x.size(), static_cast<size_t>(rng() % (x.size() + 1))}) {
            check_from_utf16(ConvertUTF16toUTF32, x, strictConversion, f[0], strict_stop, strict_text, f[3], room,
                             label + " strict");
            check_from_utf16(ConvertUTF16toUTF32, x, lenientConversion, f[4], lenient_stop, lenient_text, f[7], room,
                             label + " lenient");
        }
    }
    // Guards the generator: if a change to it made one of the three strict outcomes rare, the
    // comparisons above would still pass but test much less.
    for (int n : seen) EXPECT_GT(n, 300);
}

}  // namespace
