/*
 * Drives table_selection with short text steps and compares, after each step, one printed line
 * holding the result code, the selected ranges, the current row and the reports the handler
 * received. run_step applies a step to a recording_model and prints that line. The expected lines
 * come from two places: a Python script that is fed the same random steps, and a table of
 * hand-written cases. The random generator keeps its own row count in step with the one run_step
 * maintains, so the rows it names exist when the step runs. The last two tests call the class
 * directly, for use without a handler and for negative arguments.
 */
#include "ui/rows/table_selection.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tests/support/oracle.h"

namespace {

// A model of the folder list's shape: it owns the selection by value, is
// its handler and keeps what it would pass on to its table.
struct recording_model : table_selection::handler {
    table_selection selection;
    int rows = 0;
    std::vector<std::string> reports;

    // The selection is given this object's own address, so the model has to stay where it was
    // constructed; run_step takes it by reference.
    recording_model() { selection.set_handler(this); }
    int row_count() override { return rows; }
    // Both reports use half-open ranges: "+4-10" means rows 4 to 9 became selected, and "-4-5"
    // means row 4 alone was unselected.
    void rows_selected(int a, int b) override { reports.push_back("+" + std::to_string(a) + "-" + std::to_string(b)); }
    void rows_unselected(int a, int b) override {
        reports.push_back("-" + std::to_string(a) + "-" + std::to_string(b));
    }
    // With nothing selected the ranges part is empty and the text starts with a space, which is
    // why expected lines read "0 |  | -1 | " with two spaces.
    std::string state() const {
        std::string out;
        for (interval r : selection.ranges().intervals()) {
            if (!out.empty()) out += " ";
            out += std::to_string(r.begin) + "-" + std::to_string(r.end);
        }
        return out + " | " + std::to_string(selection.current());
    }
    // Joins the reports in the order they arrived, so a test also fails when the selection reports
    // the right ranges in another order.
    std::string reported() const {
        std::string out;
        for (auto const& r : reports) out += (out.empty() ? "" : " ") + r;
        return out;
    }
};

// A click count of 0 stands for a release; 1 or more is a press.
input_event press(int button, uint32_t modifiers, int clicks = 1) {
    input_event e;
    e.kind = mouse_button;
    e.data.mouse_button.button = button;
    e.data.mouse_button.clicks = static_cast<uint8_t>(clicks);
    e.data.mouse_button.modifiers = modifiers;
    return e;
}

// The enumerators' numbers are part of the compared text. The cases below expect 1 for a plain
// click that selects a row, 2 for a ctrl-click that adds one, 3 for one that removes it and 5 for
// a shift-click.
int code(selection_change c) { return static_cast<int>(c); }

// Runs one step line of the model's language; prints the model's line.
std::string run_step(recording_model& m, std::string const& line) {
    std::istringstream in(line);
    std::string op;
    in >> op;
    // The arguments are whole numbers, and the branches index them without checking, so a step
    // must carry as many as its operation reads.
    std::vector<int> n;
    for (int v; in >> v;) n.push_back(v);
    // Drops the reports of earlier steps, so that the line shows what this step alone caused.
    m.reports.clear();
    int result = 0;
    table_selection& s = m.selection;
    if (op == "rows") {
        m.rows = n[0];
    } else if (op == "alt") {
        s.set_alt_replaces_current(n[0] != 0);
    } else if (op == "click") {
        // The text order is row, button, clicks, modifiers, but press takes the modifiers before
        // the clicks, hence n[3] ahead of n[2].
        result = code(s.on_row_input(n[0], press(n[1], uint32_t(n[3]), n[2])));
    } else if (op == "select") {
        result = code(s.select(n[0], n[1] != 0, n[2] != 0));
    } else if (op == "extend") {
        // Operations that assign no result print 0 even when they change the selection: "move 100
        // 0" on ten rows with row 4 selected gives "0 | 9-10 | 9 | -4-5 +9-10".
        s.extend_to(n[0], n[1] != 0, n[2] != 0);
    } else if (op == "move") {
        s.move(n[0], n[1] != 0);
    } else if (op == "first") {
        s.select_first();
    } else if (op == "last") {
        s.select_last();
    } else if (op == "clear") {
        s.clear();
    } else if (op == "current") {
        result = s.set_current(n[0]) ? 1 : 0;
    } else if (op == "set") {
        std::vector<interval> ranges;
        // The first number is the current row and the rest are begin and end pairs: "set 4 0 1 4
        // 5" selects rows 0 and 4 with row 4 current.
        for (std::size_t i = 1; i + 1 < n.size(); i += 2) ranges.push_back({n[i], n[i + 1]});
        result = s.set_selection(interval_set(ranges), n[0]) ? 1 : 0;
    } else if (op == "insert") {
        // The selection shifts its rows while row_count() still gives the old count. Inserting 2
        // rows at 4 splits the range 2-6 into 2-4 and 6-8; rows only move, so nothing is reported.
        s.rows_inserted(n[0], n[1]);
        m.rows += n[1];
    } else if (op == "remove") {
        // Removing rows 2 and 3 from the ranges 0-2 and 4-8 moves the second to 2-6, where it
        // meets the first and becomes 0-6; a current row 7 becomes 5.
        s.rows_removed(n[0], n[1]);
        m.rows -= n[1];
    }
    std::string reported = m.reported();
    return std::to_string(result) + " | " + m.state() + " | " + reported;
}

// Random steps over a small model, so that clicks land on selected rows,
// ranges touch and the model now and then runs empty.
std::vector<std::string> random_steps(int count, unsigned seed) {
    // The seed is fixed, so one standard library repeats the same steps on each run. Another
    // library may draw different ones, which does no harm because both sides receive the same
    // list.
    std::mt19937 random(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(random); };
    // Tracks the count the model will have at this point and must agree with the opening "rows 30"
    // step.
    int rows = 30;
    std::vector<std::string> steps = {"rows 30"};
    uint32_t const modifier_bits[] = {key_modifier::shift, key_modifier::ctrl, key_modifier::alt,
                                      key_modifier::super, key_modifier::altgr, key_modifier::button2};
    while (static_cast<int>(steps.size()) < count) {
        // One roll of 0 to 99 chooses the operation by cumulative limits: 45 in 100 are clicks, 5
        // set the alt option, 15 are moves, and so on. A roll that cannot apply is skipped with
        // continue and does not count as a step.
        int const kind = pick(0, 99);
        std::string step;
        // Mostly a few rows, so that clicks meet selected and current rows.
        int const row = rows == 0 ? 0 : pick(0, rows - 1) % (pick(0, 3) ? std::min(rows, 8) : rows);
        if (kind < 45) {
            uint32_t mods = 0;
            for (uint32_t bit : modifier_bits) {
                if (pick(0, 1) == 0) mods |= bit;
            }
            // Six independent coin flips give alt alone only once in 64, so this forces it once in
            // eight to exercise the exchange of the current row.
            if (pick(0, 7) == 0) mods = key_modifier::alt;
            // Button 2 comes up a third of the time: 1/6 from the first roll and 5/6 of 1/5 from
            // the second.
            int const button = pick(0, 5) == 0 ? 2 : pick(1, 5);
            int const clicks = pick(0, 6) == 0 ? 0 : pick(1, 3);
            if (rows == 0) continue;
            step = "click " + std::to_string(row) + " " + std::to_string(button) + " " + std::to_string(clicks) +
                   " " + std::to_string(mods);
        } else if (kind < 50) {
            step = "alt " + std::to_string(pick(0, 1));
        } else if (kind < 65) {
            // One move in five may jump up to 100 rows, far enough to run into either end of the
            // model.
            int const delta = pick(0, 4) == 0 ? pick(-100, 100) : pick(-3, 3);
            step = "move " + std::to_string(delta) + " " + std::to_string(pick(0, 1));
        } else if (kind < 68) {
            step = pick(0, 1) ? "first" : "last";
        } else if (kind < 73) {
            if (rows == 0) continue;
            step = "select " + std::to_string(row) + " " + std::to_string(pick(0, 1)) + " " + std::to_string(pick(0, 1));
        } else if (kind < 78) {
            if (rows == 0) continue;
            step = "extend " + std::to_string(row) + " " + std::to_string(pick(0, 1)) + " " + std::to_string(pick(0, 1));
        } else if (kind < 80) {
            step = "clear";
        } else if (kind < 82) {
            step = "current " + std::to_string(rows > 0 ? pick(-1, rows - 1) : -1);
        } else if (kind < 86) {
            // The whole "or" is the condition, so half the steps pass -1 and leave the choice of
            // current row to set_selection. Otherwise the row may lie outside the ranges.
            int const current = pick(0, 1) || rows == 0 ? -1 : row;
            step = "set " + std::to_string(current);
            for (int at = 0, n = pick(0, 3); n > 0 && at < rows; --n) {
                int const a = pick(at, rows - 1);
                int const b = pick(a + 1, std::min(rows, a + 6));
                step += " " + std::to_string(a) + " " + std::to_string(b);
                // The end b is exclusive, and starting one past it leaves a gap: after 2-5 the
                // next range begins at 6 or later and row 5 stays unselected. The ranges are
                // therefore sorted and never touch.
                at = b + 1;
            }
        } else if (kind < 93) {
            // Stops growth: an insert at 80 rows can reach 85, and from there only removals are
            // generated.
            if (rows > 80) continue;
            int const n = pick(1, 5);
            step = "insert " + std::to_string(pick(0, rows)) + " " + std::to_string(n);
            rows += n;
        } else {
            if (rows == 0) continue;
            int const first = pick(0, rows - 1);
            // The count never passes the last row. Below ten rows it may cover them all, which is
            // how the model runs empty; otherwise at most 6 go at once.
            int const n = pick(1, std::min(rows - first, rows < 10 ? rows : 6));
            step = "remove " + std::to_string(first) + " " + std::to_string(n);
            rows -= n;
        }
        steps.push_back(step);
    }
    return steps;
}

TEST(table_selection, random_steps_match_the_python_model) {
    // Without python3 this comparison is skipped, not failed; the hand-written cases below still
    // run.
    if (!test_support::have_program("python3")) GTEST_SKIP() << "python3 missing";
    std::string const model = test_support::source_dir() + "/tests/ui/rows/table_selection_model.py";
    std::vector<std::string> const steps = random_steps(10000, 67);
    std::string input;
    for (auto const& s : steps) input += s + "\n";
    auto const answer = test_support::run_command({"python3", model}, input);
    ASSERT_EQ(answer.exit_status, 0);
    std::istringstream expected(answer.out);
    recording_model m;
    std::string want;
    for (auto const& step : steps) {
        ASSERT_TRUE(std::getline(expected, want)) << "the model stopped before " << step;
        // Stops at the first difference, since both sides carry their state forward and later
        // lines would differ as a consequence.
        ASSERT_EQ(run_step(m, step), want) << "after " << step;
    }
}

// Each case: the steps before, the step tried, and its line: result |
// ranges | current | reported.
struct edge_case {
    char const* name;
    std::vector<std::string> before;
    std::string step;
    char const* expected;
};

constexpr uint32_t shift = key_modifier::shift, ctrl = key_modifier::ctrl, alt = key_modifier::alt;

// The modifiers come before the clicks here, but the text has them last: click(4, 1, 0, 0) is a
// release and yields "click 4 1 0 0".
std::string click(int row, int button = 1, uint32_t mods = 0, int clicks = 1) {
    return "click " + std::to_string(row) + " " + std::to_string(button) + " " + std::to_string(clicks) + " " +
           std::to_string(mods);
}

TEST(table_selection, edge_cases) {
    std::string const c4 = click(4), c9shift = click(9, 1, shift), c9shiftctrl = click(9, 1, shift | ctrl),
                      c7alt = click(7, 1, alt);
    // In the ctrl-click case rows 1, 2, 6 and 7 are selected with 6 current. The click removes row
    // 6, reports "-6-7", and the current row moves to 7, which is still selected. In the
    // shift-click case the old ranges are reported as unselected before the new one, so row 4
    // appears in both "-4-5" and "+4-10".
    edge_case const cases[] = {
        {"clicking the only selected row again", {"rows 10", c4}, c4, "0 | 4-5 | 4 | "},
        {"ctrl-click on the current row", {"rows 10", "set 6 1 3 6 8"}, click(6, 1, ctrl), "3 | 1-3 7-8 | 7 | -6-7"},
        {"shift-click without a current row", {"rows 10"}, c9shift, "5 |  | -1 | "},
        {"shift+ctrl-click without a current row", {"rows 10"}, c9shiftctrl, "4 |  | -1 | "},
        {"shift-click replaces with a range", {"rows 10", "set 4 0 1 4 5"}, c9shift,
         "5 | 4-10 | 4 | -0-1 -4-5 +4-10"},
        {"shift+ctrl-click adds without moving current", {"rows 10", "set 4 0 1 4 5"}, c9shiftctrl,
         "4 | 0-1 4-10 | 4 | +4-10"},
        {"button 2 on a selected row keeps a multiple selection", {"rows 10", "set 4 0 2 4 5"}, click(4, 2),
         "0 | 0-2 4-5 | 4 | "},
        {"button 2 elsewhere selects the row", {"rows 10", "set 4 0 2 4 5"}, click(8, 2),
         "1 | 8-9 | 8 | -0-2 -4-5 +8-9"},
        {"a release changes nothing", {"rows 10"}, click(4, 1, 0, 0), "0 |  | -1 | "},
        {"ctrl-click adds a row", {"rows 10", c4}, click(2, 1, ctrl), "2 | 2-3 4-5 | 2 | +2-3"},
        {"alt-click exchanges the current row", {"rows 10", "alt 1", "set 4 0 2 4 5"}, c7alt,
         "6 | 0-2 7-8 | 7 | -4-5 +7-8"},
        {"alt-click on a selected row", {"rows 10", "alt 1", "set 4 0 2 4 5"}, click(4, 1, alt), "0 | 0-2 4-5 | 4 | "},
        {"alt-click with an unselected current row", {"rows 10", "alt 1", "current 3"}, c7alt,
         "6 | 7-8 | 7 | +7-8"},
        {"alt-click without the option is a plain click", {"rows 10", "set 4 0 2 4 5"}, c7alt,
         "1 | 7-8 | 7 | -0-2 -4-5 +7-8"},
        {"move past the end stops at the last row", {"rows 10", c4}, "move 100 0", "0 | 9-10 | 9 | -4-5 +9-10"},
        {"move past the start stops at row 0", {"rows 10", c4}, "move -100 0", "0 | 0-1 | 0 | -4-5 +0-1"},
        {"move with extend only grows", {"rows 10", "set 4 0 1 4 5"}, "move -2 1", "0 | 0-1 2-5 | 2 | +2-5"},
        {"move without a current row", {"rows 10"}, "move 1 0", "0 |  | -1 | "},
        {"move on a model without rows", {"rows 0", "current 0"}, "move 1 0", "0 |  | 0 | "},
        {"select_first on a model without rows", {"rows 0"}, "first", "0 |  | -1 | "},
        {"select_last on a model without rows", {"rows 0"}, "last", "0 |  | -1 | "},
        {"select_last", {"rows 10"}, "last", "0 | 9-10 | 9 | +9-10"},
        {"inserting inside a selected range", {"rows 10", "set 3 2 6"}, "insert 4 2", "0 | 2-4 6-8 | 3 | "},
        {"inserting at a range's begin", {"rows 10", "set 3 2 6"}, "insert 2 2", "0 | 4-8 | 5 | "},
        {"removing the current row", {"rows 10", "set 3 2 6"}, "remove 3 1", "0 | 2-5 | -1 | "},
        {"removing a gap merges ranges", {"rows 10", "set 7 0 2 4 8"}, "remove 2 2", "0 | 0-6 | 5 | "},
        {"set_selection keeps a current row it holds", {"rows 10", "set 5 4 6"}, "set -1 0 2 5 6",
         "1 | 0-2 5-6 | 5 | -4-6 +0-2 +5-6"},
        {"set_selection picks the first row", {"rows 10", "set 5 4 6"}, "set -1 7 9", "1 | 7-9 | 7 | -4-6 +7-9"},
        {"set_selection to the same ranges", {"rows 10", "set 5 4 6"}, "set 4 4 6", "0 | 4-6 | 4 | "},
        {"set_selection to nothing", {"rows 10", "set 5 4 6"}, "set -1", "1 |  | -1 | -4-6"},
        {"clear reports every range", {"rows 10", "set 5 0 1 4 6"}, "clear", "0 |  | -1 | -0-1 -4-6"},
        {"extend_to without a current row", {"rows 10"}, "extend 5 1 1", "0 |  | -1 | "},
        {"extend_to reports the whole range", {"rows 10", "set 2 2 5"}, "extend 6 0 0", "0 | 2-7 | 2 | +2-7"},
    };
    for (auto const& c : cases) {
        // A new model for each case starts with no rows, no selection and the alt option unset, so
        // a case must set up all it needs in its own steps.
        recording_model m;
        for (auto const& step : c.before) run_step(m, step);
        EXPECT_EQ(run_step(m, c.step), c.expected) << c.name;
    }
}

TEST(table_selection, works_without_a_handler) {
    table_selection s;
    // With no handler there is no row count to check against, and row 3 is accepted.
    EXPECT_EQ(s.select(3, false, true), selection_change::only_row);
    s.extend_to(5, false, true);
    EXPECT_TRUE(s.is_selected(4));
    // The last argument moves the current row to the new end; "extend 6 0 0" in the cases above
    // leaves it at 2.
    EXPECT_EQ(s.current(), 5);
    s.move(1, false);  // no handler: no rows to move over
    EXPECT_EQ(s.current(), 5);
    s.clear();
    EXPECT_TRUE(s.empty());
}

TEST(table_selection, rows_out_of_range_are_ignored) {
    recording_model m;
    m.rows = 5;
    EXPECT_EQ(m.selection.select(-1, false, true), selection_change::none);
    // This is a real press, with one click, so the negative row alone must make it do nothing.
    EXPECT_EQ(m.selection.on_row_input(-3, press(1, 0)), selection_change::none);
    // Called directly, not through run_step, so m.rows stays 5 and only the selection sees the
    // negative count and the negative first row.
    m.selection.rows_inserted(0, -2);
    m.selection.rows_removed(-1, 3);
    EXPECT_TRUE(m.selection.empty());
    EXPECT_TRUE(m.reports.empty());
}

}  // namespace
