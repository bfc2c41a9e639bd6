/*
 * Checks strict conversion between UTF-8 and wchar_t strings, with the core's UTF-32 conversions
 * as the yardstick. One generator supplies random, valid and malformed inputs, and each goes
 * through the string, array and string_buffer overloads, which must agree on the outcome. Valid
 * inputs are then converted back and must give the original bytes. Separate tests cover array
 * capacity and wide units that have no UTF-8 form.
 */
#include "core/wide_string.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tests/core/byte_frames.h"

namespace {

// Makes one wchar_t per code point, so the expected lengths hold where wchar_t has 32 bits; 16
// bits would truncate U+1F600.
std::wstring from_u32(std::u32string const& s) { return std::wstring(s.begin(), s.end()); }

// Random bytes are mostly not UTF-8; mixing in valid sequences gives both
// outcomes. The UTF-32 decoder of the core is the reference.
std::vector<std::string> mixed_inputs() {
    std::mt19937 rng(4);
    std::vector<std::string> inputs = byte_frames::random_byte_strings(rng, 300, 12);
    std::vector<std::string> const valid = {"", "abc", "\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "\xF4\x8F\xBF\xBF"};
    for (int i = 0; i < 300; ++i) {
        std::string s;
        for (int j = 0; j < 4; ++j) s += valid[rng() % valid.size()];
        inputs.push_back(s);
    }
    inputs.push_back("\xED\xA0\x80");      // a surrogate
    inputs.push_back("\xF4\x90\x80\x80");  // above U+10FFFF
    inputs.push_back("\xC0\xAF");          // overlong
    return inputs;
}

TEST(wide_string, utf8_to_wide_matches_the_utf32_decoder) {
    for (std::string const& input : mixed_inputs()) {
        std::u32string reference = convert_utf8_to_utf32(input);
        // The reference drops an incomplete sequence at the end; strict
        // conversion fails instead.
        bool valid = (!reference.empty() || input.empty()) && convert_utf32_to_utf8(reference) == input;
        // For "abc\xC3" the reference is "abc", which encodes to three bytes instead of four, so
        // an empty result is expected.
        std::wstring expected = valid ? from_u32(reference) : std::wstring();
        EXPECT_EQ(convert_utf8_to_wstring(input), expected);

        // A sequence never decodes to more units than it has bytes, so this is large enough. The
        // fill shows that a zero found later was written by the call.
        std::vector<wchar_t> array(input.size() + 1, L'x');
        unsigned long n = convert_utf8_to_wstring(input.data(), input.size(), array.data(), array.size());
        EXPECT_EQ(n, expected.size());
        if (valid) {
            EXPECT_EQ(std::wstring(array.data(), n), expected);
        } else {
            EXPECT_EQ(array[0], 0);
        }

        string_buffer buffer;
        n = convert_utf8_to_wstring(input.data(), input.size(), &buffer);
        EXPECT_EQ(n, expected.size());
        EXPECT_EQ(std::wstring(reinterpret_cast<wchar_t const*>(buffer.data), n), expected);

        if (valid) {
            EXPECT_EQ(convert_wstring_to_utf8(expected), input);
            string_buffer back;
            EXPECT_EQ(convert_wstring_to_utf8(expected.data(), expected.size(), &back), substring(input));
            EXPECT_EQ(back.length, input.size());
        }
    }
}

TEST(wide_string, a_full_array_is_a_failure) {
    wchar_t out[2] = {L'x', L'x'};
    EXPECT_EQ(convert_utf8_to_wstring("abc", 3, out, 2), 0u);
    EXPECT_EQ(out[0], 0);
    // An exact fit succeeds with no room left for a terminator, so callers must go by the returned
    // count.
    EXPECT_EQ(convert_utf8_to_wstring("ab", 2, out, 2), 2u);
}

TEST(wide_string, invalid_units_do_not_convert) {
    // The second string begins with a valid 'a': a good prefix must not be returned either.
    std::vector<std::wstring> const invalid = {std::wstring(1, static_cast<wchar_t>(0xD800)),
                                               std::wstring(L"a") + static_cast<wchar_t>(0x110000)};
    for (std::wstring const& w : invalid) {
        EXPECT_EQ(convert_wstring_to_utf8(w), "");
        string_buffer out;
        EXPECT_TRUE(convert_wstring_to_utf8(w.data(), w.size(), &out).empty());
        EXPECT_EQ(out.length, 0u);
    }
}

}  // namespace
