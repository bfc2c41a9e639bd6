// What a table tells its handler and shows of its model's selection: the
// selected and highlighted attributes, selection notices in and out of
// batches, reveals, hover, focus on a press, and the tint's darkness.

#include <gtest/gtest.h>

#include "tests/ui/rows/table_fixture.h"
#include "ui/rows/table_control_handler.h"

namespace {

// Runs a table over a model of a thousand rows and checks what reaches the handler and which
// attributes the row controls carry. The fixture supplies the model, scroll area and window, and
// recording_handler writes the calls it gets into a log as text, so a test compares both content
// and order. The model holds the selection itself: a test changes it there first and then tells
// the table, which reads it back. Tests that scroll beforehand clear the log, because scrolling
// can add entries. With rows 20 high and a view of 100, positions convert directly into row
// numbers.
constexpr int rows = 1000;

class recording_handler : public table_control_handler {
public:
    void on_selection_changed(int row) override { log.push_back("selection " + std::to_string(row)); }
    bool on_row_event(int row, input_event const&) override {
        log.push_back("row " + std::to_string(row));
        return take_rows;
    }
    // The comma expression logs the call and then gives false, so general input is never reported
    // as taken.
    bool on_input_event(input_event const&) override { return log.push_back("input"), false; }
    void visible_range_changed(int first, int last_slot) override {
        log.push_back("range " + std::to_string(first) + " " + std::to_string(last_slot));
    }
    void on_hover_row(int row) override { log.push_back("hover " + std::to_string(row)); }
    void on_hover_end() override { log.push_back("hover end"); }

    // The answer for row events. Set to true, it makes the handler take the row's input for
    // itself.
    bool take_rows = false;
    std::vector<std::string> log;
};

// True only if all the given bits are set. A false answer for two bits together can still mean
// that one is set, so the cleared bits are checked one at a time below.
bool has(control* c, uint64_t bits) { return (c->attributes() & bits) == bits; }

TEST(TableSelection, rows_show_the_model_selection_and_the_handler_hears_of_it_once_per_batch) {
    table_fixture f(rows);
    recording_handler h;
    f.table->set_handler(&h);
    // The model comes first: row_selected only says that something changed, and the table asks the
    // model for the state.
    f.model->current = 3;
    f.table->row_selected(3);
    EXPECT_TRUE(has(f.table->row_control(3), attr_selected | attr_highlighted));
    EXPECT_FALSE(has(f.table->row_control(2), attr_highlighted));
    EXPECT_EQ(h.log, (std::vector<std::string>{"selection 3"}));

    h.log.clear();
    f.table->begin_changes();
    f.model->current = 4;
    f.table->row_unselected(3);
    f.table->row_selected(4);
    EXPECT_TRUE(h.log.empty()) << "told at the batch's end";
    f.table->end_changes();
    // Two calls within the batch give a single notice, which names the row selected at the end.
    EXPECT_EQ(h.log, (std::vector<std::string>{"selection 4"}));
    EXPECT_FALSE(has(f.table->row_control(3), attr_selected));
    EXPECT_FALSE(has(f.table->row_control(3), attr_highlighted));
    EXPECT_TRUE(has(f.table->row_control(4), attr_selected | attr_highlighted));

    f.model->current = 900;  // not shown
    f.table->row_selected(900);
    // Row 900 has no control, so the handler is told -1 instead of the row number.
    EXPECT_EQ(h.log.back(), "selection -1");
}

TEST(TableSelection, new_rows_take_their_attributes_from_the_model) {
    table_fixture f(rows);
    f.model->current = 30;
    // Row 25 is then at the top and row 30 is the sixth and last with a control. row_selected is
    // never called, so its highlight can only come from the model when the control is set up.
    f.scroll_to(500);
    EXPECT_TRUE(has(f.table->row_control(30), attr_highlighted));
    EXPECT_FALSE(has(f.table->row_control(29), attr_highlighted));
}

TEST(TableReveal, a_row_is_revealed_through_the_scroll_area_and_waits_for_the_row_height) {
    table_fixture f(rows);
    f.table->reveal_row(40, 1, 0);  // minimal: the row at the bottom
    f.area->layout_if_needed();
    // The bottom of row 40 lies at 820; with a view of 100 the smallest scroll that shows it whole
    // is 720.
    EXPECT_EQ(f.area->scroll_position(true).y, 41 * 20 - 100);
    f.table->scroll_to_row(-1, 0, false);
    // The valid rows are 0 to 999, so both this row and -1 fall just outside.
    f.table->scroll_to_row(rows, 0, false);
    EXPECT_EQ(f.area->scroll_position(true).y, 41 * 20 - 100) << "rows outside the model are ignored";

    SP<label_rows> later(new label_rows(0));
    SP<table_control> table(new table_control(later, "", "", false));
    fake_window w;
    SP<scroll_area_control> area(new scroll_area_control(table.get(), table.get()));
    area->animate_scrolling = false;
    area->set_frame({0, 0, 200, 100});
    w.attach_root(area.get());
    area->layout_if_needed();
    table->scroll_to_row(7, 3, false);  // no height yet: kept, the mode is not
    // The first rows give the table something to measure, and the next layout can then carry out
    // the waiting reveal.
    later->insert(0, 100, false);
    area->layout_if_needed();
    EXPECT_EQ(table->row_height(), 20);
    // Revealed with the pending mode 2 (a fifth of the spare 80 beyond the
    // row), not the mode 3 asked before the height was known (centred: 100).
    EXPECT_EQ(area->scroll_position(true).y, 8 * 20 - 100 + 16);
}

TEST(TableInput, a_press_focuses_the_table_and_input_goes_to_the_model_then_the_handler) {
    table_fixture f(rows);
    recording_handler h;
    f.table->set_handler(&h);
    EXPECT_FALSE(f.table->has_focus());
    f.table->on_input(button_event(10, 10, 1, 1));
    EXPECT_TRUE(f.table->has_focus());
    EXPECT_EQ(h.log, (std::vector<std::string>{"input"}));

    h.log.clear();
    // From here on the handler takes row events, which has to make the row's on_input return true.
    h.take_rows = true;
    EXPECT_TRUE(f.table->row_control(2)->on_input(button_event(5, 45, 1, 1)));
    EXPECT_EQ(h.log, (std::vector<std::string>{"row 2"}));
    EXPECT_TRUE(f.w.held.empty()) << "a row the handler took starts no drag";
    // The model is asked before the handler, so it has logged the press although the handler took
    // it.
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"row_event 2 press"}));
}

TEST(TableInput, hovering_a_row_names_it_and_leaving_ends_it) {
    table_fixture f(rows);
    recording_handler h;
    f.table->set_handler(&h);
    f.scroll_to(210);
    // Scrolling to 210 changed the first row to 10 and logged a range, which is not wanted in the
    // comparison.
    h.log.clear();
    control* row = f.table->row_control(12);
    row->on_hover_enter();
    row->on_hover_leave();
    EXPECT_EQ(h.log, (std::vector<std::string>{"hover 12", "hover end"}));
    EXPECT_FALSE(row->attributes() & attr_hover);
}

TEST(TableInput, the_handler_hears_the_rows_that_have_controls) {
    table_fixture f(rows);
    recording_handler h;
    f.table->set_handler(&h);
    // Row 0 is still the first row at 10, so nothing is told. At 45 the first row is 2; the second
    // number is the last of six slots, 5, and not the last row, 7.
    f.scroll_to(10);
    f.scroll_to(45);
    EXPECT_EQ(h.log, (std::vector<std::string>{"range 2 5"})) << "only a change of the first row is told";
}

TEST(TableTint, a_visible_dark_tint_makes_the_content_dark) {
    table_fixture f(rows);
    uint32_t bar = 0;
    EXPECT_FALSE(f.table->scroll_bar_color(&bar));
    EXPECT_TRUE(f.table->background_is_light());
    f.table->set_tint_index(0);
    struct {
        uint32_t colour;
        bool dark;
    } const cases[] = {{0xffffffffu, false}, {0xff80207fu, false}, {0xff202020u, true}, {0xff7f7f7fu, true}};
    // The limit lies between 0x7f and 0x80: a single colour byte at 0x80 is enough for a light
    // tint, while 0x7f in all three is dark. The last case has to be a dark one for the check
    // after the loop.
    for (auto const& k : cases) {
        f.table->set_tint_color(packed_color{k.colour});
        EXPECT_EQ(f.table->dark_content(), k.dark) << std::hex << k.colour;
        EXPECT_TRUE(f.table->scroll_bar_color(&bar));
        EXPECT_EQ(bar, k.colour);
    }
    f.table->set_tint_color(packed_color{0x00000000u});
    EXPECT_TRUE(f.table->dark_content()) << "an invisible tint keeps the last answer";
    EXPECT_FALSE(f.table->scroll_bar_color(&bar));
}

TEST(TableSize, the_minimum_height_is_the_minimum_rows_shown) {
    table_fixture f(3);
    f.table->set_min_visible_rows(5);
    // Five rows are asked for but the model has three, so the height is 3 * 20 = 60.
    EXPECT_EQ(f.table->size_constraints(0, 0).minimum.y, 60) << "no more than the model has";
    f.table->set_min_visible_rows(2);
    EXPECT_EQ(f.table->size_constraints(0, 0).minimum.y, 40);
}

}  // namespace
