// The table control over a 100,000-row model in a scroll area: row slots,
// measuring, batches with their row animations on the test's clock, row
// drags, the keyboard commands and bad models.

#include "ui/rows/table_control.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/json_reader.h"
#include "render/ui_scale.h"
#include "tests/ui/rows/table_fixture.h"
#include "ui/commands/command.h"
#include "ui/rows/table_row.h"
#include "ui/theme/interned_names.h"

namespace {

// Drives one table through scrolling, model edits, drags, commands and faulty models, and compares
// row frames, reused contents and the model's log. counted_row keeps global totals of rows alive
// and rows made, so tests compare against a value taken at their start. Edits go through the
// model, which tells the table, and expect_frames then steps the clock and compares positions at
// the given times. A row that leaves is only detached once the main work queue runs, so tests run
// that queue before looking at parents or totals. Drags start with a press on a row control, and
// the later events go to the drag the window holds.
constexpr int big = 100000;

TEST(TableRows, only_the_visible_rows_and_one_more_have_controls) {
    // The total is shared by all tests in the program, so only the difference from this value
    // counts.
    int const base = counted_row::live;
    table_fixture f(big);
    EXPECT_EQ(f.table->row_height(), 20);
    // Five rows of 20 fill the view of 100, and one more covers a row cut off at the top while
    // scrolling.
    EXPECT_EQ(f.table->slot_count(), 6);
    EXPECT_EQ(counted_row::live - base, 6);
    EXPECT_EQ(f.table->size_constraints(0, 0).preferred.y, 20.0 * big);
    EXPECT_EQ(f.table->check_invariants(), "");
    for (int row = 0; row < 6; ++row) {
        EXPECT_EQ(f.frame_of(row), (rect{0, 20.0 * row, 190, 20.0 * row + 20})) << row;
        EXPECT_EQ(f.content_of(row)->row, row);
    }

    // Seven pixels into row 5000, so the view ends seven pixels into row 5005 and all six slots
    // are needed.
    f.scroll_to(20.0 * 5000 + 7);
    EXPECT_EQ(f.table->first_slot_row(), 5000);
    EXPECT_EQ(counted_row::live - base, 6);
    EXPECT_EQ(f.content_of(5005)->row, 5005);
    EXPECT_EQ(f.table->check_invariants(), "");
}

TEST(TableRows, scrolling_one_row_height_keeps_all_but_one_row_and_makes_one) {
    table_fixture f(big);
    f.scroll_to(200);
    std::vector<counted_row*> before;
    for (int row = 10; row < 16; ++row) before.push_back(f.content_of(row));
    int const made = counted_row::made;
    f.scroll_to(220);
    // Rows 10 to 15 become 11 to 16. Five contents are kept as the same objects and only row 16 is
    // new.
    EXPECT_EQ(counted_row::made - made, 1);
    for (int row = 11; row < 16; ++row) EXPECT_EQ(f.content_of(row), before[row - 10]) << row;
    EXPECT_EQ(f.content_of(16)->row, 16);
    EXPECT_EQ(f.table->row_control(10), nullptr);
}

TEST(TableRows, an_empty_model_has_no_rows_no_height_and_no_focus) {
    table_fixture f(0);
    EXPECT_EQ(f.table->first_child(), nullptr);
    EXPECT_EQ(f.table->size_constraints(0, 0).preferred.y, 0);
    EXPECT_FALSE(f.table->accepts_focus());
    f.table->scroll_to_row(3, 2, false);
    f.table->reload();
    EXPECT_EQ(f.table->check_invariants(), "");

    // The first rows measure the height within their batch and fill the view at once.
    f.model->insert(0, 10, true);
    EXPECT_EQ(f.table->row_height(), 20);
    EXPECT_EQ(f.table->slot_count(), 6);
    EXPECT_NE(f.table->row_control(5), nullptr);
    EXPECT_EQ(f.table->check_invariants(), "");
}

TEST(TableRows, a_table_of_no_height_has_one_slot) {
    SP<label_rows> model(new label_rows(50));
    SP<table_control> alone(new table_control(model, "", "", false));
    EXPECT_EQ(alone->slot_count(), 1) << "no visible rectangle yet";
    alone->on_visible_rect_changed({0, 0, 100, 0}, {0, 0, 100, 0});
    EXPECT_EQ(alone->slot_count(), 1);
    // Focus depends on the model having rows, not on any being visible; the empty model above
    // refuses it.
    EXPECT_TRUE(alone->accepts_focus());
}

TEST(TableRows, the_scroll_position_survives_a_change_of_row_height) {
    table_fixture f(big);
    f.scroll_to(20.0 * 500 + 7);
    f.model->row_height = 28;
    // Taking the theme away and setting it again makes the table measure its rows anew with the
    // model's changed height.
    f.table->set_theme(nullptr);
    f.table->set_theme(f.theme.get());
    EXPECT_EQ(f.table->row_height(), 30);
    // The row at the top and the 7 pixels scrolled into it are kept, not the old distance from the
    // start. The height is 28 plus 2 of padding.
    EXPECT_EQ(f.table->position().y, 30.0 * 500 + 7);
    f.area->layout_if_needed();
    EXPECT_EQ(f.area->scroll_position(true).y, 30.0 * 500 + 7);
    EXPECT_EQ(f.table->first_slot_row(), 500);
    EXPECT_EQ(f.frame_of(501).y0, 30.0 * 501);
}

TEST(TableRows, a_theme_change_measures_row_zero_again_and_places_rows_without_animation) {
    table_fixture f(big);
    f.model->insert(2, 1, true);  // leaves rows animating
    ASSERT_TRUE(any_row_animates(f.table.get()));
    SP<test_theme> padded(new test_theme({{"table_control", 0, "row_padding",
                                           value(value_array{value::make_int(3), value::make_int(3),
                                                                    value::make_int(3), value::make_int(3)})}}));
    f.area->set_theme(padded.get());
    f.area->layout_if_needed();
    // The content is 18 high and the new padding adds 3 above and 3 below.
    EXPECT_EQ(f.table->row_height(), 24);
    EXPECT_FALSE(f.table->row_control(3)->has_animations());
    for (int row = 0; row < 5; ++row) EXPECT_EQ(f.frame_of(row).y0, 24.0 * row) << row;
    EXPECT_EQ(f.content_of(0)->frame(), (rect{3, 3, 103, 21})) << "inside the padding";
}

TEST(TableRows, a_scale_change_measures_again_when_the_height_is_off_the_new_pixel_grid) {
    table_fixture f(big);
    f.w.scale = 2;
    f.model->row_height = 18.3;
    f.table->reload();
    f.table->set_theme(nullptr);
    f.table->set_theme(f.theme.get());
    double const at_two = f.table->row_height();
    // 18.3 plus 2 of padding is 20.3. At scale 2 the grid has steps of a half and the nearest is
    // 20.5; at scale 1 the nearest whole pixel is 20.
    EXPECT_EQ(at_two, 20.5);
    f.w.scale = 1;
    f.area->propagate_scale_change(1);
    EXPECT_EQ(f.table->row_height(), 20);
    EXPECT_FALSE(any_row_animates(f.table.get()));
    EXPECT_EQ(f.frame_of(3).y0, 60);
}

// --- batches

TEST(TableBatches, rows_inserted_above_the_view_shift_the_rows_at_once) {
    table_fixture f(big);
    f.scroll_to(200);
    counted_row* shown = f.content_of(10);
    // Two rows of 20 go in above the view, so the position moves from 200 to 240 and the old row
    // 10 is shown as row 12.
    f.model->insert(0, 2, true);
    f.area->layout_if_needed();
    EXPECT_EQ(f.area->scroll_position(true).y, 240) << "the view stays on the same rows";
    EXPECT_EQ(f.content_of(12), shown);
    EXPECT_EQ(f.frame_of(12).y0, 240);
    EXPECT_FALSE(any_row_animates(f.table.get()));
    EXPECT_EQ(f.table->check_invariants(), "");
}

TEST(TableBatches, rows_inserted_in_view_slide_in_from_the_right_while_the_rows_below_glide_down) {
    int const base = counted_row::live;
    table_fixture f(big);
    counted_row* old_second = f.content_of(2);
    // Held by the test because the insert pushes this row to number 6, out of the six slots. The
    // reference allows its position to be read while it leaves.
    SP<control> pushed(f.table->row_control(5));
    f.model->insert(2, 1, true);
    EXPECT_EQ(f.content_of(3), old_second);
    control* fresh = f.table->row_control(2);
    control* moved = f.table->row_control(3);
    // The rows below first glide down 20 pixels in 0.1 s to open a gap; only then does the new row
    // come in from x 190, in another 0.1 s.
    EXPECT_EQ(f.content_of(2)->row, 2);
    // The new row x, the row below y, the row pushed out of the slots y.
    expect_frames(f, {[&] { return x_of(fresh); }, [&] { return y_of(moved); }, [&] { return y_of(pushed.get()); }},
                  {{0, 190, 40, 100},
                   {0.05, 190, 50, 110},
                   {0.1, 190, 60, 120},
                   {0.15, 95, 60, 120},
                   {0.2, 0, 60, 120}});
    // The finished animation only posts the removal, so the row keeps its parent until the queue
    // has run.
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(pushed->parent(), nullptr) << "gone after its leaving animation";
    // Drops the test's own reference, which would otherwise keep a seventh row alive in the count
    // below.
    pushed = nullptr;
    EXPECT_EQ(counted_row::live - base, 6);
    EXPECT_EQ(f.table->check_invariants(), "");
}

TEST(TableBatches, a_removed_row_slides_right_while_the_rows_below_wait_then_move_up) {
    table_fixture f(big);
    SP<control> gone(f.table->row_control(2));
    control* below = f.table->row_control(3);
    f.model->remove(2, 1, true);
    EXPECT_EQ(f.table->row_control(2), below);
    // The former row 6 fills the last slot. It starts at its old place, 120, and moves to 100 with
    // the others once the removed row has slid out.
    control* last = f.table->row_control(5);
    ASSERT_NE(last, nullptr) << "the slot left at the end is filled";
    // The removed row x, the row below y, the new last row y.
    expect_frames(f, {[&] { return x_of(gone.get()); }, [&] { return y_of(below); }, [&] { return y_of(last); }},
                  {{0, 0, 60, 120},
                   {0.05, 95, 60, 120},
                   {0.1, 190, 60, 120},
                   {0.15, 190, 50, 110},
                   {0.2, 190, 40, 100}});
    run_due_items(&px_main_work_queue());
    EXPECT_EQ(gone->parent(), nullptr);
    EXPECT_EQ(f.table->slot_count(), 6);
}

TEST(TableBatches, tree_children_unfold_from_under_their_parent_and_the_content_height_follows) {
    table_fixture f(10);
    control* old_third = f.table->row_control(2);
    f.table->begin_changes();
    // Stands in for a tree that opens row 1: mode 1, the parent as anchor, and a span of 3 for the
    // parent and its two children. It has to be set inside the batch, before the rows go in.
    f.table->set_change_animation(1, 1, 3);
    f.table->rows_changed(1, 1);
    f.model->insert(2, 2, true);
    f.table->end_changes();
    auto* child = static_cast<table_row*>(f.table->row_control(2));
    auto* second = static_cast<table_row*>(f.table->row_control(3));
    EXPECT_EQ(child->clip_line, 40) << "the parent row's bottom";
    EXPECT_EQ(f.table->row_control(4), old_third);
    // Both children, the row they push down, and the content height, eased
    // by smoothstep: a third of the way is 7/27 of the distance, two thirds 20/27.
    double const a = 7 / 27.0, b = 20 / 27.0;
    expect_frames(f,
                  {[&] { return y_of(child); }, [&] { return y_of(second); }, [&] { return y_of(old_third); },
                   [&] { return f.area->scroll_extent().y; }},
                  {{0, 20, 40, 40, 200},
                   {0.05, 20 + 20 * a, 40 + 20 * a, 40 + 40 * a, 200 + 40 * a},
                   {0.1, 20 + 20 * b, 40 + 20 * b, 40 + 40 * b, 200 + 40 * b},
                   {0.15, 40, 60, 80, 240}});
    EXPECT_EQ(f.table->change_animation_mode(), 0) << "the batch's end forgets the mode";
}

TEST(TableBatches, without_animations_every_row_lands_at_once) {
    // Runs once with the program-wide setting off and once with only this table's own switch off;
    // either has to be enough.
    for (int switch_off = 0; switch_off < 2; ++switch_off) {
        table_fixture f(big);
        if (switch_off == 0) ui_settings().animation_enabled = false;
        if (switch_off == 1) f.table->animations_allowed = false;
        f.model->insert(2, 1, true);
        f.model->remove(4, 1, true);
        EXPECT_FALSE(any_row_animates(f.table.get())) << switch_off;
        for (int row = 0; row < 6; ++row) EXPECT_EQ(f.frame_of(row), (rect{0, 20.0 * row, 190, 20.0 * row + 20}));
        int kids = 0;
        for (control* c = f.table->first_child(); c; c = c->next_sibling()) ++kids;
        // Rows still on their way out would be children as well, so six means that none are
        // waiting.
        EXPECT_EQ(kids, 6) << "nothing left to remove later";
    }
}

TEST(TableBatches, the_widest_row_sets_the_content_width) {
    table_fixture f(big);
    // The content is 100 wide and the padding adds 2.
    EXPECT_EQ(f.table->widest_width(), 102);
    f.model->wide_row = 3;
    f.model->wide_width = 400;
    f.table->rows_changed(3, 1);
    EXPECT_EQ(f.table->widest_row(), 3);
    EXPECT_EQ(f.table->size_constraints(0, 0).preferred.x, 402);
    f.area->layout_if_needed();
    EXPECT_EQ(f.area->scroll_extent().x, 402);
    f.model->insert(0, 1, false);
    EXPECT_EQ(f.table->widest_row(), 4) << "follows its row";
    // Cleared before the remove, so that no remaining row reports the large width when the table
    // measures again.
    f.model->wide_row = -1;
    f.model->remove(4, 1, false);
    f.area->layout_if_needed();
    EXPECT_EQ(f.table->widest_width(), 102) << "measured again among the rows shown";
    // The rows need only 102, but the content is never narrower than the 190 available in the
    // view.
    EXPECT_EQ(f.area->scroll_extent().x, 190);
}

// --- row drags

struct drag_fixture : table_fixture {
    drag_fixture() : table_fixture(big) {}
    // Window coordinates equal table coordinates at scroll 0.
    void press(double y) { table->row_control(static_cast<int>(y / 20))->on_input(button_event(50, y, 1, 1)); }
    int send(input_event const& e) { return w.send_to_drag(e); }
};

TEST(TableRowDrag, under_three_pixels_it_is_a_click) {
    drag_fixture f;
    f.press(25);
    ASSERT_EQ(f.w.held.size(), 1u);
    // Two pixels of movement stay below the threshold, so the model is not asked for drag data and
    // the release reaches the row as usual.
    f.send(move_event(52, 25));
    EXPECT_EQ(f.send(button_event(52, 25, 1, 0)), drag_finished);
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"row_event 1 press", "row_event 1 release"}));
}

TEST(TableRowDrag, a_release_over_its_own_row_is_a_cancel) {
    drag_fixture f;
    f.press(25);
    f.send(move_event(50, 29));
    EXPECT_TRUE(f.table->row_drag_in_progress());
    // The pointer moved 4 pixels down and the row follows from 20 to 24. Its middle, at 34, is
    // still within its own place, so the release counts as a cancel.
    EXPECT_EQ(f.table->dragged_row()->frame().y0, 24);
    f.send(button_event(50, 29, 1, 0));
    EXPECT_FALSE(f.table->row_drag_in_progress());
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"row_event 1 press", "drag_data 1", "drag_cancelled"}));
    EXPECT_EQ(f.table->check_invariants(), "");
}

TEST(TableRowDrag, escape_glides_the_rows_back) {
    drag_fixture f;
    f.press(25);
    control* dragged = f.table->row_control(1);
    control* passed = f.table->row_control(2);
    // The row moves by 25 to 45, which puts its middle at 55, inside row 2's span of 40 to 60.
    f.send(move_event(50, 50));  // the dragged row's middle over row 2
    EXPECT_EQ(f.table->drag_target_row(), 2);
    f.step(11);
    EXPECT_EQ(passed->frame().y0, 20) << "made room where the row came from";
    f.send(key_event(key_codes::escape, true));
    // The drag reports its end when the key is released, not just when it goes down.
    EXPECT_EQ(f.send(key_event(key_codes::escape, false)), drag_finished);
    EXPECT_EQ(f.model->log.back(), "drag_cancelled");
    EXPECT_EQ(f.table->row_control(1), dragged);
    // The row passed over and the dragged row, back to their places.
    expect_frames(f, {[&] { return y_of(passed); }, [&] { return y_of(dragged); }},
                  {{0, 20, 45}, {0.06, 30, 32.5}, {0.12, 40, 20}});
    EXPECT_EQ(f.table->check_invariants(), "");
}

TEST(TableRowDrag, a_drop_tells_the_model_in_order_and_a_refused_row_keeps_the_target) {
    drag_fixture f;
    f.model->refused_row = 4;
    f.press(25);
    f.send(move_event(50, 70));  // middle over row 3
    EXPECT_EQ(f.table->drag_target_row(), 3);
    // The middle is now at 95, over row 4, which the model refuses. The last accepted target is
    // kept, and the release below drops on it.
    f.send(move_event(50, 90));  // over row 4, refused
    EXPECT_EQ(f.table->drag_target_row(), 3);
    f.send(button_event(50, 90, 1, 0));
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"row_event 1 press", "drag_data 1", "drag_row_moved",
                                                      "drop 3 from 1", "drag_finished"}));
    EXPECT_FALSE(f.table->row_drag_in_progress());
}

TEST(TableRowDrag, ticks_follow_the_dragged_row_as_the_table_scrolls) {
    drag_fixture f;
    f.press(25);
    f.send(move_event(50, 70));
    ASSERT_EQ(f.table->drag_target_row(), 3);
    f.scroll_to(40);
    f.w.held.back()->tick(10);
    // At scroll 40 the pointer at 70 is over table position 110. The dragged row keeps its grip of
    // 5 pixels, so it starts at 105 and its middle, 115, is in row 5. Only the tick notices this,
    // as no move event comes.
    EXPECT_EQ(f.table->drag_target_row(), 5) << "the pointer stands still over rows further down";
    EXPECT_EQ(f.table->dragged_row()->frame().y0, 105);
    f.w.held.clear();  // the window lets go: the drag is cancelled
    EXPECT_FALSE(f.table->row_drag_in_progress());
    EXPECT_EQ(f.model->log.back(), "drag_cancelled");
}

TEST(TableRowDrag, a_model_without_drag_data_leaves_a_press_and_motion_alone) {
    drag_fixture f;
    f.model->draggable = false;
    f.press(25);
    f.send(move_event(50, 60));
    f.send(move_event(50, 80));
    EXPECT_FALSE(f.table->row_drag_in_progress());
    f.send(button_event(50, 80, 1, 0));
    // The model is asked once, on the first move that is far enough, and not again on the second.
    // The release is not passed on as a row event either.
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"row_event 1 press", "drag_data 1"}));
}

// --- commands

value args(char const* json) {
    value v;
    EXPECT_TRUE(parse_value(substring(json), &v, nullptr, nullptr, nullptr)) << json;
    return v;
}

void run(table_control* t, char const* name, char const* json) {
    command* c = t->find_command(substring(name));
    // A missing command ends this helper before the null pointer is used; the calling test goes on
    // with its next line.
    ASSERT_NE(c, nullptr) << name;
    c->run(args(json));
}

TEST(TableCommands, moves_by_lines_pages_and_sideways) {
    table_fixture f(big);
    run(f.table.get(), "move", R"({"by": "lines", "forward": true, "extend": true})");
    run(f.table.get(), "move", R"({"by": "lines", "forward": false})");
    run(f.table.get(), "move", R"({"by": "pages", "forward": true, "extend": true})");
    EXPECT_EQ(f.area->scroll_position(true).y, 100) << "a page is the five whole rows in view";
    run(f.table.get(), "move", R"({"by": "subwords", "forward": true})");
    run(f.table.get(), "move", R"({"by": "characters", "forward": false})");
    run(f.table.get(), "move", R"({"by": "words", "forward": true})");
    // The page move scrolls the area itself, so its entry asks for no reveal. Moving by words has
    // no effect on the model and leaves no entry.
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"move_selection 1 extend reveal", "move_selection -1 reveal",
                                                      "move_selection 5", "right subwords", "left"}));
    command* move = f.table->find_command(substring("move"));
    struct {
        char const* json;
        bool enabled;
    } const cases[] = {
        {R"({"by": "lines", "forward": true})", true},      {R"({"by": "pages", "forward": false})", true},
        {R"({"by": "subwords", "forward": true})", false},  {R"({"by": "words", "forward": true})", false},
        {R"({"by": "lines"})", false},                      {R"({"forward": true})", false},
    };
    // Only lines and pages with a direction given are reported as enabled. A move with either key
    // missing is not.
    for (auto const& k : cases) EXPECT_EQ(move->is_enabled(args(k.json)), k.enabled) << k.json;
}

TEST(TableCommands, move_to_the_first_and_last_row) {
    table_fixture f(big);
    run(f.table.get(), "move_to", R"({"to": "bol", "extend": true})");
    run(f.table.get(), "move_to", R"({"to": "eof"})");
    run(f.table.get(), "move_to", R"({"to": "middle"})");
    // A bare string instead of an object is ignored, like the unknown destination before it, so
    // the log has two entries.
    run(f.table.get(), "move_to", R"("eof")");
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"select_first", "select_last"}));
}

TEST(TableCommands, pages_do_nothing_before_the_row_height_is_known) {
    table_fixture f(big);
    // Content height and padding both have to be zero, since the padding alone would still give
    // the rows a height.
    f.model->row_height = 0;
    f.table->reload();
    SP<test_theme> flat(new test_theme({{"table_control", 0, "row_padding",
                                         value(value_array{value::make_int(0), value::make_int(0),
                                                                  value::make_int(0), value::make_int(0)})}}));
    f.area->set_theme(flat.get());
    f.table->set_theme(nullptr);
    f.table->set_theme(flat.get());
    ASSERT_EQ(f.table->row_height(), 0);
    run(f.table.get(), "move", R"({"by": "pages", "forward": true})");
    EXPECT_TRUE(f.model->log.empty());
}

TEST(TableCommands, a_context_menu_from_the_keyboard_sits_under_the_row_within_view) {
    table_fixture f(big);
    command* menu = f.table->find_command(substring("context_menu"));
    EXPECT_FALSE(menu->is_enabled(args("{}"))) << "no current row";
    f.model->current = 2;
    EXPECT_TRUE(menu->is_enabled(args("{}")));
    menu->run(args("{}"));
    f.model->current = 40;  // below the view: the bottom of the view
    // The bottom of row 40 lies at 820, far beyond the view, so the menu is held at the view's
    // lower edge, 100.
    menu->run(args("{}"));
    f.scroll_to(200);
    f.model->current = 10;
    menu->run(args("{}"));
    // The places are relative to the view: row 2 ends at 60, and row 10 ends at 220, which is 20
    // after scrolling by 200.
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"menu 2 at 0,60", "menu 40 at 0,100", "menu 10 at 0,20"}));
}

TEST(TableCommands, a_context_menu_at_an_event_is_placed_by_the_ui_scale) {
    table_fixture f(big);
    double const old = ui_scale();
    set_ui_scale(2);
    run(f.table.get(), "context_menu", R"({"event": {"x": 10, "y": 25}})");
    // The scale is shared by the whole program, so it is put back before the result is compared.
    set_ui_scale(old);
    // The event's 10,25 becomes 20,50, and 50 lies in row 2. Unscaled, 25 would have picked row 1.
    EXPECT_EQ(f.model->log, (std::vector<std::string>{"menu 2 at 20,50"}));
}

// --- bad models

TEST(TableBadInput, null_rows_and_rows_past_the_end_leave_slots_empty) {
    table_fixture f(3);
    f.model->null_row = 1;
    f.table->reload();
    EXPECT_EQ(f.table->row_control(1), nullptr);
    EXPECT_NE(f.table->row_control(2), nullptr);
    // The range runs far past the three rows, the next call starts below zero and the one after
    // has a count of zero. None of them may upset the slots.
    f.table->rows_changed(0, 50);
    f.table->rows_inserted(-5, 2, true, value());
    f.table->rows_removed(1, 0, true, value());
    f.table->end_changes();  // without a begin
    EXPECT_EQ(f.table->row_control(3), nullptr);
    EXPECT_EQ(f.table->check_invariants(), "");
}

TEST(TableBadInput, rows_of_no_height_or_none_that_is_a_number_measure_nothing) {
    // NaN is tried beside zero because it compares false with any number, so a check for zero
    // alone would let it through.
    for (double h : {std::nan(""), 0.0}) {
        table_fixture f(big, {{"table_control", 0, "row_padding",
                               value(value_array{value::make_int(0), value::make_int(0), value::make_int(0),
                                                        value::make_int(0)})}});
        f.model->row_height = h;
        f.table->reload();
        f.table->set_theme(nullptr);
        f.table->set_theme(f.theme.get());
        EXPECT_EQ(f.table->row_height(), 0) << h;
        f.table->scroll_to_row(40, 2, false);
        f.area->set_needs_layout();
        f.area->layout_if_needed();
        // With no height there is nothing to divide the view by, so the table stays at a single
        // slot even after a forced layout.
        EXPECT_EQ(f.table->slot_count(), 1);
    }
}

TEST(TableBadInput, a_table_destroyed_while_rows_still_leave) {
    for (bool stepped : {false, true}) {
        int const base = counted_row::live;
        table_fixture f(big);
        f.model->remove(2, 2, true);
        // Steps past the end of the animation without running the queue, so the posted removal is
        // still waiting when the table goes. The other pass destroys the table in the middle of
        // the animation.
        if (stepped) f.step(10.1);  // the removal is posted
        // A new root makes the window let go of the scroll area, so that clearing the fixture's
        // two references below can free the table.
        f.w.attach_root(new control);
        f.area = nullptr;
        f.table = nullptr;
        run_due_items(&px_main_work_queue());
        // No row may outlive the table, whether its removal was still to be posted or already in
        // the queue.
        EXPECT_EQ(counted_row::live, base) << stepped;
    }
}

}  // namespace
