#pragma once
// Line and character differences of two texts: the shortest edit script of
// the greedy O(ND) algorithm, found in linear space by bisecting at the
// middle snake. The text engine compares a buffer with its reference by it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One run of lines that differ: the removed lines are old[old_begin,
// old_end), the added ones new[new_begin, new_end) (byte offsets, each line
// with its newline); `new_row` is the row of the first added line, or of the
// line the removed ones stood before.
struct line_diff_block {
    int64_t new_row = 0;
    size_t old_begin = 0;
    size_t old_end = 0;
    size_t new_begin = 0;
    size_t new_end = 0;

    friend bool operator==(line_diff_block const&, line_diff_block const&) = default;
};

// One run of characters that differ, at `offset` in the new text.
struct char_diff_edit {
    int64_t offset = 0;
    int64_t removed = 0;
    std::u32string removed_text;
    int64_t inserted = 0;
    std::u32string inserted_text;

    friend bool operator==(char_diff_edit const&, char_diff_edit const&) = default;
};

namespace text_diff_detail {

// A stretch where old[x + i] equals new[y + i] for i < length.
struct match_run {
    size_t x = 0;
    size_t y = 0;
    size_t length = 0;
};

template <class Equal>
class bisector {
public:
    explicit bisector(Equal const& equal) : equal(equal) {}

    // Appends the matches of old[x0, x1) against new[y0, y1), in order.
    void run(size_t x0, size_t x1, size_t y0, size_t y1, std::vector<match_run>* out) {
        size_t prefix = 0;
        while (x0 + prefix < x1 && y0 + prefix < y1 && equal(x0 + prefix, y0 + prefix)) ++prefix;
        if (prefix) out->push_back({x0, y0, prefix});
        x0 += prefix;
        y0 += prefix;
        size_t suffix = 0;
        while (x1 - suffix > x0 && y1 - suffix > y0 && equal(x1 - suffix - 1, y1 - suffix - 1)) ++suffix;
        x1 -= suffix;
        y1 -= suffix;
        if (x0 < x1 && y0 < y1) {
            match_run middle;
            middle_snake(x0, x1, y0, y1, &middle);
            // The snake splits the edit script in two shorter ones.
            run(x0, middle.x, y0, middle.y, out);
            if (middle.length) out->push_back(middle);
            run(middle.x + middle.length, x1, middle.y + middle.length, y1, out);
        }
        if (suffix) out->push_back({x1, y1, suffix});
    }

private:
    // The middle snake of a script that neither starts nor ends with a
    // match; its length may be 0.
    void middle_snake(size_t x0, size_t x1, size_t y0, size_t y1, match_run* out) {
        int64_t const n = static_cast<int64_t>(x1 - x0);
        int64_t const m = static_cast<int64_t>(y1 - y0);
        int64_t const delta = n - m;
        bool const odd = (delta & 1) != 0;
        int64_t const limit = (n + m + 1) / 2;
        int64_t const offset = limit + 1;
        forward.assign(static_cast<size_t>(2 * offset + 1), 0);
        backward.assign(static_cast<size_t>(2 * offset + 1), 0);
        auto fv = [&](int64_t k) -> int64_t& { return forward[static_cast<size_t>(k + offset)]; };
        auto bv = [&](int64_t k) -> int64_t& { return backward[static_cast<size_t>(k + offset)]; };
        for (int64_t d = 0; d <= limit; ++d) {
            for (int64_t k = -d; k <= d; k += 2) {
                int64_t x = (k == -d || (k != d && fv(k - 1) < fv(k + 1))) ? fv(k + 1) : fv(k - 1) + 1;
                int64_t y = x - k;
                int64_t const start_x = x;
                while (x < n && y < m && equal(x0 + x, y0 + y)) ++x, ++y;
                fv(k) = x;
                int64_t const back_k = delta - k;
                if (odd && back_k >= -(d - 1) && back_k <= d - 1 && x + bv(back_k) >= n) {
                    *out = {x0 + start_x, y0 + start_x - k, static_cast<size_t>(x - start_x)};
                    return;
                }
            }
            for (int64_t k = -d; k <= d; k += 2) {
                // x counts from the ends of both ranges.
                int64_t x = (k == -d || (k != d && bv(k - 1) < bv(k + 1))) ? bv(k + 1) : bv(k - 1) + 1;
                int64_t y = x - k;
                int64_t const start_x = x;
                while (x < n && y < m && equal(x0 + n - 1 - x, y0 + m - 1 - y)) ++x, ++y;
                bv(k) = x;
                int64_t const front_k = delta - k;
                if (!odd && front_k >= -d && front_k <= d && x + fv(front_k) >= n) {
                    *out = {x0 + (n - x), y0 + (m - y), static_cast<size_t>(x - start_x)};
                    return;
                }
            }
        }
    }

    Equal const& equal;
    std::vector<int64_t> forward;
    std::vector<int64_t> backward;
};

// The matches of a shortest edit script turning old[0, n) into new[0, m);
// equal(i, j) compares old[i] with new[j].
template <class Equal>
std::vector<match_run> matches(size_t n, size_t m, Equal const& equal) {
    std::vector<match_run> out;
    bisector<Equal>(equal).run(0, n, 0, m, &out);
    return out;
}

// Offsets of the line starts, with the text's size last.
inline std::vector<size_t> line_starts(std::string_view text) {
    std::vector<size_t> starts{0};
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && i + 1 < text.size()) starts.push_back(i + 1);
    }
    if (text.empty()) starts.clear();
    starts.push_back(text.size());
    return starts;
}

}  // namespace text_diff_detail

// `mode` is reserved and must be 0.
inline std::vector<line_diff_block> diff_lines(std::string_view old_text, std::string_view new_text, int mode = 0) {
    (void)mode;
    using namespace text_diff_detail;
    std::vector<size_t> const old_starts = line_starts(old_text);
    std::vector<size_t> const new_starts = line_starts(new_text);
    size_t const n = old_starts.size() - 1;
    size_t const m = new_starts.size() - 1;
    auto old_line = [&](size_t i) { return old_text.substr(old_starts[i], old_starts[i + 1] - old_starts[i]); };
    auto new_line = [&](size_t j) { return new_text.substr(new_starts[j], new_starts[j + 1] - new_starts[j]); };
    std::vector<size_t> old_hashes(n), new_hashes(m);
    std::hash<std::string_view> const hash;
    for (size_t i = 0; i < n; ++i) old_hashes[i] = hash(old_line(i));
    for (size_t j = 0; j < m; ++j) new_hashes[j] = hash(new_line(j));
    auto const equal = [&](size_t i, size_t j) { return old_hashes[i] == new_hashes[j] && old_line(i) == new_line(j); };

    std::vector<line_diff_block> blocks;
    size_t x = 0, y = 0;
    auto gap = [&](size_t to_x, size_t to_y) {
        if (to_x > x || to_y > y) {
            blocks.push_back({static_cast<int64_t>(y), old_starts[x], old_starts[to_x], new_starts[y], new_starts[to_y]});
        }
    };
    for (match_run const& run : matches(n, m, equal)) {
        gap(run.x, run.y);
        x = run.x + run.length;
        y = run.y + run.length;
    }
    gap(n, m);
    return blocks;
}

inline std::vector<char_diff_edit> diff_chars(std::u32string_view old_text, std::u32string_view new_text) {
    using namespace text_diff_detail;
    auto const equal = [&](size_t i, size_t j) { return old_text[i] == new_text[j]; };
    std::vector<char_diff_edit> edits;
    size_t x = 0, y = 0;
    auto gap = [&](size_t to_x, size_t to_y) {
        if (to_x == x && to_y == y) return;
        edits.push_back({static_cast<int64_t>(y), static_cast<int64_t>(to_x - x),
                         std::u32string(old_text.substr(x, to_x - x)), static_cast<int64_t>(to_y - y),
                         std::u32string(new_text.substr(y, to_y - y))});
    };
    for (match_run const& run : matches(old_text.size(), new_text.size(), equal)) {
        gap(run.x, run.y);
        x = run.x + run.length;
        y = run.y + run.length;
    }
    gap(old_text.size(), new_text.size());
    return edits;
}
