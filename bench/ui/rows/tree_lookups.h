#pragma once
// The rows both sides of the tree lookup benchmark find: 100,000 seeded
// random rows of a 1,000,000-row tree of 1,000 expanded folders holding
// 999 leaves each, and each row's path of child indices.

#include <random>
#include <vector>

inline constexpr int lookup_folders = 1000;
inline constexpr int lookup_leaves = 999;
inline constexpr int lookup_count = 100000;

struct tree_lookup {
    int row;
    int folder;
    int leaf;  // -1: the folder's own row
};

inline std::vector<tree_lookup> make_tree_lookups() {
    std::mt19937 random(68);
    std::uniform_int_distribution<int> row(0, lookup_folders * (lookup_leaves + 1) - 1);
    std::vector<tree_lookup> out;
    for (int i = 0; i < lookup_count; ++i) {
        int const r = row(random);
        out.push_back({r, r / (lookup_leaves + 1), r % (lookup_leaves + 1) - 1});
    }
    return out;
}
