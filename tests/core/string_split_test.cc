/*
 * Checks splitting a text at separator bytes, splitting it into a pair at the first separator, and
 * trimming a set of bytes from its ends. The pieces are views into the text, so the helpers turn
 * them into std::string before comparing and the text must outlive them. Fixed cases cover the
 * edges, and a randomized test compares both list forms of split with a byte-by-byte reference.
 */
#include "core/string_split.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

std::vector<std::string> strings(std::vector<substring> const& pieces) {
    std::vector<std::string> out;
    for (substring const& p : pieces) out.push_back(p.str());
    return out;
}

// Returns copies, so a temporary passed as text need only live until the call returns: the views
// are gone by then.
std::vector<std::string> split_by(substring text, char sep) {
    std::vector<substring> out;
    split(text, sep, &out);
    return strings(out);
}

// Reference: cut at every separator byte and drop the empty pieces.
std::vector<std::string> reference_split(std::string const& text, std::string const& seps) {
    std::vector<std::string> out;
    std::string piece;
    for (char c : text) {
        if (seps.find(c) != std::string::npos) {
            if (!piece.empty()) out.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    // The last piece has no separator after it, so the loop leaves it in piece.
    if (!piece.empty()) out.push_back(piece);
    return out;
}

using pieces = std::vector<std::string>;

TEST(split, drops_empty_pieces) {
    EXPECT_EQ(split_by("a,,b,", ','), (pieces{"a", "b"}));
    EXPECT_EQ(split_by(",,", ','), pieces{});
    EXPECT_EQ(split_by("", ','), pieces{});
    EXPECT_EQ(split_by(substring(), ','), pieces{});
    EXPECT_EQ(split_by("abc", ','), pieces{"abc"});
    EXPECT_EQ(split_by(",x", ','), pieces{"x"});
    // The s suffix keeps all three bytes; a plain literal converted to a view would end at the
    // NUL.
    EXPECT_EQ(split_by("a\0b"s, '\0'), (pieces{"a", "b"}));
}

TEST(split, appends_without_clearing) {
    std::vector<substring> out;
    split("a b", ' ', &out);
    split("c", ' ', &out);
    EXPECT_EQ(strings(out), (pieces{"a", "b", "c"}));
}

TEST(split, pieces_point_into_the_text) {
    std::string text = "key=value";
    std::vector<substring> out;
    split(text, '=', &out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].begin, text.data());
    EXPECT_EQ(out[1].end, text.data() + text.size());
}

TEST(split, separator_set_splits_at_each_byte) {
    std::vector<substring> out;
    // The empty stretches between ", " and ";;" and the one after the final comma are dropped, as
    // with a single separator.
    split("a, b;;c ,", ", ;", &out);
    EXPECT_EQ(strings(out), (pieces{"a", "b", "c"}));
    out.clear();
    // A set, not a separator string: "ab" splits at either byte.
    split("xaybz", "ab", &out);
    EXPECT_EQ(strings(out), (pieces{"x", "y", "z"}));
    out.clear();
    // With no separators in the set the whole text is one piece.
    split("abc", substring(), &out);
    EXPECT_EQ(strings(out), pieces{"abc"});
}

TEST(split, randomized_against_reference) {
    std::mt19937 rng(7);
    // Five bytes, the NUL included thanks to the s suffix, so pick draws indexes 0 to 4. Three of
    // the five are separators, which makes empty pieces frequent.
    std::string const alphabet = "ab,;\0"s;
    std::uniform_int_distribution<size_t> pick(0, alphabet.size() - 1), length(0, 24);
    for (int round = 0; round < 3000; ++round) {
        std::string text(length(rng), ' ');
        for (char& c : text) c = alphabet[pick(rng)];
        // Odd rounds split at ',' or ';', even rounds at ';' or NUL, so a NUL is ordinary text in
        // one half and a separator in the other.
        std::string seps = round % 2 ? ",;"s : ";\0"s;
        std::vector<substring> out;
        split(text, substring(seps), &out);
        ASSERT_EQ(strings(out), reference_split(text, seps)) << ::testing::PrintToString(text);
        ASSERT_EQ(split_by(text, ','), reference_split(text, ",")) << ::testing::PrintToString(text);
    }
}

TEST(split, pair_at_first_separator) {
    struct row {
        char const* text;
        char const* before;
        char const* after;
    };
    for (row const& r : std::vector<row>{
             {"a=b=c", "a", "b=c"},
             {"=x", "", "x"},
             {"x=", "x", ""},
             {"abc", "", ""},
             {"", "", ""},
         }) {
        // Only the first separator counts: "a=b=c" gives "a" and "b=c". Without one, both halves
        // are empty and the text is not returned as before.
        auto [before, after] = split(substring(r.text), '=');
        EXPECT_EQ(before, substring(r.before)) << r.text;
        EXPECT_EQ(after, substring(r.after)) << r.text;
    }
    // Equality treats null and empty views alike, so the rows above cannot tell them apart. The
    // null begins are what distinguish "abc" from "=", whose halves are empty too.
    auto [before, after] = split(substring("abc"), '=');
    EXPECT_EQ(before.begin, nullptr);
    EXPECT_EQ(after.begin, nullptr);
}

TEST(trim, drops_bytes_of_the_set) {
    struct row {
        char const* text;
        char const* front;
        char const* back;
        char const* both;
    };
    for (row const& r : std::vector<row>{
             {"  a b  ", "a b  ", "  a b", "a b"},
             {"", "", "", ""},
             {"   ", "", "", ""},
             {"\t x\n", "x\n", "\t x\n", "x\n"},  // '\n' is not in the set
             {"abc", "abc", "abc", "abc"},
         }) {
        // For "\t x\n" the front loses the tab and the space, while the back stops at once at the
        // newline.
        EXPECT_EQ(trim_front(r.text, " \t"), substring(r.front)) << r.text;
        EXPECT_EQ(trim_back(r.text, " \t"), substring(r.back)) << r.text;
        EXPECT_EQ(trim(r.text, " \t"), substring(r.both)) << r.text;
    }
    // NUL bytes in the text are not part of a NUL-terminated set.
    EXPECT_EQ(trim(" \0 "s, " "), substring("\0"s));
    // An empty set trims nothing.
    EXPECT_EQ(trim(" x ", ""), substring(" x "));
}

}  // namespace
