// The filter source: what its table is told as the text changes, the
// selection and its moves, and the row controls with their highlights.

#include "ui/filter/filter_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "ui/filter/filter_label_control.h"

namespace {

// The options reach the source unchanged. The "quick_panel" prefix shows up again in the theme
// class names that the row tests expect.
SP<filter_source> source_of(std::vector<std::string> const& texts, int options = 0) {
    auto arena = std::make_unique<memory_arena>(4096);
    std::vector<filter_entry> entries;
    for (std::string const& t : texts) entries.push_back(make_filter_entry(substring(t), arena.get(), true));
    return SP<filter_source>(new filter_source(std::move(entries), std::move(arena), "quick_panel", options, nullptr));
}

// Writes every call down as one line, so a test compares the order of the notifications as well as
// their content. Arguments left out of a line, such as the range of rows_changed, go unchecked.
class recording_subscriber : public table_data_source::subscriber {
public:
    void begin_changes() override { log.push_back("begin"); }
    void end_changes() override { log.push_back("end"); }
    void rows_inserted(int first, int count, bool, value const&) override {
        log.push_back("inserted " + std::to_string(first) + " " + std::to_string(count));
    }
    void rows_removed(int first, int count, bool, value const&) override {
        log.push_back("removed " + std::to_string(first) + " " + std::to_string(count));
    }
    void rows_changed(int, int) override { log.push_back("changed"); }
    void reload() override { log.push_back("reload"); }
    void reveal_row(int row, int a, int b) override {
        log.push_back("reveal " + std::to_string(row) + " " + std::to_string(a) + " " + std::to_string(b));
    }
    void row_selected(int row) override { log.push_back("selected " + std::to_string(row)); }
    void row_unselected(int row) override { log.push_back("unselected " + std::to_string(row)); }

    std::vector<std::string> log;
};

using lines = std::vector<std::string>;

// Goes from row to entry to text, because a row number equals its entry's index only as long as
// the filter neither hides nor reorders anything.
std::vector<std::string> shown(filter_source& s) {
    std::vector<std::string> out;
    for (int row = 0; row < s.row_count(); ++row) out.push_back(s.entry_display_text(s.entry_of_row(row)).str());
    return out;
}

TEST(filter_source, a_new_source_shows_every_entry_in_order_and_selects_nothing) {
    SP<filter_source> s = source_of({"beta", "alpha", "gamma"});
    EXPECT_EQ(shown(*s), (lines{"beta", "alpha", "gamma"}));
    EXPECT_EQ(s->selected_row(), -1);
    // True although no row is selected, so has_selection() cannot be used to ask whether there is
    // a current row; selected_row() answers that with -1.
    EXPECT_TRUE(s->has_selection());
}

TEST(filter_source, a_filter_change_replaces_the_rows_in_one_batch_and_the_same_text_tells_nobody) {
    SP<filter_source> s = source_of({"beta", "alpha", "gamma", "delta"});
    recording_subscriber table;
    s->set_subscriber(&table);
    s->set_filter("ta");
    // The whole list is replaced, not just the difference: all 4 old rows go and the 2 matching
    // ones come in, though "beta" was shown before and after.
    EXPECT_EQ(table.log, (lines{"begin", "removed 0 4", "inserted 0 2", "end"}));
    EXPECT_EQ(shown(*s), (lines{"beta", "delta"}));
    table.log.clear();
    s->set_filter("ta");
    EXPECT_TRUE(table.log.empty());
    // A filter of nothing but white space hides no entry and brings back the original order.
    s->set_filter(" \t");
    EXPECT_EQ(shown(*s), (lines{"beta", "alpha", "gamma", "delta"}));
}

TEST(filter_source, the_selected_entry_stays_selected_while_the_list_narrows) {
    SP<filter_source> s = source_of({"main.cc", "makefile", "mandel.cc", "readme"});
    recording_subscriber table;
    s->set_subscriber(&table);
    s->select_row_internal(2, 0);
    ASSERT_EQ(s->entry_of_row(s->selected_row()), 2);
    s->set_filter("m");
    // The selection follows the entry, not the row number. The test looks the entry up through the
    // current row because ranking may have moved it.
    EXPECT_EQ(s->entry_of_row(s->selected_row()), 2);
    table.log.clear();
    s->set_filter("mac");
    EXPECT_EQ(shown(*s), (lines{"main.cc", "mandel.cc"}));
    EXPECT_EQ(s->entry_of_row(s->selected_row()), 2);
    // Entries 0 to 2 of the log are begin, removed and inserted, so the selection is announced
    // again after the new rows exist and under its new row number.
    EXPECT_EQ(table.log[3], "selected " + std::to_string(s->selected_row()));
    // Of the four texts only "makefile" has an f after "ma", so the selected entry is hidden. The
    // selection is then dropped instead of passing to the remaining row.
    s->set_filter("maf");
    EXPECT_EQ(s->selected_row(), -1);
    EXPECT_TRUE(s->is_selected(-1));
}

TEST(filter_source, selecting_clears_with_minus_one_and_ignores_rows_out_of_range) {
    SP<filter_source> s = source_of({"a", "b", "c"});
    recording_subscriber table;
    s->set_subscriber(&table);
    s->select_row_internal(1, 7);
    // The old row is reported even when it is -1, and the reveal comes after the batch has ended.
    // The 7 given to select_row_internal arrives as the last number of the reveal.
    EXPECT_EQ(table.log, (lines{"begin", "unselected -1", "selected 1", "end", "reveal 1 1 7"}));
    table.log.clear();
    // Valid rows here are 0 to 2. Both 3, one past the end, and -2 leave the selection as it was,
    // while -1 is the value that clears it.
    s->select_row(3, 0);
    s->select_row(-2, 0);
    EXPECT_TRUE(table.log.empty());
    EXPECT_TRUE(s->is_selected(1));
    s->select_row(-1, 0);
    // Clearing sends neither a selected line nor a reveal, as there is no row to show.
    EXPECT_EQ(table.log, (lines{"begin", "unselected 1", "end"}));
    EXPECT_EQ(s->selected_row(), -1);
}

TEST(filter_source, moving_the_selection_clamps_and_a_move_that_stays_tells_nobody) {
    SP<filter_source> s = source_of({"a", "b", "c", "d"});
    recording_subscriber table;
    s->set_subscriber(&table);
    s->select_row_internal(2, 0);
    table.log.clear();
    // From row 2 a move by -5 would reach -3 and is held at 0. That is a different row, so the
    // call returns true.
    EXPECT_TRUE(s->move_selection(-5, false, true));
    EXPECT_EQ(table.log, (lines{"begin", "unselected 2", "selected 0", "end", "reveal 0 1 1"}));
    s->select_row_internal(3, 0);
    table.log.clear();
    // Row 3 is the last one, so the clamped target equals the current row: the result is false and
    // the log stays empty.
    EXPECT_FALSE(s->move_selection(5, false, true));
    EXPECT_TRUE(table.log.empty());
    // With both flags the other way round the selection moves in the same batch but no reveal
    // follows.
    EXPECT_TRUE(s->move_selection(-1, true, false));
    EXPECT_EQ(table.log, (lines{"begin", "unselected 3", "selected 2", "end"}));

    SP<filter_source> empty = source_of({});
    empty->set_subscriber(&table);
    table.log.clear();
    EXPECT_FALSE(empty->move_selection(1, false, true));
    empty->set_filter("x");
    EXPECT_EQ(empty->row_count(), 0);
    // A changed filter text sends its batch even when there are no rows on either side, so a
    // subscriber has to accept counts of 0.
    EXPECT_EQ(table.log, (lines{"begin", "removed 0 0", "inserted 0 0", "end"}));
}

// A shift by 4 takes 4 to 0, 6 to 2, 70 to 66 and 191 to 187. Position 1 would become negative and
// is dropped rather than wrapped round.
TEST(filter_positions, shifting_down_moves_each_bit_and_drops_those_below_the_shift) {
    match_positions p;
    for (unsigned i : {1u, 4u, 6u, 70u, 191u}) p.set(i);
    match_positions expected;
    for (unsigned i : {0u, 2u, 66u, 187u}) expected.set(i);
    EXPECT_EQ(shift_positions_down(p, 4), expected);
    EXPECT_EQ(shift_positions_down(p, 0), p);
    // One more than the highest position set, so nothing is left.
    EXPECT_EQ(shift_positions_down(p, 192), match_positions{});
}

struct filter_source_rows_threads : ::testing::Test {
    void SetUp() override {
        SKIP_WITHOUT_PINNED_FONTS();
        ensure_theme_class(&filter_label_control_class);
    }
};

// A child that is not a filter label is kept as a null pointer, so the size still counts every
// child and an unexpected control shows up in the assertions.
std::vector<filter_label_control*> labels_of(control* row) {
    std::vector<filter_label_control*> out;
    for (control* c = row->first_child(); c; c = c->next_sibling())
        out.push_back(dynamic_cast<filter_label_control*>(c));
    return out;
}

std::vector<unsigned> bits(match_positions const& p) {
    std::vector<unsigned> out;
    for (unsigned i = 0; i < match_positions::capacity; ++i)
        if (p.test(i)) out.push_back(i);
    return out;
}

// The path label's bits count from the start of "src/main.cc", and the name starts after the 4
// characters of "src/". Subtracting 4 from each therefore gives the bits of the name label.
TEST_F(filter_source_rows_threads, a_two_label_row_shifts_the_name_labels_bits_by_the_path_before_it) {
    SP<filter_source> s = source_of({"src/main.cc"});
    s->set_filter("mc");
    SP<control> row = s->create_row_control(0);
    std::vector<filter_label_control*> const labels = labels_of(row.get());
    ASSERT_EQ(labels.size(), 2u);
    ASSERT_NE(labels[0], nullptr);
    ASSERT_NE(labels[1], nullptr);
    EXPECT_EQ(labels[0]->text(), "main.cc");
    EXPECT_EQ(labels[1]->text(), "src/main.cc");
    std::vector<unsigned> const path_bits = bits(labels[1]->matched);
    ASSERT_EQ(path_bits.size(), 2u);
    // Only the m at 4 is fixed here. The c may be the one at 9 or at 10; the name's bits are
    // worked out from whichever was chosen.
    EXPECT_EQ(path_bits[0], 4u);
    std::vector<unsigned> name_bits;
    for (unsigned b : path_bits) name_bits.push_back(b - 4);
    EXPECT_EQ(bits(labels[0]->matched), name_bits);
    EXPECT_TRUE(labels[0]->font_descriptor().large());
    EXPECT_FALSE(labels[1]->font_descriptor().large());
}

TEST_F(filter_source_rows_threads, a_match_before_the_name_is_highlighted_only_on_the_path_label) {
    SP<filter_source> s = source_of({"src/main.cc"});
    s->set_filter("sm");
    SP<control> row = s->create_row_control(0);
    std::vector<filter_label_control*> const labels = labels_of(row.get());
    // The s at 0 lies before the name and falls away in the shift by 4, while the m at 4 becomes
    // position 0 of the name.
    EXPECT_EQ(bits(labels[1]->matched), (std::vector<unsigned>{0, 4}));
    EXPECT_EQ(bits(labels[0]->matched), (std::vector<unsigned>{0}));
}

TEST_F(filter_source_rows_threads, rows_take_the_prefixed_classes_and_may_drop_the_extension) {
    SP<filter_source> s = source_of({"docs/notes.txt"}, filter_source::name_without_extension);
    SP<control> row = s->create_row_control(0);
    std::vector<filter_label_control*> const labels = labels_of(row.get());
    EXPECT_EQ(labels[0]->text(), "notes");
    EXPECT_EQ(class_name(row->theme_classes().ids[0]), substring("quick_panel_entry"));
    EXPECT_EQ(class_name(labels[0]->theme_classes().ids[0]), substring("quick_panel_label"));
    EXPECT_EQ(class_name(labels[1]->theme_classes().ids[0]), substring("quick_panel_path_label"));

    // The first row was made with two labels; the setting is tried on a row created after it.
    s->set_single_label(true);
    s->set_filter("nt");
    SP<control> single = s->create_row_control(0);
    std::vector<filter_label_control*> const one = labels_of(single.get());
    ASSERT_EQ(one.size(), 1u);
    // The single label shows the full path with its extension, although name_without_extension is
    // still set.
    EXPECT_EQ(one[0]->text(), "docs/notes.txt");
    EXPECT_FALSE(one[0]->font_descriptor().large());
    EXPECT_EQ(bits(one[0]->matched).size(), 2u);
}

TEST_F(filter_source_rows_threads, a_non_ascii_path_shifts_by_code_points_not_bytes) {
    SP<filter_source> s = source_of({"ünï/köpf.cc"});
    s->set_filter("kf");
    SP<control> row = s->create_row_control(0);
    std::vector<filter_label_control*> const labels = labels_of(row.get());
    EXPECT_EQ(labels[0]->text(), "köpf.cc");
    // "ünï/" is 4 code points but 6 bytes in UTF-8. Shifting by 4 takes k from 4 to 0 and f from 7
    // to 3; shifting by 6 would lose the k and put the f at 1.
    EXPECT_EQ(bits(labels[1]->matched), (std::vector<unsigned>{4, 7}));
    EXPECT_EQ(bits(labels[0]->matched), (std::vector<unsigned>{0, 3}));
}

}  // namespace
