#include "tandril/text/lexer/closed_branch_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/property_iterations.h"

namespace {

auto key(closed_branch const& b) { return std::make_tuple(b.point.pt, b.point.id, b.end_pt); }

std::string describe(std::vector<closed_branch> const& branches) {
    std::string out;
    for (closed_branch const& b : branches)
        out += std::to_string(b.point.pt) + "/" + std::to_string(b.point.id) + "-" + std::to_string(b.end_pt) + " ";
    return out;
}

// The plain form the tree must agree with: a vector kept in key order,
// searched from end to end.
struct sorted_model {
    std::vector<closed_branch> items;

    void insert(closed_branch const& b) {
        items.insert(std::upper_bound(items.begin(), items.end(), b,
                                      [](closed_branch const& x, closed_branch const& y) { return key(x) < key(y); }),
                     b);
    }
    bool has(int64_t pt, int32_t id) const {
        return std::any_of(items.begin(), items.end(),
                           [&](closed_branch const& b) { return b.point.pt == pt && b.point.id == id; });
    }
    std::vector<closed_branch> take_where(auto predicate) {
        std::vector<closed_branch> taken;
        std::copy_if(items.begin(), items.end(), std::back_inserter(taken), predicate);
        std::erase_if(items, predicate);
        return taken;
    }
};

TEST(closed_branch_tree, agrees_with_a_sorted_vector_under_random_operations) {
    std::mt19937 random(31);
    int const rounds = token_testing::property_iterations(200);
    for (int round = 0; round < rounds; ++round) {
        closed_branch_tree tree;
        sorted_model model;
        for (int step = 0; step < 120; ++step) {
            int64_t const pt = static_cast<int64_t>(random() % 60);
            int32_t const id = static_cast<int32_t>(1 + random() % 3);
            std::string const op = std::to_string(step) + " at " + std::to_string(pt);
            switch (random() % 6) {
            case 0:
            case 1:
            case 2: {
                // A branch point is closed once at a time.
                if (model.has(pt, id)) break;
                closed_branch const b{{pt, id, static_cast<uint8_t>(random() % 3), 2},
                                      pt + 1 + static_cast<int64_t>(random() % 30)};
                tree.insert(b);
                model.insert(b);
                break;
            }
            case 3: {
                std::optional<closed_branch> taken = tree.take(pt, id);
                std::vector<closed_branch> expected =
                    model.take_where([&](closed_branch const& b) { return b.point.pt == pt && b.point.id == id; });
                ASSERT_EQ(taken.has_value(), !expected.empty()) << op;
                if (taken) {
                    ASSERT_EQ(key(*taken), key(expected[0])) << op;
                }
                break;
            }
            case 4:
                ASSERT_EQ(describe(tree.take_holding(pt)), describe(model.take_where([&](closed_branch const& b) {
                              return b.point.pt <= pt && pt < b.end_pt;
                          })))
                    << op;
                break;
            case 5:
                if (random() % 4 == 0) {
                    tree.erase_from(pt);
                    model.take_where([&](closed_branch const& b) { return b.point.pt >= pt; });
                }
                break;
            }
            ASSERT_EQ(check_closed_branch_tree(tree), "") << op;
            ASSERT_EQ(describe(tree.in_order()), describe(model.items)) << op;
            ASSERT_EQ(tree.size(), model.items.size());
        }
    }
}

// Closing branch points in order of position, as lexing does, still keeps
// the tree shallow.
TEST(closed_branch_tree, stays_balanced_when_filled_in_order) {
    closed_branch_tree tree;
    for (int64_t pt = 0; pt < 4096; ++pt) tree.insert({{pt, 1, 0, 1}, pt + 3});
    EXPECT_EQ(check_closed_branch_tree(tree), "");
    EXPECT_EQ(describe(tree.take_holding(100)), "98/1-101 99/1-102 100/1-103 ");
    tree.erase_from(10);
    EXPECT_EQ(tree.size(), 10u);
    EXPECT_EQ(check_closed_branch_tree(tree), "");
}

}  // namespace
