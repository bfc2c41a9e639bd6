// Output panels in the window: made once under "output." plus the name and
// reset each time they are created again (text and find highlights go,
// history and height stay), the input line and the "io_panel" class only
// while a callback listens, a double click on a result opening its file at
// the line and column, next and previous result stepping through the
// output, and the console made with the window's other panels.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/history_entry/history_text_control.h"
#include "app/window/panels/console_panel.h"
#include "app/window/panels/output_panel.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/path_functions.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tandril/text/widget/tandril_scroll_area_control.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/toolkit/fake_window.h"

namespace {

using strings = std::vector<std::string>;

// Puts the window into a fake native window and provides the two steps a plug-in takes, creating a
// panel and writing to it. Tests that need clickable results use results_panel(), the others
// create(). The window itself comes from the base fixture.
class output_panels_threads : public window_test::made_window_fixture {
protected:
    // The skip check has to come before attach_root, because a skip in the base SetUp does not end
    // this function.
    void SetUp() override {
        made_window_fixture::SetUp();
        if (IsSkipped()) return;
        native.attach_root(window.get());
    }
    // The panel as a plug-in creates it: made or found, then reset.
    output_panel* create(char const* name, output_input_callback on_input = nullptr) {
        output_panel* panel = window->create_output_panel(name, false);
        EXPECT_NE(panel, nullptr);
        // EXPECT_NE does not stop the test, so the null check is needed before the call.
        if (panel) panel->reset(std::move(on_input));
        return panel;
    }
    // Appends at the end of the buffer inside one begin_edit and end_edit pair, so that the text
    // counts as a single edit. The buffer holds UTF-32, hence the conversion.
    static void write_output(output_panel* panel, std::string const& text) {
        TextBufferView& view = *panel->output_view()->current_view();
        view.buffer->begin_edit("append");
        view.buffer->insert(view.buffer->size(), convert_utf8_to_utf32(text), true, false);
        view.buffer->end_edit(&view, false, false);
    }
    static std::string text_of(output_panel* panel) {
        return convert_utf32_to_utf8(panel->output_view()->current_view()->buffer->text());
    }
    // A panel whose output reads "path:line:column: message" lines.
    output_panel* results_panel() {
        std::string rows;
        for (int i = 0; i < 14; ++i) rows += "row " + std::to_string(i) + " of text\n";
        write("f.c", rows);
        write("g.c", rows);
        output_panel* panel = window->create_output_panel("exec", false);
        // The four groups are file, line, column and message. The file group stops at the first
        // colon, so the folder path must not contain one. The setting is in place before the reset
        // and before any text is written, so the panel already counts as one with results when
        // those steps run.
        panel->output_view()->current_view()->get_settings()->set("result_file_regex",
                                                                 value("^([^:]+):([0-9]+):([0-9]+): (.*)$"));
        panel->reset(nullptr);
        write_output(panel, folder.path() + "/f.c:12:5: bad\n" + folder.path() + "/g.c:2:3: worse\n");
        return panel;
    }

    // Belongs to the derived fixture, so it is destroyed before the members of the base.
    fake_window native;
};

TEST_F(output_panels_threads, a_panel_is_made_once_and_listed_under_its_full_name_until_destroyed) {
    output_panel* first = create("tool");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), substring("output.tool"));
    EXPECT_EQ(first->type(), substring("output"));
    EXPECT_EQ(window->create_output_panel("tool", false), first);
    EXPECT_EQ(window->find_panel("output.tool"), first);
    strings const names = window->panel_names();
    // The console is in the list before any output panel is made, and the output panel appears
    // with its prefix.
    EXPECT_EQ(names, (strings{"console", "output.tool"}));
    // The panel is shown first, so that destroying it also has to clear the window's active panel,
    // which would otherwise point to a panel that is gone.
    EXPECT_TRUE(window->show_panel("output.tool", value()));
    window->destroy_output_panel("tool");
    EXPECT_EQ(window->find_panel("output.tool"), nullptr);
    EXPECT_EQ(window->active_panel(), nullptr) << "hidden first";
    // The call takes the short name, without "output.", so giving it the name of another panel
    // must not remove that panel.
    window->destroy_output_panel("console");
    EXPECT_NE(window->find_panel("console"), nullptr) << "only output panels go";
}

TEST_F(output_panels_threads, creating_again_clears_text_and_find_highlights_and_keeps_history_and_height) {
    strings lines;
    output_panel* panel = create("tool", [&lines](std::string const& line) { lines.push_back(line); });
    write_output(panel, "some output\n");
    TextBufferView& view = *panel->output_view()->current_view();
    // Sets the match highlight by hand, as a find would leave it. After the reset the key itself
    // must be gone from the map, not just hold an empty selection.
    view.regions()[region_key_match].regions = SelectionSet(SelectionRegion(0, 4));
    panel->input_line()->set_text("typed");
    // Submitting hands "typed" to the callback and stores it in the history, which gives the reset
    // something to keep.
    panel->submit();
    panel->height = 77;

    // Created again without a callback: same pointer, empty text. The line recorded earlier is
    // still the only one, so the reset sends nothing.
    EXPECT_EQ(create("tool"), panel);
    EXPECT_EQ(text_of(panel), "");
    EXPECT_EQ(view.regions().count(region_key_match), 0u);
    EXPECT_EQ(panel->height, 77);
    ASSERT_EQ(panel->history().size(), 1);
    EXPECT_EQ(panel->history().front(), "typed");
    EXPECT_EQ(lines, strings{"typed"});
}

TEST_F(output_panels_threads, the_input_line_and_its_class_stand_exactly_while_a_callback_listens) {
    strings lines;
    auto const listen = [&lines] {
        return output_input_callback([&lines](std::string const& line) { lines.push_back(line); });
    };
    struct row {
        bool callback;
        char const* classes;
    };
    output_panel* panel = create("io");
    // The rows go from off to on, on again and off. The repeated row shows that a second callback
    // does not add the class twice, and the last one that both the class and the input line go
    // away again.
    for (row const& r : {row{false, "panel_control output_panel"}, row{true, "panel_control output_panel io_panel"},
                         row{true, "panel_control output_panel io_panel"}, row{false, "panel_control output_panel"}}) {
        panel->reset(r.callback ? listen() : nullptr);
        EXPECT_EQ(panel->has_input(), r.callback);
        EXPECT_EQ(panel->theme_classes(), r.classes);
        // Without a callback the input line still exists but has no parent, so it is out of the
        // control tree.
        EXPECT_EQ(panel->input_line()->parent() != nullptr, r.callback);
    }

    panel->reset(listen());
    ASSERT_TRUE(window->show_panel("output.io", value()));
    EXPECT_TRUE(panel->input_control()->has_focus()) << "shown with a callback, the input line has the focus";
    panel->input_line()->set_text("answer");
    input_event enter;
    enter.kind = input_event_kind::key;
    enter.data.key = {1, key_codes::enter, 0};
    // The key goes to the panel's pre_handle_input and not to the input line. Enter submits the
    // text and empties the line, which the two checks below confirm.
    EXPECT_TRUE(panel->pre_handle_input(enter));
    EXPECT_EQ(lines, strings{"answer"});
    EXPECT_EQ(panel->input_line()->text(), "");
}

TEST_F(output_panels_threads, showing_a_panel_without_a_callback_leaves_the_focus) {
    text_sheet* s = open_text("a.txt", "x\n");
    // The focus is given to the text first, so that the check after show() can see whether it was
    // taken away.
    s->content_control()->focus(nullptr);
    output_panel* panel = create("quiet");
    panel->show(nullptr, value());
    EXPECT_TRUE(s->content_control()->has_focus());
}

TEST_F(output_panels_threads, a_double_click_on_a_result_opens_its_file_at_the_line_and_column) {
    output_panel* panel = results_panel();
    ASSERT_TRUE(window->show_panel("output.exec", value()));
    plugin_text_widget_control* out = panel->output_view();
    // Laid out by hand from the window inwards to the text widget. The click position comes from
    // that widget's rectangle, which has to have a real size by then.
    for (control* c : std::vector<control*>{window.get(), panel, panel->scroll_area(), out}) c->layout_if_needed();
    rect const area = out->rect_in_window();
    // With no height the click would miss the text, so the test stops here with a clear cause.
    ASSERT_GT(area.y1 - area.y0, 0);
    input_event click;
    click.kind = input_event_kind::mouse_button;
    // Three units in from the top left corner is on the first line of output, the result for
    // f.c:12:5. where() counts from zero, so the caret is expected at 11:4.
    click.data.mouse_button = {area.x0 + 3, area.y0 + 3, 1, 1, 2, 0};
    EXPECT_TRUE(out->on_input(click));
    EXPECT_EQ(where(), "f.c 11:4");
}

TEST_F(output_panels_threads, a_focused_output_with_results_is_the_window_s_result_view_for_next_and_previous) {
    output_panel* plain = create("plain");
    plain->on_focus_gained();
    EXPECT_EQ(window->result_view(), nullptr) << "no result_file_regex, no result view";

    output_panel* panel = results_panel();
    EXPECT_EQ(window->result_view(), panel->output_view()) << "made the result view when created";
    // Focusing a panel without a result pattern must not replace the current result view.
    plain->on_focus_gained();
    EXPECT_EQ(window->result_view(), panel->output_view());
    // The first step goes to the first result, since none has been visited yet. The second reaches
    // g.c:2:3, seen as 1:2, and going back returns to f.c.
    window->next_result();
    EXPECT_EQ(where(), "f.c 11:4");
    window->next_result();
    EXPECT_EQ(where(), "g.c 1:2");
    window->prev_result();
    EXPECT_EQ(where(), "f.c 11:4");
    // Destroying the panel also clears the window's result view, so next_result is not left with a
    // pointer to a widget that is gone.
    window->destroy_output_panel("exec");
    EXPECT_EQ(window->result_view(), nullptr);
}

TEST_F(output_panels_threads, the_console_is_a_panel_of_the_window_and_takes_the_chosen_python_version) {
    ASSERT_TRUE(window->show_panel("console", value()));
    console_panel* console = window->console_panel();
    ASSERT_NE(console, nullptr);
    EXPECT_EQ(window->active_panel(), console);
    ASSERT_NE(console->input(), nullptr);
    // Showing the console with an empty value is enough to put the focus in its entry line.
    EXPECT_TRUE(console->input()->entry_control()->has_focus());
    ASSERT_TRUE(window->run_command("console_python_version", test_support::json(R"({"version": "3.3"})"), nullptr));
    // The version is kept as a number and not as text; choosing "3.3" makes it 1.
    EXPECT_EQ(console->python_version(), 1);
}

}  // namespace
