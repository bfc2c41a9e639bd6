#pragma once
// The clicks both sides of the selection benchmark replay on 1,000,000
// rows: a seeded walk whose steps stay within 1,000 rows, every other
// click adding the range from the current row (shift and ctrl held) and
// the others toggling one row (ctrl held).

#include <random>
#include <vector>

struct selection_click {
    int row;
    bool adds_range;  // else toggles the row
};

inline constexpr int selection_rows = 1000000;
inline constexpr int selection_clicks = 10000;

inline std::vector<selection_click> make_click_sequence() {
    std::mt19937 random(67);
    std::uniform_int_distribution<int> step(-1000, 1000);
    std::vector<selection_click> out;
    int row = selection_rows / 2;
    for (int i = 0; i < selection_clicks; ++i) {
        row = std::min(selection_rows - 1, std::max(0, row + step(random)));
        out.push_back({row, i % 2 == 0});
    }
    return out;
}
