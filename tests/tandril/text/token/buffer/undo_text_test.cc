/*
 * Checks that undo_text gives back exactly the text it was built from, whichever way it stores it.
 * Sizes around the limits select inline, heap or compressed storage, and both the UTF-8 and UTF-32
 * constructors are read back through the matching accessor. Moves are checked across the forms as
 * well, since a target may already hold text of another form.
 */
#include "tandril/text/token/buffer/undo_text.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

namespace {

// The same seed gives the same bytes, and an alphabet of 1 gives a run of 'a'.
std::string random_bytes(size_t n, unsigned seed, int alphabet) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s) c = static_cast<char>('a' + rng() % alphabet);
    return s;
}

TEST(undo_text, sizes_round_trip_in_their_form) {
    using form = undo_text::form;
    struct case_t {
        size_t size;
        int alphabet;  // 1: very compressible; 26: less so
        form expected;
    };
    // The form depends on the byte size: up to 12 is inline, 13 to 63 is on the heap, and from 64
    // it is compressed.
    case_t const cases[] = {
        {0, 1, form::inline_bytes},        {1, 26, form::inline_bytes},      {12, 26, form::inline_bytes},
        {13, 26, form::heap_bytes},        {63, 26, form::heap_bytes},       {64, 26, form::compressed},
        {64, 1, form::compressed},         {1000, 26, form::compressed},     {1 << 20, 1, form::compressed},
        {1 << 20, 26, form::compressed},
    };
    for (auto const& c : cases) {
        std::string bytes = random_bytes(c.size, static_cast<unsigned>(c.size), c.alphabet);
        undo_text text{substring(bytes)};
        EXPECT_EQ(text.storage_form(), c.expected) << c.size;
        EXPECT_EQ(text.byte_size(), c.size);
        EXPECT_EQ(text.empty(), c.size == 0);
        EXPECT_TRUE(text.utf8() == bytes) << c.size;
    }
}

// Bytes over the full range are mostly not valid UTF-8 and hardly shrink, yet must come back
// unchanged.
TEST(undo_text, incompressible_bytes_round_trip) {
    std::mt19937 rng(7);
    for (size_t n : {64u, 65u, 4096u}) {
        std::string bytes(n, '\0');
        for (char& c : bytes) c = static_cast<char>(rng());
        EXPECT_TRUE(undo_text(substring(bytes)).utf8() == bytes) << n;
    }
}

TEST(undo_text, utf32_keeps_every_code_point) {
    // Lone surrogates and values beyond Unicode cannot be UTF-8, but a
    // document may hold them and undo must give them back.
    std::u32string const texts[] = {
        U"",
        U"a",
        U"héllo wörld €😀",
        std::u32string{0xD800, 'x', 0xDFFF, 0x10FFFF, 0x110000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF, 0},
        std::u32string(40, U'😀'),
        std::u32string(5000, U'é') + U"tail",
    };
    for (auto const& t : texts) {
        undo_text text{u32substring(t)};
        EXPECT_TRUE(text.utf32() == t) << t.size();
    }
    // The size is that of the UTF-8 form, 9 bytes here, not the three code points.
    EXPECT_EQ(undo_text(u32substring(std::u32string(U"é€😀"))).byte_size(), 2u + 3u + 4u);
}

TEST(undo_text, moves_leave_the_source_empty) {
    std::string const long_text = random_bytes(300, 1, 26);
    undo_text a{substring(long_text)};
    undo_text b(std::move(a));
    EXPECT_TRUE(a.empty());
    EXPECT_EQ(a.utf8(), "");
    EXPECT_EQ(b.utf8(), long_text);
    // The target goes from 5 inline bytes to 300 compressed ones and then to 17 on the heap, so
    // each assignment replaces a text of a different form.
    undo_text c{substring("short")};
    c = std::move(b);
    EXPECT_EQ(c.utf8(), long_text);
    c = undo_text{substring("medium sized text")};
    EXPECT_EQ(c.utf8(), "medium sized text");
}

}  // namespace
