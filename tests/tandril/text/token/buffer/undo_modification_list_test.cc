#include "tandril/text/token/buffer/undo_modification_list.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a list holds, comparable with the plain vector the test keeps beside
// it.
struct plain_modification {
    int64_t a;
    int64_t b;
    std::string old;
    friend bool operator==(plain_modification const&, plain_modification const&) = default;
};

std::vector<plain_modification> contents(undo_modification_list const& list) {
    std::vector<plain_modification> out;
    for (undo_modification const& m : list) out.push_back({m.a, m.b, m.old.utf8()});
    EXPECT_EQ(out.size(), list.size());
    EXPECT_EQ(list.empty(), out.empty());
    for (size_t i = 0; i < list.size(); ++i) EXPECT_EQ(list[i].a, out[i].a);
    return out;
}

// Texts on both sides of the inline and compressed thresholds of undo_text,
// so that moving a modification moves every form of its text.
std::string old_text_for(int n) {
    static int const lengths[] = {0, 3, 12, 13, 40, 64, 200};
    std::string s;
    for (int i = 0; i < lengths[n % 7]; ++i) s.push_back(static_cast<char>('a' + (n + i) % 26));
    return s;
}

undo_modification modification(int n) { return undo_modification{n, n + 1, undo_text(substring(old_text_for(n)))}; }

// Random pushes, reserves, prepends and moves of a few lists against vectors
// of the same modifications; crossing from one in place to the heap array and
// its growth are where a move can lose or duplicate a text.
TEST(undo_modification_list, matches_a_vector_through_random_pushes_prepends_and_moves) {
    std::mt19937 random(44);
    for (int round = 0; round < 200; ++round) {
        undo_modification_list lists[3];
        std::vector<plain_modification> expected[3];
        int next = 0;
        for (int step = 0; step < 40; ++step) {
            int const i = static_cast<int>(random() % 3);
            int const j = static_cast<int>(random() % 3);
            switch (random() % 8) {
            case 0:
                lists[i].reserve(random() % 6);
                break;
            case 1:
                if (i == j) break;
                lists[i].prepend(std::move(lists[j]));
                expected[i].insert(expected[i].begin(), expected[j].begin(), expected[j].end());
                expected[j].clear();
                break;
            case 2:
                if (i == j) break;
                lists[i] = std::move(lists[j]);
                expected[i] = std::move(expected[j]);
                expected[j].clear();
                break;
            case 3: {
                undo_modification_list moved(std::move(lists[i]));
                lists[i] = std::move(moved);
                break;
            }
            default:
                lists[i].push_back(modification(next));
                expected[i].push_back({next, next + 1, old_text_for(next)});
                ++next;
                break;
            }
            for (int k = 0; k < 3; ++k) ASSERT_EQ(contents(lists[k]), expected[k]) << "round " << round;
        }
    }
}

TEST(undo_modification_list, moved_from_lists_are_empty_and_reusable) {
    for (int count : {1, 2, 5}) {
        undo_modification_list list;
        for (int n = 0; n < count; ++n) list.push_back(modification(n));
        undo_modification_list taken(std::move(list));
        EXPECT_TRUE(list.empty());
        EXPECT_EQ(taken.size(), static_cast<size_t>(count));
        list.push_back(modification(6));
        ASSERT_EQ(list.size(), 1u);
        EXPECT_EQ(list[0].old.utf8(), old_text_for(6));
    }
}

}  // namespace
