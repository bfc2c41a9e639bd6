// Text read out of a token storage, against the same text kept as a plain
// string: UTF-32 ranges, UTF-8 ranges and 7-bit copies.

#include "tandril/text/token/storage/token_storage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "tests/tandril/text/token/encoding/encoding_test_helpers.h"
#include "tests/tandril/text/token/storage/storage_text_fixture.h"

namespace {

// Lines of ASCII with some two-, three- and four-byte characters.
std::u32string random_text(std::mt19937& rng, size_t size) {
    static char32_t const others[] = {U'é', U'ß', U'中', U'€', U'😀', U'\t', U'\n', U'\n'};
    std::u32string text;
    while (text.size() < size)
        text += rng() % 4 ? char32_t(U' ' + rng() % 95) : others[rng() % std::size(others)];
    return text;
}

// The model's clamp, written from the rule rather than from the code.
std::u32string model_substr(std::u32string const& text, int64_t a, int64_t b) {
    int64_t const size = static_cast<int64_t>(text.size());
    int64_t const start = std::clamp<int64_t>(std::min(a, b), 0, size);
    int64_t const end = std::clamp<int64_t>(std::max(a, b), start, size);
    return text.substr(size_t(start), size_t(end - start));
}

// A plain UTF-8 encoder, independent of the core's converters.
std::string model_utf8(std::u32string const& text) {
    std::string out;
    for (char32_t c : text) {
        if (c < 0x80) {
            out += char(c);
        } else if (c < 0x800) {
            out += char(0xC0 | c >> 6);
            out += char(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += char(0xE0 | c >> 12);
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        } else {
            out += char(0xF0 | c >> 18);
            out += char(0x80 | (c >> 12 & 0x3F));
            out += char(0x80 | (c >> 6 & 0x3F));
            out += char(0x80 | (c & 0x3F));
        }
    }
    return out;
}

class token_storage_text : public storage_text_fixture::storage_text_test {};

// Ranges that start and end anywhere, in either order, partly or wholly
// outside the text, over runs that cross blocks and phantom runs.
TEST_F(token_storage_text, ranges_equal_the_model_string) {
    std::mt19937 rng(5);
    for (bool phantoms : {false, true}) {
        std::u32string const text = random_text(rng, 5000);
        auto storage = storage_of(text, rng, 6, phantoms);
        ASSERT_GT(storage->blocks().block_count, 2u);
        int64_t const size = storage->size();
        ASSERT_EQ(size, int64_t(text.size()));
        EXPECT_EQ(storage->text(), text);
        std::vector<std::pair<int64_t, int64_t>> ranges = {
            {0, size}, {size, 0}, {0, 0}, {size, size}, {7, 3}, {3, 7}, {-5, 2}, {size + 3, size + 9},
            {-9, -3}, {-4, size + 4}, {size - 1, size + 100}};
        for (int i = 0; i < 300; ++i) {
            int64_t const a = int64_t(rng() % (size + 20)) - 10;
            int64_t const b = rng() % 3 ? a + int64_t(rng() % 1200) - 600 : a;
            ranges.push_back({a, b});
        }
        for (auto [a, b] : ranges) {
            std::u32string const expected = model_substr(text, a, b);
            SCOPED_TRACE(::testing::Message() << "(" << a << ", " << b << ")");
            EXPECT_EQ(storage->substr(SelectionRegion(a, b)), expected);
            EXPECT_EQ(storage->substr_utf8(SelectionRegion(a, b)), model_utf8(expected));
        }
    }
}

TEST_F(token_storage_text, an_empty_storage_gives_empty_text) {
    TokenStorage storage(syntax);
    EXPECT_EQ(storage.text(), U"");
    EXPECT_EQ(storage.substr(SelectionRegion(-3, 8)), U"");
    EXPECT_EQ(storage.substr_utf8(SelectionRegion(0, 8)), "");
    uint8_t byte = 'x';
    EXPECT_EQ(storage.copy_ascii(SelectionRegion(0, 8), &byte, 0), 0);
    EXPECT_EQ(byte, 'x');
}

// Text made of four-byte characters only outgrows the first guess of the
// UTF-8 size several times over; Python says what the bytes must be.
TEST_F(token_storage_text, utf8_of_long_text_matches_python) {
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 is not installed";
    std::mt19937 rng(9);
    std::u32string text;
    for (int i = 0; i < 40000; ++i) text += char32_t(rng() % 8 ? 0x10000 + rng() % 0xFFFF0 : U'\n');
    auto storage = storage_of(text, rng, 255);
    std::string const expected = encoding_test_helpers::python_encode(text, "utf-8");
    EXPECT_TRUE(storage->substr_utf8(SelectionRegion(0, storage->size())) == expected);
    EXPECT_TRUE(storage->substr_utf8(SelectionRegion(1, 2)) == model_utf8(text.substr(1, 1)));
}

TEST_F(token_storage_text, copy_ascii_replaces_or_stops_at_wide_characters) {
    std::mt19937 rng(3);
    // Runs of plain ASCII long enough for whole 32-character chunks, with
    // wide characters at chosen places: inside a chunk, in the tail, at the
    // very start and end.
    std::u32string text(300, U'a');
    for (size_t i = 0; i < text.size(); ++i) text[i] = char32_t(U'!' + i % 90);
    for (size_t at : {0, 40, 41, 200, 299}) text[at] = U'é';
    auto storage = storage_of(text, rng, 255);
    struct copy_case {
        int64_t a, b;
    };
    for (copy_case c : {copy_case{0, 300}, copy_case{1, 40}, copy_case{42, 200}, copy_case{300, -10},
                        copy_case{38, 45}, copy_case{100, 164}, copy_case{250, 400}}) {
        std::u32string const part = model_substr(text, c.a, c.b);
        SCOPED_TRACE(::testing::Message() << "(" << c.a << ", " << c.b << ")");
        std::string replaced;
        for (char32_t ch : part) replaced += ch < 0x80 ? char(ch) : '?';
        std::vector<uint8_t> out(part.size() + 1, 0xEE);
        EXPECT_EQ(storage->copy_ascii(SelectionRegion(c.a, c.b), out.data(), '?'), int64_t(part.size()));
        EXPECT_EQ(std::string(out.begin(), out.end() - 1), replaced);
        EXPECT_EQ(out.back(), 0xEE) << "wrote past the region";

        bool const all_ascii = std::all_of(part.begin(), part.end(), [](char32_t ch) { return ch < 0x80; });
        int64_t const result = storage->copy_ascii(SelectionRegion(c.a, c.b), out.data(), 0);
        EXPECT_EQ(result, all_ascii ? int64_t(part.size()) : 0);
        if (all_ascii) {
            EXPECT_EQ(std::string(out.begin(), out.end() - 1), replaced);
        }
    }
}

}  // namespace
