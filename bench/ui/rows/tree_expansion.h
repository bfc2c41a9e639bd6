#pragma once
// The tree both sides of the expansion benchmark show: 900 expanded
// folders of 99 leaves and, between the first and second halves of them,
// a collapsed folder of 10,000 leaves, at the top of a 1280 x 800 view.
// Expanded, the tree has 100,001 rows.

inline constexpr int expansion_folders = 900;
inline constexpr int expansion_leaves = 99;
inline constexpr int expansion_index = expansion_folders / 2;  // the big folder's index among the root's children
inline constexpr int expansion_children = 10000;
inline constexpr int expansion_width = 1280;
inline constexpr int expansion_height = 800;
