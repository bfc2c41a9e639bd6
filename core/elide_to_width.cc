#include "core/elide_to_width.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/font_measurer.h"

namespace {

constexpr char32_t ellipsis = U'\u2026';
// Matched characters and slashes after the first character stay longer.
constexpr int marked_bonus = 55;
constexpr int slash_bonus = 61;
constexpr int next_to_ellipsis = 100;
constexpr int ellipsis_priority = -128;

// The working state of one character. The priority is kept wider than the
// weights, since weight, bonuses and width together leave the 8-bit range;
// a lower priority keeps the character longer.
struct character {
    float width;
    int priority;
    bool marked;
};

// A font's advance rounded up, bounded so that a wild advance cannot
// overflow a priority.
int whole_advance(float advance) {
    return static_cast<int>(std::clamp(std::ceil(static_cast<double>(advance)), -1048576.0, 1048576.0));
}

}  // namespace

std::u32string elide_to_width(u32substring text, int8_t const* weights, font_measurer& regular_font,
                              font_measurer& marked_font, elide_marks* marks, double limit) {
    std::u32string result = text.str();
    std::vector<character> records;
    records.reserve(result.size());
    double total = 0;
    for (unsigned long i = 0; i < result.size(); ++i) {
        char32_t const c = result[i];
        bool const marked = marks->test(i);
        float const width = (marked ? marked_font : regular_font).char_advance(static_cast<int32_t>(c));
        int priority = weights[i] - (marked ? marked_bonus : 0);
        if (c == U'/' && i != 0) priority -= slash_bonus;
        priority += whole_advance(width);
        records.push_back({width, priority, marked});
        total += width;
    }
    float const ellipsis_width = static_cast<float>(whole_advance(regular_font.char_advance(ellipsis)));

    while (total > limit && result.size() >= 2) {
        auto is_ellipsis = [&](size_t i) { return i < result.size() && result[i] == ellipsis; };
        size_t winner = 0;
        int best = 0;
        for (size_t i = 1; i < result.size(); ++i) {
            int const score = records[i].priority + (is_ellipsis(i - 1) || is_ellipsis(i + 1) ? next_to_ellipsis : 0);
            if (winner == 0 || score > best) {
                winner = i;
                best = score;
            }
        }
        if (result[winner] == ellipsis) break;

        total -= records[winner].width;
        bool const ellipsis_before = is_ellipsis(winner - 1);
        bool const ellipsis_after = is_ellipsis(winner + 1);
        if (ellipsis_before || ellipsis_after) {
            // Both neighbours ellipses: the two become one.
            size_t const count = ellipsis_before && ellipsis_after ? 2 : 1;
            if (count == 2) total -= records[winner + 1].width;
            result.erase(winner, count);
            records.erase(records.begin() + winner, records.begin() + winner + count);
        } else {
            result[winner] = ellipsis;
            records[winner] = {ellipsis_width, ellipsis_priority, false};
            total += ellipsis_width;
        }
    }

    marks->clear();
    for (size_t j = 0; j < records.size(); ++j)
        if (records[j].marked) marks->set(j);
    return result;
}
