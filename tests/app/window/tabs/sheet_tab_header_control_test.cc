/*
 * Exercises a tab strip through direct calls on its buttons, tab handler, menus and input methods,
 * without a pointer. Actions run from the strip to its sheet group; the results are read back from
 * the group's selection, from the strip's columns, connector and hover attributes, and from a
 * recorder listening to the sheet list. All but one of the tests share a fixture whose sheet
 * numbers match the tab indices until a tab is closed or moved out. Recorded lines pile up until
 * they are taken, so a test that compares them whole relies on the fixture having emptied the
 * recorder first. Layout, time and posted work advance only when the code here makes them.
 */
#include <gtest/gtest.h>

#include "app/window/sheets/check_group_invariants.h"
#include "app/window/sheets/group_data_source.h"
#include "app/window/sheets/sheet_drag_data.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/tabs/pane_tabset_control.h"
#include "app/window/tabs/pane_tabset_handler.h"
#include "app/window/tabs/sheet_tab_header_control.h"
#include "app/window/tabs/tab_connector.h"
#include "app/window/tabs/tab_menu_arguments.h"
#include "app/window/tabs/tabset_scroll_button_control.h"
#include "core/json_reader.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/key_codes.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/core/run_queue_until.h"
#include "tests/support/package_loader.h"
#include "tests/support/pinned_fonts.h"
#include "tests/support/toolkit/core_ready.h"
#include "tests/ui/support/drag_keeping_window.h"
#include "ui/button/button_control.h"
#include "ui/control/ui_clock.h"
#include "ui/scroll/scroll_area_control.h"

namespace {

using sheets_test::fake_sheet;
using sheets_test::recorder;
using strings = std::vector<std::string>;
using indices = std::vector<uint32_t>;
using namespace key_modifier;

// A window root holding one strip over group 0 and, below it, the sheets'
// containers side by side.
struct tab_strip_threads : ::testing::Test {
    explicit tab_strip_threads(int tabs = 30) {
        list->set_group_count(1);
        for (int i = 0; i < tabs; ++i) {
            SP<fake_sheet> s(new fake_sheet("f" + std::to_string(i), "/d/f" + std::to_string(i) + ".txt"));
            // Each sheet gets a colour of its own, 0xff000004 for sheet 4, so a matching tint
            // shows which sheet it came from.
            s->tint = packed_color{0xff000000u + uint32_t(i)};
            sheets.push_back(s);
            group().insert_sheet(s, false, i, false);
        }
        // Added after the sheets went in, so their insertion is not recorded; the take() at the
        // end drops what building the strip caused.
        list->add_handler(&heard);
        root->set_frame({0, 0, 900, 400});
        w.attach_root(root.get());
        strip = new sheet_tab_header_control(list, 0, root.get(), &packages, pane_settings, {0xff102030}, nullptr);
        root->add_child(strip.get());
        strip->set_frame({0, 0, 900, 40});
        // No event loop lays anything out here, so a test that changes a frame or height has to
        // ask for the layout itself.
        strip->layout_if_needed();
        heard.take();
    }
    void SetUp() override { SKIP_WITHOUT_PINNED_FONTS(); }
    // gtest runs this after a skipped test as well, since the constructor had already built
    // everything. The recorder and the strip are detached first, and then the work still due in
    // the main queue runs while the list, the sheets and the root are alive; the members go only
    // after this body.
    ~tab_strip_threads() override {
        list->remove_handler(&heard);
        root->remove_child(strip.get());
        run_due_items(&px_main_work_queue());
    }

    sheet_list::group& group() { return *list->group_at(0); }
    indices selected() { return group().selection().indices(); }
    // Places the container of tab i at [left, right) of the pane.
    void place(int i, double left, double right) {
        control* c = sheets[size_t(i)]->container_control();
        if (!c->parent()) root->add_child(c);
        c->set_frame({left, 40, right, 400});
    }

    // First: tab labels measure their text in the pinned fonts.
    bool const fonts_pinned = pinned_fonts::setup_failure().empty();
    SP<sheet_list> list{new sheet_list(nullptr, nullptr)};
    std::vector<SP<fake_sheet>> sheets;
    recorder heard;
    test_support::package_loader packages;
    SP<settings> pane_settings{new settings};
    drag_keeping_window w;
    SP<control> root{new control};
    SP<sheet_tab_header_control> strip;
};

TEST_F(tab_strip_threads, thirty_tabs_bring_the_scroll_buttons_and_all_files) {
    ASSERT_NE(strip->scroll_left(), nullptr);
    ASSERT_NE(strip->scroll_right(), nullptr);
    ASSERT_NE(strip->drop_down(), nullptr);
    EXPECT_EQ(strip->tab_row()->tab_count(), 30);
    std::vector<px_menu_entry> const menu = strip->all_files_menu();
    ASSERT_EQ(menu.size(), 30u);
    for (size_t i = 0; i < menu.size(); ++i) {
        EXPECT_EQ(menu[i].caption, "f" + std::to_string(i));
        // The command is nothing but the tab's index as text, "7" for f7.
        EXPECT_EQ(menu[i].command, std::to_string(i));
    }
}

TEST_F(tab_strip_threads, scroll_buttons_scroll_by_a_step_and_by_the_visible_width) {
    // At 900 wide too little would be left to scroll; 300 makes the tabs overflow by far more than
    // the clicks need.
    strip->set_frame({0, 0, 300, 40});
    strip->layout_if_needed();
    scroll_area_control* area = strip->scroll_area();
    ASSERT_NE(area, nullptr);
    area->layout_if_needed();
    double const visible = area->frame().x1 - area->frame().x0;
    ASSERT_GT(visible, 150);
    // The furthest position reached below is 150 + visible, and the furthest possible is the
    // extent less visible. An extent over 2 * visible + 150 keeps the end of the row from cutting
    // a step short.
    ASSERT_GT(area->scroll_extent().x, 2 * visible + 150) << "thirty tabs are wider than the strip";
    strip->scroll_right()->run_click(0, false);
    EXPECT_DOUBLE_EQ(area->scroll_position(false).x, 150);
    // Called alone, the double click adds just the visible width. With the mouse a single click
    // comes before it and adds another 150.
    strip->scroll_right()->run_double_click();
    EXPECT_DOUBLE_EQ(area->scroll_position(false).x, 150 + visible);
    // One step back takes off 150, which leaves exactly the visible width.
    strip->scroll_left()->run_click(0, false);
    EXPECT_DOUBLE_EQ(area->scroll_position(false).x, visible);
}

// Alt has two outcomes for a tab not yet selected. With only 2 selected, choosing 7 gives {2, 7};
// with {2, 5} selected and 2 focused, 7 takes the place of 2 and gives {5, 7}. Ctrl toggles but
// never empties the selection, and ctrl with shift matches neither, so it acts as a plain choice.
TEST_F(tab_strip_threads, all_files_choices_act_by_their_exact_modifiers) {
    struct {
        char const* what;
        indices before;  // the first selected alone and focused, the others added
        int64_t chosen;
        uint32_t modifiers;
        indices after;
        int64_t focus;
    } const cases[] = {
        {"plain", {2, 5}, 7, 0, {7}, 7},
        {"ctrl adds", {2}, 7, ctrl, {2, 7}, 7},
        {"ctrl removes", {2, 7}, 7, ctrl, {2}, 2},
        {"ctrl keeps the only one", {7}, 7, ctrl, {7}, 7},
        {"ctrl with shift is plain", {2}, 7, ctrl | shift, {7}, 7},
        {"alt beside the focused", {2}, 7, alt, {2, 7}, 7},
        {"alt in the focused one's place", {2, 5}, 7, alt, {5, 7}, 7},
        {"alt on a selected tab focuses it", {2, 5}, 5, alt, {2, 5}, 5},
        {"alt on the focused tab", {2, 5}, 2, alt, {2}, 2},
    };
    for (auto const& c : cases) {
        group().select(c.before[0], false, select_focus);
        for (size_t k = 1; k < c.before.size(); ++k) group().select(c.before[k], false, select_extend);
        // The alt cases depend on which selected tab has the focus, so it is put on the first one
        // explicitly after the others were added.
        group().set_focus(c.before[0], false);
        strip->choose_from_all_files(c.chosen, c.modifiers);
        EXPECT_EQ(selected(), c.after) << c.what;
        EXPECT_EQ(group().focus_index_raw(), c.focus) << c.what;
    }
    // The valid indices are 0 to 29. One past the end and a negative one must leave the list
    // consistent.
    strip->choose_from_all_files(30, 0);
    strip->choose_from_all_files(-1, 0);
    EXPECT_EQ(check_sheet_list_invariants(*list), "");
}

TEST_F(tab_strip_threads, the_new_tab_button_asks_its_group_for_a_new_file) {
    strip->new_tab_button()->run_click(0, false);
    strip->tab_handler()->double_clicked();
    // Compares everything recorded: each of the two ways asks exactly once, and for group 0, the
    // strip's own.
    EXPECT_EQ(heard.take(), (strings{"new_file 0", "new_file 0"}));
}

// Existing "group" and "index" members are overwritten whatever they held, even a string, and at
// any level below "args". Other members such as "keep" stay as they were.
TEST(tab_menu_arguments, group_and_index_are_set_at_any_depth) {
    value menu;
    ASSERT_TRUE(parse_value(R"([{"command": "close", "args": {"group": -1, "index": -1}},
        {"children": [{"args": {"deep": {"group": 9, "index": "x", "keep": 1}}}]}])",
                            &menu, nullptr, nullptr, nullptr));
    set_tab_menu_arguments(&menu, 2, 7);
    string_buffer text;
    write_value(menu, &text);
    value expected;
    ASSERT_TRUE(parse_value(R"([{"command": "close", "args": {"group": 2, "index": 7}},
        {"children": [{"args": {"deep": {"group": 2, "index": 7, "keep": 1}}}]}])",
                            &expected, nullptr, nullptr, nullptr));
    string_buffer wanted;
    write_value(expected, &wanted);
    // Both values go through the same writer, so the spacing of the literals above does not
    // matter, only the content.
    EXPECT_EQ(text.str(), wanted.str());
}

TEST_F(tab_strip_threads, the_context_menu_names_the_tab) {
    // The menu file is put in place after the strip was built, so the strip has to read it when
    // the menu is asked for.
    packages.files["Packages/Default/Tab Context.corvane-menu"].bytes =
        R"([{"caption": "Close", "command": "close_by_index", "args": {"group": -1, "index": -1}},
            {"caption": "More", "children": [{"caption": "Deep", "command": "x", "args": {"a": {"index": 0}}}]}])";
    std::vector<px_menu_entry> const entries = strip->tab_handler()->context_menu(4);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].command, R"(close_by_index {"group": 0, "index": 4})");
    ASSERT_EQ(entries[1].children.size(), 1u);
    // Only members already there are filled in: this entry has an index but no group, and none is
    // added.
    EXPECT_EQ(entries[1].children[0].command, R"(x {"a": {"index": 4}})");
}

TEST_F(tab_strip_threads, the_connector_joins_the_current_tab_to_its_column) {
    // Two columns share the 900 pixels. Sheet 4 is selected last, which makes it the current one,
    // and it sits in column 1 from 450 to 900.
    place(3, 0, 450);
    place(4, 450, 900);
    group().select(3, false, select_focus);
    group().select(4, true, select_focus);
    ASSERT_EQ(group().current_index(), 4);
    ASSERT_EQ(strip->columns().size(), 2u);
    EXPECT_EQ(strip->connector_column(), 1);
    EXPECT_EQ(strip->columns()[1].color, sheets[4]->tint);
    EXPECT_EQ(strip->connector()->tint_color(), sheets[4]->tint);
    rect const bar = strip->connector()->bar();
    // The bar has to cover its column fully and may reach further, as it also has to meet the tab,
    // which lies elsewhere.
    EXPECT_LE(bar.x0, 450);
    EXPECT_GE(bar.x1, 900);
    // The tabs lie left of both columns' right ends: the current one's tab
    // starts left of its column.
    bool const left_overhang = strip->connector()->attributes() & attr_left_overhang;
    EXPECT_TRUE(left_overhang);
    EXPECT_TRUE(strip->tab_row()->tab(4)->attributes() & attr_left_overhang);

    // Selecting 4 alone leaves one column; the bar still ends at 900, but the tab loses its
    // overhang.
    group().select(4, false, select_focus);
    ASSERT_EQ(strip->columns().size(), 1u);
    EXPECT_EQ(strip->connector()->bar().x1, 900);
    EXPECT_EQ(strip->connector()->tint_color(), sheets[4]->tint);
    EXPECT_FALSE(strip->tab_row()->tab(4)->attributes() & attr_left_overhang);
}

TEST_F(tab_strip_threads, turning_tab_scrolling_off_and_on_keeps_the_tabs) {
    // Keeps the controls' addresses to show at the end that the same tabs were moved between
    // parents and not built anew.
    std::vector<control*> tabs;
    for (int i = 0; i < strip->tab_row()->tab_count(); ++i) tabs.push_back(strip->tab_row()->tab(i));
    pane_settings->set("enable_tab_scrolling", value::make_bool(false));
    pane_settings->notify_changed();
    EXPECT_EQ(strip->scroll_left(), nullptr);
    EXPECT_EQ(strip->drop_down(), nullptr);
    // With scrolling off there is no scroll area in between, and the row hangs directly from the
    // strip.
    EXPECT_EQ(strip->tab_row()->parent(), strip.get());
    pane_settings->set("enable_tab_scrolling", value::make_bool(true));
    pane_settings->notify_changed();
    ASSERT_NE(strip->scroll_area(), nullptr);
    EXPECT_NE(strip->drop_down(), nullptr);
    for (int i = 0; i < strip->tab_row()->tab_count(); ++i) EXPECT_EQ(strip->tab_row()->tab(i), tabs[size_t(i)]);
}

TEST_F(tab_strip_threads, a_tab_dropped_outside_goes_to_a_new_window_or_back) {
    group().select(6, false, select_focus);
    group().select(8, true, select_focus);
    group_data_source& source = *list->group_data_source_of(0);
    // These calls stand in for a drag: the data is made for tab 8, the source is told that row 8
    // has moved, and the drop outside then gives the point. The recorder makes no window yet, so
    // f8 returns to index 8 and the selection is {6, 8} again.
    std::unique_ptr<internal_drag_drop_data> data = source.create_tab_drag_data(8);
    source.tab_drag_row_moved(8);
    strip->tab_handler()->dropped_outside(data.get(), 300, 200);
    strings lines = heard.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "new_window f8 300 200"), lines.end());
    EXPECT_EQ(group().tab(8), sheets[8].get());
    EXPECT_EQ(selected(), (indices{6, 8}));

    // From here the recorder accepts the request, so the same steps take the tab out of the group
    // for good. Fresh drag data is made, as the first drag is over.
    heard.make_windows = true;
    data = source.create_tab_drag_data(8);
    source.tab_drag_row_moved(8);
    strip->tab_handler()->dropped_outside(data.get(), 10, 20);
    lines = heard.take();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "new_window f8 10 20"), lines.end());
    // The recorder puts the sheet into no other list, so it has no holder; the fixture's own
    // reference keeps it alive for this check.
    EXPECT_EQ(sheets[8]->holder(), nullptr);
    EXPECT_EQ(group().tab_count(), 29);
    EXPECT_EQ(check_sheet_list_invariants(*list), "");
}

}  // namespace

namespace {

TEST_F(tab_strip_threads, a_close_button_closes_its_sheet_and_hover_reaches_the_selected_sheet) {
    strip->tab_handler()->close_tab(3);
    strings const lines = heard.take();
    EXPECT_EQ(lines.front(), "closing f3");
    EXPECT_NE(std::find(lines.begin(), lines.end(), "closed f3 0"), lines.end());
    EXPECT_EQ(group().tab_count(), 29);
    // An index past the end closes nothing, so the count stays at 29.
    strip->tab_handler()->close_tab(99);
    EXPECT_EQ(group().tab_count(), 29);

    // f3 is gone and the later tabs have moved down by one: tab 4 is now f5. That is why the
    // sheets are fetched from the group here and not from the fixture's vector.
    group().select(4, false, select_focus);
    strip->tab_handler()->tab_hover_changed(4, true);
    // Hovering the tab of a selected sheet marks both its content and its tab; for a sheet that is
    // not selected the content is left alone.
    EXPECT_TRUE(group().tab(4)->content_control()->attributes() & attr_hover);
    EXPECT_TRUE(strip->tab_row()->tab(4)->attributes() & attr_hover);
    strip->tab_handler()->tab_hover_changed(5, true);
    EXPECT_FALSE(group().tab(5)->content_control()->attributes() & attr_hover) << "not selected";
    strip->tab_handler()->tab_hover_changed(4, false);
    EXPECT_FALSE(group().tab(4)->content_control()->attributes() & attr_hover);
    EXPECT_EQ(check_sheet_list_invariants(*list), "");
}

}  // namespace

namespace {

// The time the strip sees, in seconds. Being static, it can be read by a clock function that
// captures nothing, and the reference lets the test set it.
double& hover_clock() {
    static double seconds = 0;
    return seconds;
}

// The coordinates go into the mouse_move part of the event's data, so the kind has to be set to
// match.
input_event motion(double x, double y) {
    input_event e;
    e.kind = mouse_move;
    e.data.mouse_move.x = x;
    e.data.mouse_move.y = y;
    return e;
}

TEST_F(tab_strip_threads, resting_on_a_column_of_the_connector_band_hovers_its_sheet) {
    set_ui_clock([] { return hover_clock(); });
    hover_clock() = 5;
    place(3, 0, 450);
    place(4, 450, 900);
    group().select(3, false, select_focus);
    group().select(4, true, select_focus);
    control* content = sheets[4]->content_control();

    // At y 38 the pointer is close to the lower edge of the 40 high strip, where the connector
    // band will be; x 600 falls into the column of sheet 4.
    EXPECT_FALSE(strip->on_input(motion(600, 38)));
    EXPECT_FALSE(content->attributes() & attr_hover) << "no band while the connector has no height";

    strip->set_connector_height(4);
    strip->layout_if_needed();
    // Leaves the strip between two motions to the same point, so that the second one counts as
    // arriving.
    strip->on_hover_leave();
    EXPECT_FALSE(strip->on_input(motion(600, 38)));
    EXPECT_FALSE(content->attributes() & attr_hover) << "only after a moment";
    hover_clock() = 5.2;
    // Moving the clock alone does nothing. The delayed hover takes effect when the content's
    // animations are stepped, here 0.2 seconds after the pointer came to rest.
    content->step_animations(hover_clock());
    EXPECT_TRUE(content->attributes() & attr_hover);
    EXPECT_TRUE(strip->tab_row()->tab(4)->attributes() & attr_hover);
    EXPECT_FALSE(sheets[3]->content_control()->attributes() & attr_hover);

    // Still in the strip, but up among the tabs: the hover ends at once, without a wait or a step.
    strip->on_input(motion(600, 10));
    EXPECT_FALSE(content->attributes() & attr_hover);
    EXPECT_FALSE(strip->tab_row()->tab(4)->attributes() & attr_hover);

    // y 100 is below the strip, over the sheet. Returning to the band from there hovers without
    // the clock moving on from 5.2.
    strip->on_input(motion(600, 100));
    strip->on_input(motion(600, 38));
    EXPECT_TRUE(content->attributes() & attr_hover) << "coming from the sheet itself, at once";
    strip->on_hover_leave();
    EXPECT_FALSE(content->attributes() & attr_hover);
    // The clock is not part of the fixture, so the test takes its own away before it ends.
    set_ui_clock(nullptr);
}

}  // namespace
