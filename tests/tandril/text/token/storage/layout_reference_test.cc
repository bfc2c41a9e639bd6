// A plain reference layout, one character at a time over the text with the
// test font's advances written out, agrees with the layout walk on where
// every cluster, line break and fold marker goes.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <tuple>

#include "tests/tandril/text/token/storage/layout_test_helpers.h"

using namespace layout_test;

namespace {

// Position, x, row top and what was placed: 'c' cluster, 'n' line break,
// 'f' fold marker.
using placement = std::tuple<int64_t, double, double, char>;

// Keeps the pen position in x and top. line_x is the width since the last line break and ignores
// wrapping, and indent is where wrapped rows start. Fields up to row_height are the inputs; run
// must be called for the runs in text order, since the rest carries over from one to the next.
struct reference_layout {
    std::u32string const& text;
    std::vector<std::pair<int64_t, int64_t>> folds;
    double tab;
    double wrap;
    bool indent_wrapped;
    double row_height;

    double x = 0, top = 0, line_x = 0, indent = 0;
    bool indent_done = false;
    std::vector<placement> out;

    static double advance(char32_t c) { return c == wide ? 20 : c == acute ? 0 : 10; }
    // Distance to the next tab stop, never zero: with tabs of 40, a tab at 30 is 10 wide and one
    // at 40 is a full 40, which the added 0.001 ensures. The rounding to float matters because
    // placements are compared exactly.
    double tab_at(double at) const { return static_cast<float>(std::ceil((at + 0.001) / tab) * tab - at); }
    std::pair<int64_t, int64_t> const* fold_at(int64_t p) const {
        for (auto const& f : folds)
            if (f.first <= p && p < f.second) return &f;
        return nullptr;
    }
    size_t cluster_end(size_t i, size_t stop) const {
        size_t j = i + 1;
        while (j < stop && text[j] == acute) ++j;
        return j;
    }
    // Leaves line_x alone, so tab stops after a wrap still count from the start of the unwrapped
    // line.
    void new_row(double start) {
        x = start;
        top += row_height;
    }

    // Splits a run at the folds. The marker is placed only at a fold's first position, so a run
    // that begins inside a fold just skips the hidden characters and a fold across several runs
    // gets one marker.
    void run(size_t begin, size_t end, bool code, bool blank_run) {
        for (size_t i = begin; i < end;) {
            if (auto const* f = fold_at(static_cast<int64_t>(i))) {
                if (f->first == static_cast<int64_t>(i)) {
                    if (x + 22 >= wrap) new_row(indent);
                    out.emplace_back(i, x, top, 'f');
                    x += 22;
                }
                ++i;
                continue;
            }
            size_t j = i;
            while (j < end && !fold_at(static_cast<int64_t>(j))) ++j;
            piece(i, j, code, blank_run);
            i = j;
        }
    }

    // Text without tabs or line breaks is placed as one piece, which wraps as a unit. Otherwise
    // each cluster becomes a piece of its own, because a tab's width depends on the line_x reached
    // before it.
    void piece(size_t i, size_t j, bool code, bool blank_run) {
        bool tabs = false;
        for (size_t k = i; k < j; ++k) tabs = tabs || text[k] == U'\t' || text[k] == U'\n';
        if (!tabs) {
            double w = 0;
            for (size_t k = i; k < j; ++k) w += advance(text[k]);
            text_piece(i, j, w, code, blank_run);
            return;
        }
        for (size_t k = i; k < j;) {
            if (text[k] == U'\n') {
                out.emplace_back(k, x, top, 'n');
                x = 0, top += row_height, line_x = 0, indent = 0, indent_done = false;
                ++k;
                continue;
            }
            size_t const e = cluster_end(k, j);
            double w = text[k] == U'\t' ? tab_at(line_x) : advance(text[k]);
            for (size_t m = k + 1; m < e; ++m) w += advance(text[m]);
            text_piece(k, e, w, code, blank_run);
            k = e;
        }
    }

    void text_piece(size_t i, size_t j, double w, bool code, bool blank_run) {
        // Leading blanks set the indentation of wrapped rows. It stays unfinished after an
        // all-blank run, so the blanks that open the next run are added: two spaces and then a tab
        // of 40 give 20 + 20 = 40.
        if (!indent_done) {
            double blanks = 0;
            for (size_t k = i; k < j && (text[k] == U' ' || text[k] == U'\t'); ++k)
                blanks += text[k] == U' ' ? 10 : tab_at(line_x + blanks);
            if (indent_wrapped) indent += blanks;
            if (!blank_run) indent_done = true;
        }
        double const continuation = indent + (code ? tab : 0);
        // A piece that does not fit moves whole to a new row if it fits there. With a wrap of 100
        // and no continuation, a piece of 40 at x 70 reaches 110 and moves, since 40 alone is
        // below 100.
        if (x + w < wrap || continuation + w < wrap) {
            if (!(x + w < wrap)) new_row(continuation);
            double at = x;
            for (size_t k = i; k < j; ++k) {
                if (text[k] != acute) out.emplace_back(k, at, top, 'c');
                at += text[k] == U'\t' ? w : advance(text[k]);
            }
            x += w;
        } else {
            // Too wide for any row, so it is broken between clusters. lx follows the unwrapped
            // line for the tab stops while x restarts with each row.
            double lx = line_x;
            for (size_t k = i; k < j;) {
                size_t const e = cluster_end(k, j);
                double cw = 0;
                for (size_t m = k; m < e; ++m) cw += text[m] == U'\t' ? tab_at(lx + cw) : advance(text[m]);
                // Without x > indent, a cluster wider than the row would leave an empty row
                // behind; instead it is placed at the row's start and sticks out.
                if (x > indent && x + cw >= wrap) new_row(indent);
                out.emplace_back(k, x, top, 'c');
                x += cw;
                lx += cw;
                k = e;
            }
        }
        line_x += w;
    }
};

// Reduces the walk's units to the reference's form. Kinds other than line breaks and fold markers
// all become 'c', so an unexpected kind shows up as a difference.
std::vector<placement> walk_placements(layout_params const& params, run_list const& list) {
    std::vector<placement> out;
    for (layout_unit const& u : units_of(params, list)) {
        char const kind = u.kind == layout_unit::line_break ? 'n' : u.kind == layout_unit::fold_marker ? 'f' : 'c';
        out.emplace_back(u.begin, u.left_x, u.left_top, kind);
    }
    return out;
}

// Tries 400 random texts with random runs, tabs, wraps, padding and folds. The seed is printed on
// failure and rebuilds the generator for that case alone.
TEST(layout_reference, the_walk_places_everything_where_the_reference_does) {
    scopes names;
    double const tab_widths[] = {40, 30, 25, 12.5};
    double const wrap_widths[] = {FLT_MAX, 35, 60, 100, 137, 250};
    for (unsigned seed = 0; seed < 400; ++seed) {
        std::mt19937 rng(seed);
        run_list list;
        list.text = random_text(rng, rng() % 200);
        cut_into_runs(&list, rng, {names.prose, names.code, names.comment}, 1 + rng() % 10);
        layout l(tab_widths[rng() % 4], wrap_widths[rng() % 6], rng() % 2, static_cast<float>(rng() % 3), 1);
        std::vector<int64_t> const boundaries = cluster_boundaries(list.text);
        for (unsigned i = rng() % 3; i > 0; --i) {
            int64_t a = boundaries[rng() % boundaries.size()];
            int64_t b = boundaries[rng() % boundaries.size()];
            if (a > b) std::swap(a, b);
            // Two equal boundaries would make an empty fold, so such a draw adds none.
            if (a < b) l.fold(a, b);
        }

        // The values follow the field order of reference_layout. The 10 is the row height before
        // padding.
        reference_layout reference{list.text, {}, l.item.tab_width, l.item.wrap_width, l.item.indent_wrapped_lines != 0,
                                   10.0 + l.item.padding_top + l.item.padding_bottom, 0, 0, 0, 0, false, {}};
        // Folds are read back from the layout, not from the pairs drawn above, so both sides work
        // from the same set.
        for (SelectionRegion const& f : l.folds->folded) reference.folds.emplace_back(f.begin(), f.end());
        for (size_t i = 0; i < list.runs.size(); ++i) {
            layout_run const& r = list.runs[i];
            size_t const begin = list.starts[i];
            reference.run(begin, begin + r.text.length(), r.scope == names.code, r.flags & run_all_blank);
        }
        ASSERT_EQ(walk_placements(l.params(), list), reference.out) << "seed " << seed;
    }
}

}  // namespace
