/*
 * Checks the gap vector through short fixed edits, including its state after a move, and then
 * through long random sequences applied to it and to a standard container side by side. Contents
 * are read back through its iterators after each random step, so the gap must stay invisible to
 * readers wherever it stands. Strings exercise single elements, characters exercise whole ranges.
 */
#include "tandril/text/token/changes/gap_vector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "tests/tandril/text/token/changes/change_tracker_model.h"

namespace {

std::vector<std::string> contents(gap_vector<std::string> const& v) {
    std::vector<std::string> out;
    for (std::string const& s : v)
        out.push_back(s);
    return out;
}

TEST(GapVector, InsertsAndErasesAnywhere) {
    gap_vector<std::string> v;
    EXPECT_TRUE(v.empty());
    v.push_back("b");
    v.insert(0, "a");
    v.push_back("d");
    // Going back and forth between the end and an inner index makes the gap move between edits.
    v.insert(2, "c");
    EXPECT_EQ(contents(v), (std::vector<std::string>{"a", "b", "c", "d"}));
    v.erase(1);
    EXPECT_EQ(contents(v), (std::vector<std::string>{"a", "c", "d"}));
    v.erase(2);
    v[0] = "z";
    EXPECT_EQ(contents(v), (std::vector<std::string>{"z", "c"}));
    EXPECT_EQ(v.back(), "c");
    v.clear();
    EXPECT_TRUE(v.empty());
    EXPECT_EQ(v.begin(), v.end());
}

TEST(GapVector, AMovedFromVectorIsEmptyAndUsable) {
    gap_vector<std::string> v;
    for (char const* s : {"a", "b", "c"})
        v.push_back(s);
    v.erase(1);  // leaves the gap in the middle
    gap_vector<std::string> w = std::move(v);
    EXPECT_EQ(contents(w), (std::vector<std::string>{"a", "c"}));
    EXPECT_TRUE(v.empty());
    v.push_back("d");
    EXPECT_EQ(contents(v), (std::vector<std::string>{"d"}));
    // w still holds a and c here; move assignment has to drop them, not add to them.
    w = std::move(v);
    EXPECT_EQ(contents(w), (std::vector<std::string>{"d"}));
    EXPECT_EQ(v.size(), 0u);
}

// Random inserts, erases and writes, compared with a plain vector after
// every step; long strings make moved-from slots visible if one leaks.
TEST(GapVector, FollowsAPlainVector) {
    std::mt19937 rng(77);
    int const rounds = change_tracker_testing::property_iterations(100);
    for (int round = 0; round < rounds; ++round) {
        gap_vector<std::string> v;
        std::vector<std::string> model;
        for (int step = 0; step < 300; ++step) {
            std::string const value(20 + rng() % 10, static_cast<char>('a' + step % 26));
            // One past the last index is a valid place to insert but not to erase or write, hence
            // the checks in the other cases.
            size_t const at = rng() % (model.size() + 1);
            // Two of four draws insert and at most one erases, so the vector tends to grow over
            // the 300 steps.
            switch (rng() % 4) {
            case 0:
            case 1:
                v.insert(at, value);
                model.insert(model.begin() + static_cast<ptrdiff_t>(at), value);
                break;
            case 2:
                if (at < model.size()) {
                    v.erase(at);
                    model.erase(model.begin() + static_cast<ptrdiff_t>(at));
                }
                break;
            default:
                if (at < model.size()) {
                    v[at] = value;
                    model[at] = value;
                }
            }
            ASSERT_EQ(v.size(), model.size());
            ASSERT_EQ(contents(v), model) << "round " << round << " step " << step;
        }
    }
}

// Runs of characters inserted and erased at random places, as an inserted
// piece's text takes them, compared with a plain string after every step;
// long runs make the gap grow past doubling.
TEST(GapVector, RangeEditsFollowAPlainString) {
    // The seed is fixed, so a failing round and step come up again on the next run.
    std::mt19937 rng(91);
    int const rounds = change_tracker_testing::property_iterations(100);
    for (int round = 0; round < rounds; ++round) {
        gap_vector<char32_t> v;
        std::u32string model;
        for (int step = 0; step < 300; ++step) {
            size_t const at = rng() % (model.size() + 1);
            if (rng() % 3) {
                // About one run in eight has a length of up to 199, the others 0 to 4, so empty
                // insertions occur as well.
                std::u32string const run(rng() % (rng() % 8 ? 5 : 200), static_cast<char32_t>(U'a' + step % 26));
                v.insert(at, run.begin(), run.end());
                model.insert(at, run);
            } else {
                // Cut to the characters that follow the position; 0 is possible and must leave the
                // text alone.
                size_t const n = std::min<size_t>(model.size() - at, rng() % 40);
                v.erase(at, n);
                model.erase(at, n);
            }
            ASSERT_EQ(std::u32string(v.begin(), v.end()), model) << "round " << round << " step " << step;
        }
    }
}

}  // namespace
