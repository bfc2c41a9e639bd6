// Locating a position and hit testing its point give the position back, over
// random texts, layouts and folds, with the text cut into blocks that are
// laid out one after another; and block records compose.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>

#include "tandril/text/token/storage/layout_hit_test.h"
#include "tandril/text/token/storage/layout_locate.h"
#include "tests/tandril/text/token/storage/layout_test_helpers.h"

using namespace layout_test;

namespace {

// 12.5 is smaller than the widest cluster and no multiple of the 10 of a plain character, so tab
// stops fall between characters.
double const tab_widths[] = {40, 30, 25, 12.5};
double const wrap_widths[] = {FLT_MAX, 35, 60, 100, 137, 250};

layout random_layout(std::mt19937& rng) {
    return layout(tab_widths[rng() % 4], wrap_widths[rng() % 6], rng() % 2, static_cast<float>(rng() % 4),
                  static_cast<float>(rng() % 3));
}

// A few folds over cluster boundaries of the text.
void add_random_folds(layout* l, std::vector<int64_t> const& boundaries, std::mt19937& rng) {
    // Up to three folds, fewer when both draws hit the same boundary. Ends on cluster boundaries
    // keep a fold from cutting a base character off from its accents.
    unsigned const n = rng() % 4;
    for (unsigned i = 0; i < n; ++i) {
        int64_t a = boundaries[rng() % boundaries.size()];
        int64_t b = boundaries[rng() % boundaries.size()];
        if (a > b) std::swap(a, b);
        if (a < b) l->fold(a, b);
    }
}

// The runs cut into consecutive blocks, each laid out from the state its
// predecessor ends with.
struct block_chain {
    // Runs are kept as an index and a count into the run list, so a chain is only usable with the
    // list it was built from. top and first_position are the sums over all blocks before it.
    struct block {
        size_t first_run;
        size_t run_count;
        int64_t first_position;
        int64_t length;
        double top;
        BlockLayoutRecord record;
    };
    std::vector<block> blocks;

    // With `one_block`, all runs make one block.
    block_chain(layout_params const& params, run_list const& list, std::mt19937& rng, bool one_block = false) {
        layout_state entry = initial_layout_state(params);
        double top = 0;
        int64_t position = 0;
        // The second condition gives an empty run list one empty block, so that blocks.back() in
        // point_of has something to refer to.
        for (size_t first = 0; first < list.runs.size() || blocks.empty();) {
            size_t const rest = list.runs.size() - first;
            size_t const count = one_block ? rest : std::min<size_t>(1 + rng() % 12, rest);
            block b{first, count, position, 0, top, {}};
            for (size_t i = first; i < first + count; ++i) b.length += list.runs[i].text.length();
            // Has to be set before measuring: the record brings in the state to start from and
            // takes back the exit state that the next block enters with.
            b.record.entry = entry;
            measure_block(params, list.runs.data() + first, count, position, &b.record);
            entry = b.record.exit;
            top += b.record.rows_height;
            position += b.length;
            first += count;
            blocks.push_back(b);
        }
    }

    layout_point point_of(layout_params const& params, run_list const& list, int64_t p, bool upper) const {
        for (block const& b : blocks) {
            // A position on the border of two blocks belongs to the later one. The last block also
            // takes the position at the end of the text, which no block follows.
            if (p >= b.first_position + b.length && &b != &blocks.back()) continue;
            located_position const at = locate_in_block(params, list.runs.data() + b.first_run, b.run_count,
                                                       b.first_position, b.record.entry, p);
            // before_next is where the character after p starts, after_previous where the one
            // before it ends; at a wrap these are on different rows.
            layout_point const point = upper ? at.after_previous : at.before_next;
            // Locating counts y from the top of the block, so the block's own top is added.
            return {point.x, point.y + b.top};
        }
        return {};
    }

    int64_t position_at(layout_params const& params, run_list const& list, layout_point point) const {
        // One hit_test passes through every block and keeps the best position so far, so the
        // answer does not depend on finding the right block first. Here the block's top goes in
        // with the call.
        hit_test hit(point.x, point.y, hit_test::any_row);
        for (block const& b : blocks)
            hit_test_block(params, list.runs.data() + b.first_run, b.run_count, b.first_position, b.record.entry,
                           b.top, &hit);
        return hit.best_position;
    }
};

bool hidden(layout const& l, int64_t p) {
    // Both ends of a fold remain visible positions, so the comparisons are strict.
    for (SelectionRegion const& f : l.folds->folded)
        if (f.begin() < p && p < f.end()) return true;
    return false;
}

// Goes from a position to its two points and back, for every visible cluster boundary. The text is
// also laid out as one block, which shows whether cutting it into blocks moves anything.
TEST(layout_round_trip, point_to_text_of_text_to_point_is_the_position) {
    scopes names;
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 rng(seed);
        run_list list;
        // An empty text has no boundary to find; the storage answers for it.
        list.text = random_text(rng, 1 + rng() % 160);
        cut_into_runs(&list, rng, {names.prose, names.code, names.comment});
        layout l = random_layout(rng);
        std::vector<int64_t> const boundaries = cluster_boundaries(list.text);
        if (rng() % 2) add_random_folds(&l, boundaries, rng);
        layout_params const params = l.params();
        block_chain const chain(params, list, rng);
        // With one_block set no random number is drawn, so this chain does not depend on how the
        // first was cut.
        block_chain const whole(params, list, rng, true);
        for (int64_t p : boundaries) {
            if (hidden(l, p)) continue;
            layout_point const lower = chain.point_of(params, list, p, false);
            layout_point const upper = chain.point_of(params, list, p, true);
            // Blocks laid out one after another place it where the whole does.
            layout_point const whole_lower = whole.point_of(params, list, p, false);
            // Coordinates are compared for equality with no tolerance, so both ways must add up
            // the same widths.
            ASSERT_EQ(lower.x, whole_lower.x) << "seed " << seed << " at " << p;
            ASSERT_EQ(lower.y, whole_lower.y) << "seed " << seed << " at " << p;
            ASSERT_EQ(chain.position_at(params, list, lower), p) << "seed " << seed << " lower point of " << p;
            ASSERT_EQ(chain.position_at(params, list, upper), p) << "seed " << seed << " upper point of " << p;
            // The two points part only where a row wraps.
            if (upper.y == lower.y) {
                EXPECT_EQ(upper.x, lower.x) << "seed " << seed << " at " << p;
            }
        }
    }
}

// Compares field by field to name the one that differs. A field newly added to layout_state has to
// be added here too, or differences in it go unnoticed.
void expect_same_state(layout_state const& a, layout_state const& b, unsigned seed) {
    EXPECT_EQ(a.x, b.x) << seed;
    EXPECT_EQ(a.line_x, b.line_x) << seed;
    EXPECT_EQ(a.indent, b.indent) << seed;
    EXPECT_EQ(a.line_height, b.line_height) << seed;
    EXPECT_EQ(a.indent_done, b.indent_done) << seed;
    EXPECT_EQ(a.indent_level, b.indent_level) << seed;
    EXPECT_EQ(0, std::memcmp(a.level_histogram, b.level_histogram, sizeof a.level_histogram)) << seed;
}

// Measures the same runs once whole and once in two pieces, the second starting from the first
// one's exit state. This is what allows blocks to be measured separately and their records
// combined.
TEST(layout_round_trip, a_record_laid_out_in_two_pieces_is_the_record_of_the_whole) {
    scopes names;
    // Held here for all seeds, because the run lists are handed plain pointers to them.
    SP<fixed_phantom> below(new fixed_phantom(50, 7));
    SP<fixed_phantom> beside(new fixed_phantom(35, 14));
    SP<fixed_phantom> above(new fixed_phantom(400, 6));
    for (unsigned seed = 0; seed < 300; ++seed) {
        std::mt19937 rng(seed);
        run_list whole;
        whole.text = random_text(rng, rng() % 200);
        cut_into_runs(&whole, rng, {names.prose, names.code, names.comment});
        // Phantoms of each kind between some runs.
        run_list list;
        list.text = whole.text;
        for (size_t i = 0; i < whole.runs.size(); ++i) {
            if (rng() % 8 == 0) {
                PhantomObject* const objects[] = {beside.get(), below.get(), below.get(), above.get(), beside.get()};
                // The kind is also the index into objects: 0 and 4 use beside, 1 and 2 use below,
                // and 3 uses above.
                uint8_t const kind = rng() % 5;
                // A phantom gets the start position of the run after it, whose own start stays the
                // same, so phantoms take up no text.
                list.add_phantom(whole.starts[i], objects[kind], kind);
            }
            list.runs.push_back(whole.runs[i]);
            list.starts.push_back(whole.starts[i]);
        }
        layout l = random_layout(rng);
        if (rng() % 2) add_random_folds(&l, cluster_boundaries(list.text), rng);
        layout_params const params = l.params();

        BlockLayoutRecord all;
        all.entry = initial_layout_state(params);
        measure_block(params, list.runs.data(), list.runs.size(), 0, &all);

        // The cut may fall before the first run or after the last, so either piece can be empty.
        // An empty record must then add nothing and pass the state on unchanged.
        size_t const cut = list.runs.empty() ? 0 : rng() % (list.runs.size() + 1);
        int64_t const cut_position = cut < list.runs.size() ? list.starts[cut] : list.text.size();
        BlockLayoutRecord first;
        first.entry = initial_layout_state(params);
        measure_block(params, list.runs.data(), cut, 0, &first);
        BlockLayoutRecord second;
        second.entry = first.exit;
        measure_block(params, list.runs.data() + cut, list.runs.size() - cut, cut_position, &second);

        expect_same_state(second.exit, all.exit, seed);
        // Finished rows add up across the cut, while the row still open at the end is reported by
        // the second piece alone. A row that crosses the cut must therefore be counted once, with
        // its full height.
        EXPECT_EQ(first.rows_height + second.rows_height, all.rows_height) << seed;
        EXPECT_EQ(second.open_row_height, all.open_row_height) << seed;
        // For a row that crosses the cut, the second piece has to count the width from the row's
        // start, not from the cut, or the larger of the two would fall short of the whole.
        EXPECT_EQ(std::max(first.widest_row, second.widest_row), all.widest_row) << seed;
    }
}

}  // namespace
