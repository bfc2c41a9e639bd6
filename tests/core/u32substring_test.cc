/*
 * Tests a range of char32_t that points into text owned elsewhere, mostly by running the same
 * operation on std::u32string_view and comparing. Searches return a pointer on one side and an
 * index on the other, so the two offset overloads turn both into an index, with -1 for no match.
 * Fixed cases cover what random texts reach poorly: null ranges, case folding, trimming, UTF-8
 * output, hashing and copies into a memory_arena.
 */
#include "core/u32substring.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/hash_bytes.h"
#include "core/memory_arena.h"

namespace {

long offset(u32substring s, char32_t const* hit) { return hit ? hit - s.begin : -1; }

long offset(size_t at) { return at == std::u32string_view::npos ? -1 : long(at); }

// Random texts over a small alphabet, so that searches hit and miss often.
// The alphabet holds values above 0x7FFFFFFF to catch signed comparisons.
std::u32string random_text(std::mt19937& rng, size_t max_length) {
    static char32_t const alphabet[] = {U'a', U'b', U'\u00E9', 0x10437, 0x80000000, 0xFFFFFFFF};
    // The length runs from 0 to max_length inclusive, so empty texts occur as well.
    std::u32string s(rng() % (max_length + 1), U'\0');
    for (char32_t& c : s) c = alphabet[rng() % std::size(alphabet)];
    return s;
}

TEST(u32substring, construction) {
    char32_t const text[] = {U'x', U'\u00E9', 0};
    u32substring from_array(text);
    EXPECT_EQ(from_array.begin, text);
    EXPECT_EQ(from_array.length(), 2u);
    std::u32string owned = U"abc";
    u32substring from_string(owned);
    EXPECT_EQ(from_string.begin, owned.data());
    EXPECT_EQ(from_string.str(), owned);
    u32substring empty;
    EXPECT_EQ(empty.begin, nullptr);
    EXPECT_TRUE(empty.empty());
    EXPECT_EQ(empty.str(), U"");
}

// Searches, prefix tests and ordering against std::u32string_view.
TEST(u32substring, matches_the_standard_string_view) {
    // The fixed seed yields the same texts on every run, so a failure can be repeated.
    std::mt19937 rng(1102);
    for (int i = 0; i < 3000; ++i) {
        std::u32string a = random_text(rng, 12), b = random_text(rng, 3);
        std::u32string_view va = a, vb = b;
        u32substring sa(a), sb(b);
        char32_t c = b.empty() ? U'a' : b[0];
        EXPECT_EQ(offset(sa, sa.find(c)), offset(va.find(c)));
        EXPECT_EQ(offset(sa, sa.rfind(c)), offset(va.rfind(c)));
        EXPECT_EQ(offset(sa, sa.find(sb)), offset(va.find(vb)));
        // The set is passed as a zero-terminated array, which works because the alphabet has no
        // U+0000 that would end it early.
        EXPECT_EQ(offset(sa, sa.find_first_of(b.c_str())), b.empty() ? -1 : offset(va.find_first_of(vb)));
        EXPECT_EQ(sa.begins_with(sb), va.starts_with(vb));
        EXPECT_EQ(sa.ends_with(sb), va.ends_with(vb));
        EXPECT_EQ(sa == sb, va == vb);
        EXPECT_EQ(sa != sb, va != vb);
        EXPECT_EQ(sa < sb, va < vb);
        EXPECT_EQ(sb < sa, vb < va);
        // off may equal the size, and len never reaches past the end: with 5 elements and off 3,
        // len is 0, 1 or 2.
        size_t off = rng() % (a.size() + 1), len = rng() % (a.size() - off + 1);
        EXPECT_EQ(sa.substr(off).str(), va.substr(off));
        EXPECT_EQ(sa.substr(off, len).str(), va.substr(off, len));
    }
}

TEST(u32substring, search_edges) {
    std::u32string text = U"ab";
    u32substring s(text);
    EXPECT_EQ(s.find(u32substring()), s.begin);
    EXPECT_EQ(s.find(U"abc"), nullptr);
    EXPECT_EQ(u32substring().find(U'a'), nullptr);
    EXPECT_EQ(u32substring().rfind(U'a'), nullptr);
    EXPECT_TRUE(s.begins_with(u32substring()));
    // The suffix is longer than the text, so lining up the ends would start the comparison one
    // element before begin.
    EXPECT_FALSE(s.ends_with(U"xab"));
    // Equality goes by content: a null range equals an empty one that points into the text.
    EXPECT_TRUE(u32substring() == u32substring(text.data() + 1, text.data() + 1));
}

TEST(u32substring, rfind_ignore_case_compares_lower_cased) {
    std::u32string text = U"\u00C9a\u00E9A\u03A3\u03C2";
    u32substring s(text);
    // The indices are É 0, a 1, é 2, A 3, Σ 4 and ς 5. Both sides are lower-cased, so a search for
    // É finds the é at 2.
    EXPECT_EQ(offset(s, s.rfind_ignore_case(U'\u00C9')), 2);
    EXPECT_EQ(offset(s, s.rfind_ignore_case(U'a')), 3);
    EXPECT_EQ(offset(s, s.rfind_ignore_case(U'\u03C3')), 5);  // final sigma folds to sigma
    EXPECT_EQ(offset(s, s.rfind_ignore_case(U'b')), -1);
}

TEST(u32substring, trim_drops_only_ascii_members_of_the_set) {
    std::u32string text = U" \t x \u0120\t ";
    // Trimming stops at the first element outside the set from each side, so the space between x
    // and U+0120 stays.
    EXPECT_EQ(trim(text, " \t").str(), U"x \u0120");
    EXPECT_EQ(trim_front(text, " \t").str(), U"x \u0120\t ");
    EXPECT_EQ(trim_back(text, " \t").str(), U" \t x \u0120");
    // U+0120 and U+0920 are not ' ' (0x20), whatever their low byte.
    std::u32string wide = U"\u0120a\u0920";
    EXPECT_EQ(trim(wide, " ").str(), wide);
    // U+0000 is never in the set.
    std::u32string with_nul(U"\0a\0", 3);
    // If the terminator of " " counted as a member, both zeros would go and the length would be 1.
    EXPECT_EQ(trim(with_nul, " ").length(), 3u);
    EXPECT_TRUE(trim(U"   ", " ").empty());
}

TEST(u32substring, writes_utf8_to_streams) {
    std::ostringstream out;
    out << u32substring(U"a\u00E9\U0001F600");
    EXPECT_EQ(out.str(), "a\xC3\xA9\xF0\x9F\x98\x80");
}

TEST(u32substring, hash_covers_the_element_bytes) {
    std::u32string a = U"h\u00E9llo", b = a;
    EXPECT_EQ(hash_value(u32substring(a)), hash_value(u32substring(b)));
    // Each element counts with all four bytes, so the five elements are hashed as 20 bytes.
    EXPECT_EQ(hash_value(u32substring(a)), hash_bytes_64(a.data(), 4 * a.size()));
    EXPECT_NE(hash_value(u32substring(a)), hash_value(u32substring(a).substr(1)));
}

TEST(u32substring, arena_copies) {
    memory_arena arena(256);
    // An empty range takes no arena memory here, whereas dupcstr below still has to return a
    // readable terminator for one.
    EXPECT_TRUE(dupstr(u32substring(), &arena).empty());
    EXPECT_EQ(arena.allocated_bytes(), 0u);

    arena.alloc(1);  // leave the cursor unaligned
    std::u32string text = U"x\U00010437";
    u32substring copy = dupstr(text, &arena);
    EXPECT_NE(copy.begin, text.data());
    EXPECT_EQ(reinterpret_cast<uintptr_t>(copy.begin) % 4, 0u);
    EXPECT_EQ(copy.str(), text);

    // Moves the cursor off a multiple of 4 again, so that dupcstr has to align for itself.
    arena.alloc(3);
    char32_t const* terminated = dupcstr(text, &arena);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(terminated) % 4, 0u);
    // Building the string from the bare pointer reads up to the first zero, which checks the
    // terminator as well.
    EXPECT_EQ(std::u32string(terminated), text);
    char32_t const* empty = dupcstr(u32substring(), &arena);
    EXPECT_EQ(empty[0], U'\0');
}

}  // namespace
