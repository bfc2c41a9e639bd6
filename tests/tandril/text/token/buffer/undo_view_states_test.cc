// The views' states an undo group keeps, against a model: before every group
// one view is given a selection of a random shape (a caret or a region, with
// or without a column, several regions, tracked points) while a second view
// comes and goes, so that groups keep their states both in place and in a
// list; undoing each group must give back the selection, columns included,
// and the tracked points it began with, and redoing it what was there when
// it was undone.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/command_string.h"
#include "core/value.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tests/support/property_iterations.h"
#include "tests/tandril/text/token/buffer/buffer_views_fixture.h"

namespace {

using text_buffer_testing::random_primitive;
using text_buffer_testing::u32;
using text_buffer_testing::utf8;
using text_buffer_testing::views_fixture;

struct region_with_column {
    int64_t a = 0;
    int64_t b = 0;
    double xpos = -1.0;

    friend bool operator==(region_with_column const&, region_with_column const&) = default;
};

// The text and what undo gives back of the first view.
struct state {
    std::u32string text;
    std::vector<region_with_column> selection;
    std::vector<int64_t> points;

    friend bool operator==(state const&, state const&) = default;
};

std::ostream& operator<<(std::ostream& out, state const& s) {
    out << '"' << utf8(s.text) << "\" [";
    for (region_with_column const& r : s.selection) out << " (" << r.a << "," << r.b << " x" << r.xpos << ")";
    out << " ] points";
    for (int64_t p : s.points) out << " " << p;
    return out;
}

state current(views_fixture& f) {
    state s;
    s.text = f.b().storage().text();
    TextBufferSelection const& first = *f.views[0]->view_selection;
    for (SelectionRegion const& r : first.selection) s.selection.push_back({r.a, r.b, r.xpos});
    for (tracked_point const& p : first.tracked_points.points()) s.points.push_back(p.position);
    return s;
}

// A selection of one of the shapes a group may begin with.
void give_random_selection(views_fixture& f, std::mt19937& rng) {
    int64_t const size = f.b().size();
    std::uniform_int_distribution<int64_t> pos(0, size);
    SelectionSet& set = f.selection(0);
    set.clear();
    double const column = rng() % 2 ? -1.0 : static_cast<double>(rng() % 300) / 4;
    switch (rng() % 4) {
        case 0: {
            int64_t const p = pos(rng);
            set.add(SelectionRegion(p, p, column));
            break;
        }
        case 1:
            set.add(SelectionRegion(pos(rng), pos(rng), column));
            break;
        case 2:
            for (int i = 0; i < 3; ++i) set.add(SelectionRegion(pos(rng), pos(rng), column));
            break;
        default:
            // Already shifted by edits: a caret without a column.
            set.add(SelectionRegion(size, size));
            break;
    }
    TrackedPoints& points = f.views[0]->view_selection->edit_tracked_points();
    points.clear();
    if (rng() % 4 == 0) points.add({pos(rng), pos(rng)});
}

TEST(undo_view_states, undo_and_redo_give_back_the_first_views_state) {
    int const cases = token_testing::property_iterations(40);
    for (int seed = 0; seed < cases; ++seed) {
        std::mt19937 rng(seed);
        views_fixture f(1);
        f.b().insert(0, u32("seed text\nsecond line"), true, false);
        f.b().clear_undo_stack();
        // The state each group began with, and the one after the last.
        std::vector<state> before_group;
        int const groups = std::uniform_int_distribution<int>(1, 25)(rng);
        for (int g = 0; g < groups; ++g) {
            if (rng() % 5 == 0) {
                if (f.views.size() == 1)
                    f.views.push_back(f.b().create_view(nullptr, false));
                else
                    f.views.pop_back();
            }
            give_random_selection(f, rng);
            before_group.push_back(current(f));
            f.b().begin_edit(format_command_string("random_edit", value_map{}));
            int const steps = std::uniform_int_distribution<int>(1, 3)(rng);
            for (int k = 0; k < steps; ++k) random_primitive(f, rng, 5);
            f.b().end_edit(f.views[0].get(), false, false);
        }
        // Undoing group g starts from what g + 1 began with, which redoing g
        // gives back.
        std::vector<state> after_group(before_group.begin() + 1, before_group.end());
        after_group.push_back(current(f));

        for (int g = groups; g-- > 0;) {
            ASSERT_TRUE(f.b().can_undo()) << "seed " << seed;
            f.b().undo(f.views[0].get());
            ASSERT_EQ(current(f), before_group[g]) << "seed " << seed << " undo of group " << g;
        }
        EXPECT_FALSE(f.b().can_undo());
        for (int g = 0; g < groups; ++g) {
            ASSERT_TRUE(f.b().can_redo()) << "seed " << seed;
            f.b().redo(f.views[0].get());
            ASSERT_EQ(current(f), after_group[g]) << "seed " << seed << " redo of group " << g;
        }
        EXPECT_FALSE(f.b().can_redo());
    }
}

}  // namespace
