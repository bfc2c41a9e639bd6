/*
 * Checks a store of text fragments keyed by offset, through fixed examples and a randomised
 * comparison. The fixed cases add short strings and compare a compact rendering of the fragments,
 * the lookup results, or the stream output. The randomised case marks each added position in a
 * bitmap, rebuilds the expected runs from it and compares them with the store's fragments one by
 * one.
 */
#include "tandril/text/token/changes/reference_text_store.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace {

using change_tracker_testing::ascii;
using change_tracker_testing::u32;

// The converted string dies on return, so the tests rely on the store holding its own copy of the
// characters.
void add(ReferenceTextStore& store, uint64_t offset, std::string const& text) {
    std::u32string const t = u32(text);
    store.add(offset, t.data(), t.data() + t.size());
}

// Fragments appear in the store's own order, so the expected strings pin ordering as well as
// content.
std::string describe(ReferenceTextStore const& store) {
    std::ostringstream out;
    for (ReferenceFragment const& f : store.fragments())
        out << "{" << f.offset << ": " << ascii(f.text) << "}";
    return out.str();
}

TEST(ReferenceTextStore, TouchingAndOverlappingTextMerges) {
    ReferenceTextStore store;
    add(store, 5, "xy");
    add(store, 7, "z");
    EXPECT_EQ(describe(store), "{5: xyz}");
    add(store, 3, "ab");
    EXPECT_EQ(describe(store), "{3: abxyz}");
    // Where old and new text overlap, the stored text wins.
    add(store, 4, "QQQQ");
    EXPECT_EQ(describe(store), "{3: abxyz}");
    // The first fragment ends before 8, so positions 8 and 9 stay a gap and "k" remains separate.
    add(store, 10, "k");
    EXPECT_EQ(describe(store), "{3: abxyz}{10: k}");
    // Text bridging two fragments joins them, keeping both stored texts.
    add(store, 6, "QQQQQQ");
    // The six Qs cover 6 to 11: "yz" at 6 and 7 and "k" at 10 survive, leaving Q only at 8, 9 and
    // 11.
    EXPECT_EQ(describe(store), "{3: abxyzQQkQ}");
    // Empty text creates no fragment, even at an offset away from the others.
    add(store, 20, "");
    EXPECT_EQ(describe(store), "{3: abxyzQQkQ}");
}

TEST(ReferenceTextStore, LookupsAnswerInsideAndJustPastAFragment) {
    ReferenceTextStore store;
    add(store, 2, "cd");
    add(store, 8, "g");
    EXPECT_EQ(store.find(1), nullptr);
    ASSERT_NE(store.find(2), nullptr);
    EXPECT_EQ(store.find(4)->offset, 2u);  // just past the end
    EXPECT_EQ(store.find(5), nullptr);
    EXPECT_EQ(store.char_at(3), U'd');
    // The position just past the end finds the fragment but has no character, hence 0.
    EXPECT_EQ(store.char_at(4), 0u);
    EXPECT_EQ(store.char_at(0), 0u);
    EXPECT_EQ(ascii(store.text(2, 2).str()), "cd");
    EXPECT_EQ(ascii(store.text(4, 0).str()), "");
    EXPECT_TRUE(store.text(3, 2).empty());  // runs past the fragment
    EXPECT_TRUE(store.text(6, 1).empty());
}

TEST(ReferenceTextStore, DiagnosticFormQuotesAndEscapes) {
    ReferenceTextStore store;
    add(store, 1, "a\"\\\n\t");
    add(store, 9, "\b\f\r");
    std::ostringstream out;
    out << store;
    EXPECT_EQ(out.str(), "(offset: 1 text: [\"a\\\"\\\\\\n\\t\"]), (offset: 9 text: [\"\\b\\f\\r\"])");
}

// Adding true reference text in any order gives exactly the maximal runs of
// positions that were added, each holding the reference text there.
TEST(ReferenceTextStore, FragmentsAreTheMaximalRunsOfAddedPositions) {
    std::mt19937 rng(1234);
    int const rounds = change_tracker_testing::property_iterations(300);
    for (int round = 0; round < rounds; ++round) {
        std::u32string reference(60, U'a');
        for (char32_t& c : reference)
            c = U'a' + static_cast<char32_t>(rng() % 26);
        std::vector<bool> covered(reference.size());
        ReferenceTextStore store;
        int const adds = 1 + static_cast<int>(rng() % 12);
        for (int k = 0; k < adds; ++k) {
            size_t const at = rng() % reference.size();
            // Lengths run from 0 to 7 and never pass the end: at 59 the bound is min(8, 2), giving
            // 0 or 1.
            size_t const n = rng() % std::min<size_t>(8, reference.size() - at + 1);
            store.add(at, reference.data() + at, reference.data() + at + n);
            for (size_t i = at; i < at + n; ++i)
                covered[i] = true;
        }
        std::vector<ReferenceFragment> expected;
        for (size_t i = 0; i < reference.size(); ++i) {
            if (!covered[i])
                continue;
            // A gap starts a new run: with 3, 4 and 6 covered, the run from 3 ends at 5, so 6
            // opens another.
            if (expected.empty() || expected.back().end() != i)
                expected.push_back({i, {}});
            expected.back().text += reference[i];
        }
        // A size mismatch must stop the test here, as the loop indexes both lists by the expected
        // count.
        ASSERT_EQ(store.fragments().size(), expected.size()) << "round " << round;
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(store.fragments()[i].offset, expected[i].offset) << "round " << round;
            EXPECT_EQ(store.fragments()[i].text, expected[i].text) << "round " << round;
        }
    }
}

}  // namespace
