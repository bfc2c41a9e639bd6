// The model a strip shows during a tab drag: its row mapping and the
// remapping of the inner model's reports against a Python model, the
// strip's entries kept equal to the rows it is shown, the placeholder's
// selection reports, and the reports that never reach the strip.

#include "ui/tabs/drag_data_source.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/oracle.h"
#include "tests/support/toolkit/core_ready.h"

namespace {

// Rows are controls of their own, so that the strip's entries can be told
// apart; selected rows are listed.
class inner_tabs : public tabset_data_source {
public:
    explicit inner_tabs(int n) {
        for (int i = 0; i < n; ++i) rows.emplace_back(new control);
    }
    void set_subscriber(subscriber* s) override { to = s; }
    // Hands out the same control for a row every time, so a row can be followed by its pointer as
    // it shifts.
    SP<control> create_row_control(int row) override { return rows[static_cast<std::size_t>(row)]; }
    int row_count() override { return static_cast<int>(rows.size()); }
    bool is_selected(int row) override { return std::find(selected.begin(), selected.end(), row) != selected.end(); }

    void insert(int first, int count) {
        // The rows change before the report goes out, because the subscriber asks for the new
        // rows' controls while it handles the report. A subscriber has to be set before insert or
        // remove is called.
        for (int i = 0; i < count; ++i) rows.emplace(rows.begin() + first, new control);
        to->rows_inserted(first, count, true, value());
    }
    void remove(int first, int count) {
        rows.erase(rows.begin() + first, rows.begin() + first + count);
        to->rows_removed(first, count, true, value());
    }

    std::vector<SP<control>> rows;
    std::vector<int> selected;
    subscriber* to = nullptr;
};

// Keeps one entry per row as a strip does, and records the other reports.
class entry_strip : public table_data_source::subscriber {
public:
    // The entries are plain pointers that own nothing; they are only compared, never followed.
    explicit entry_strip(table_data_source* model) : model(model) {
        for (int i = 0; i < model->row_count(); ++i) entries.push_back(model->create_row_control(i).get());
    }
    void begin_changes() override { log.push_back("begin"); }
    void end_changes() override { log.push_back("end"); }
    // Asks the model for each new row during the report, so a model that reports before its own
    // row mapping is up to date gives the wrong entries here.
    void rows_inserted(int first, int count, bool, value const&) override {
        for (int i = 0; i < count; ++i)
            entries.insert(entries.begin() + first + i, model->create_row_control(first + i).get());
    }
    void rows_removed(int first, int count, bool, value const&) override {
        entries.erase(entries.begin() + first, entries.begin() + first + count);
    }
    void rows_changed(int, int) override { log.push_back("changed"); }
    void reload() override { log.push_back("reload"); }
    void reveal_row(int row, int, int) override { log.push_back("reveal " + std::to_string(row)); }
    void row_selected(int row) override { log.push_back("selected " + std::to_string(row)); }
    void row_unselected(int row) override { log.push_back("unselected " + std::to_string(row)); }

    table_data_source* model;
    std::vector<control*> entries;
    std::vector<std::string> log;
};

// Chains the reports from the inner model through the drag source to the strip. The order of the
// members matters: the source is built from inner, and the strip reads its first rows from the
// source.
struct dragged {
    dragged(int n, int hidden) : inner(new inner_tabs(n)), source(new drag_data_source(inner, hidden)), strip(source.get()) {
        inner->set_subscriber(source.get());
        source->set_subscriber(&strip);
        source->set_placeholder_control(placeholder);
    }
    // Reads the rows afresh from the source. The strip, which only follows reports, must hold the
    // same list after every change.
    std::vector<control*> shown() {
        std::vector<control*> out;
        for (int i = 0; i < source->row_count(); ++i) out.push_back(source->create_row_control(i).get());
        return out;
    }
    SP<inner_tabs> inner;
    SP<drag_data_source> source;
    entry_strip strip;
    SP<control> placeholder{new control};
};

// One line of state: the hidden row, the placeholder's row, the outer row of every inner one, then
// after the bar the inner row of every outer one. The Python model's lines are compared as text,
// so the spacing must match too.
std::string state_line(drag_data_source& s, int inner_n) {
    std::ostringstream out;
    out << s.hidden_row() << ' ' << s.placeholder_row();
    for (int a = 0; a < inner_n; ++a) out << ' ' << s.outer_row(a);
    out << " |";
    for (int o = 0; o < s.row_count(); ++o) out << ' ' << s.inner_row(o);
    return out.str();
}

TEST(DragDataSource, mapping_and_remapping_follow_the_model_over_random_changes) {
    // The fixed seed repeats the same changes on each run, so a failure can be reproduced.
    std::mt19937 random(70);
    std::string const model = test_support::source_dir() + "/tests/ui/tabs/drag_row_model.py";
    std::ostringstream script;
    std::vector<std::string> ours;
    for (int run = 0; run < 300; ++run) {
        int const n = std::uniform_int_distribution<int>(0, 8)(random);
        // About three runs in four hide a row; -1 hides none. Testing n first also avoids a modulo
        // by zero for an empty model.
        int const hidden = n > 0 && random() % 4 ? static_cast<int>(random() % n) : -1;
        dragged d(n, hidden);
        script << "start " << n << ' ' << hidden << '\n';
        for (int step = 0; step < 12; ++step) {
            int const rows = d.inner->row_count();
            int const kind = static_cast<int>(random() % 3);
            if (kind == 0) {
                // One more than the number of rows, so that inserting after the last one is tried
                // too.
                int const first = static_cast<int>(random() % (rows + 1));
                int const count = 1 + static_cast<int>(random() % 3);
                script << "insert " << first << ' ' << count << '\n';
                d.inner->insert(first, count);
            } else if (kind == 1 && rows > 0) {
                int const first = static_cast<int>(random() % rows);
                // Stays within the rows: with 5 rows and first 3, the count is 1 or 2.
                int const count = 1 + static_cast<int>(random() % (rows - first));
                script << "remove " << first << ' ' << count << '\n';
                d.inner->remove(first, count);
            } else {
                // Counts the rows without the placeholder, since its position is given among the
                // others. With a limit of 3, p runs from -1, which takes it away, to 3, which puts
                // it after the last row.
                int const limit = d.source->row_count() - (d.source->placeholder_row() >= 0 ? 1 : 0);
                int const p = static_cast<int>(random() % (limit + 2)) - 1;
                script << "placeholder " << p << '\n';
                d.source->set_placeholder(p);
            }
            // The script already holds the current step, so the message shows every change that
            // led to the failure.
            ASSERT_EQ(d.strip.entries, d.shown()) << script.str();
            ours.push_back(state_line(*d.source, d.inner->row_count()));
        }
    }
    // Python runs once for the whole script, and it answers one line for each step and none for
    // "start".
    auto const answer = test_support::run_command({"python3", model}, script.str());
    ASSERT_EQ(answer.exit_status, 0);
    std::istringstream lines(answer.out);
    for (std::size_t i = 0; i < ours.size(); ++i) {
        std::string theirs;
        // If the answer is too short, theirs stays empty and the comparison fails, as our lines
        // are never empty.
        std::getline(lines, theirs);
        ASSERT_EQ(ours[i], theirs) << "step " << i << " of\n" << script.str();
    }
}

TEST(DragDataSource, the_placeholder_reports_the_selection_as_it_moves_appears_and_goes) {
    dragged d(5, 1);
    d.inner->selected = {1, 3};  // the hidden row is skipped
    d.source->set_placeholder(2);
    // With row 1 hidden, inner row 3 is shown at 2. The placeholder takes 2 and pushes it to 3, so
    // 2 is reported selected and 3 unselected.
    EXPECT_EQ(d.strip.log, (std::vector<std::string>{"begin", "selected 2", "unselected 3", "end"}));
    d.strip.log.clear();
    d.source->set_placeholder(0);
    EXPECT_EQ(d.strip.log, (std::vector<std::string>{"begin", "selected 0", "end"}));
    d.strip.log.clear();
    d.source->set_placeholder(0);
    EXPECT_TRUE(d.strip.log.empty());
    d.source->set_placeholder(-1);
    // With the placeholder gone, inner row 3 is back at 2 and has to be selected again, since the
    // strip was told to unselect it.
    EXPECT_EQ(d.strip.log, (std::vector<std::string>{"begin", "selected 2", "end"}));
    EXPECT_EQ(d.strip.entries, d.shown());
}

TEST(DragDataSource, changed_rows_and_selection_of_the_inner_model_never_reach_the_strip) {
    dragged d(4, 2);
    d.source->set_placeholder(1);
    // Placing the placeholder reports selection of its own, which would otherwise mix with the
    // reports under test.
    d.strip.log.clear();
    d.inner->to->rows_changed(0, 4);
    d.inner->to->row_selected(0);
    d.inner->to->row_unselected(0);
    d.inner->to->reveal_row(2, 0, 0);  // the hidden row
    EXPECT_TRUE(d.strip.log.empty());
    // Inner row 3 loses one for the hidden row before it and gains one for the placeholder at 1,
    // so it is revealed as 3 again.
    d.inner->to->reveal_row(3, 0, 0);
    d.inner->to->reload();
    EXPECT_EQ(d.strip.log, (std::vector<std::string>{"reveal 3", "reload"}));
}

TEST(DragDataSource, rows_count_and_selection_as_the_strip_sees_them) {
    dragged d(4, 2);
    EXPECT_EQ(d.source->row_count(), 3);
    d.source->set_placeholder(0);
    EXPECT_EQ(d.source->row_count(), 4);
    EXPECT_EQ(d.source->create_row_control(0), d.placeholder);
    // Row 3 is 3 here as well: one less for hidden row 2, one more for the placeholder at 0.
    EXPECT_EQ(d.source->create_row_control(3), d.inner->rows[3]);
    EXPECT_TRUE(d.source->is_selected(2));
    EXPECT_FALSE(d.source->is_selected(0));
}

}  // namespace
