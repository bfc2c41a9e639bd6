// The window's bottom panels: one shown at a time under the panes, the old
// one taken out before the new one shows, shown again or toggled by focus,
// hidden with or without cancel and the focus back on the sheet, sized from
// the preferred height at first and drawn at most 0.8 of the room, their
// states kept for output panels not made yet; Tab among a panel's
// controls; and the input panel's one pending request.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "app/window/panels/input_panel.h"
#include "app/window/status_bar/status_bar.h"
#include "core/utf_conversions.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/commands/command.h"
#include "ui/control/messages.h"
#include "ui/drag/drag_handler.h"
#include "ui/drag/resize_handle.h"
#include "ui/button/button_control.h"
#include "ui/label/label_control.h"

namespace {

using strings = std::vector<std::string>;

// A control that takes the focus and can pretend that a completion list is open. It answers that
// one query itself and leaves the others to the base class.
struct field : control {
    bool accepts_focus() override { return true; }
    bool query_context(context_query const& query) override {
        if (query.key == substring("auto_complete_visible")) return completing;
        return control::query_context(query);
    }
    bool completing = false;
};

// Writes down what the window asks of it, with whether it was still a
// child of the window when told it was hidden.
class fake_panel : public dialog_panel_control {
public:
    // The log belongs to the fixture and is shared by its panels, so one list shows the order of
    // calls across them.
    fake_panel(std::string name, strings* log, double preferred)
        : name_(std::move(name)), log(log), preferred(preferred) {
        for (SP<field>& f : fields) {
            f = SP<field>(new field);
            add_child(f.get());
        }
    }
    substring name() const override { return name_; }
    substring type() const override { return "fake"; }
    void show(sheet*, value const& args) override {
        log->push_back(with_args("show " + name_, args));
        // Showing takes the keyboard, which the toggle and Tab tests count on: right after a show,
        // the first field has the focus.
        fields[0]->focus(nullptr);
    }
    bool on_show_again(value const& args) override {
        log->push_back(with_args("again " + name_, args));
        return false;
    }
    // The parent is null once the panel was taken out, so the word "attached" tells a panel told
    // before its removal from one told after it.
    void on_hidden() override { log->push_back("hidden " + name_ + (parent() ? " attached" : "")); }
    void on_cancel() override { log->push_back("cancel " + name_); }
    void on_sheet_activated(sheet* s) override { log->push_back("sheet " + sheets_test::name_of(s)); }
    // The three pairs are the least, greatest and preferred size. With fixed set, the least and
    // greatest height are both 40, which leaves nothing to resize.
    size_constraints_answer size_constraints(double w, double) override {
        return {{0, 40}, {w, fixed ? 40 : 1e6}, {w, fixed ? 40 : preferred}};
    }

    std::string name_;
    strings* log;
    double preferred;
    bool fixed = false;
    SP<field> fields[2];

private:
    static std::string with_args(std::string text, value const& args) { return window_test::with_args(text, args); }
};

class bottom_panels_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // A skip in the base SetUp returns only from that function, so it has to be asked about
        // here before the window is used.
        if (IsSkipped()) return;
        native.attach_root(window.get());
        text = SP<sheets_test::fake_sheet>(new sheets_test::fake_sheet("a", "/d/a"));
        window->sheet_list()->insert_sheet(text, 0, true, -1);
        drain();
        console = SP<fake_panel>(new fake_panel("console", &log, 120));
        output = SP<fake_panel>(new fake_panel("output.exec", &log, 90));
        window->panels().add(console);
        window->panels().add(output);
        // The focus starts on the sheet, so a test can see it go to a panel and come back.
        text->container_control()->focus(nullptr);
    }

    // The status bar keeps one attribute bit for a visible panel; this reads that bit.
    bool panel_mark() const { return (window->status_bar()->attributes() & attr_panel_visible) != 0; }

    fake_window native;
    SP<sheets_test::fake_sheet> text;
    SP<fake_panel> console;
    SP<fake_panel> output;
    strings log;
};

TEST_F(bottom_panels_threads, a_shown_panel_is_the_windows_child_sized_from_its_preferred_height) {
    // An unknown name is answered with false, and no panel hears of it.
    EXPECT_FALSE(window->show_panel("nowhere", value()));
    EXPECT_TRUE(log.empty());
    // The input panel is made when first asked for.
    EXPECT_EQ(window->panel_names(), (strings{"console", "output.exec"}));
    // Asking for the input panel by name is enough to make it. The names come back in sorted
    // order, so it stands between the two panels added earlier.
    ASSERT_NE(window->find_panel("input"), nullptr);
    EXPECT_EQ(window->panel_names(), (strings{"console", "input", "output.exec"}));

    ASSERT_TRUE(window->show_panel("console", value()));
    EXPECT_EQ(log, strings{"show console"});
    EXPECT_EQ(window->active_panel(), console.get());
    EXPECT_EQ(console->parent(), window.get());
    // The console had no height yet, so its first show takes the preferred 120.
    EXPECT_EQ(console->height, 120);
    EXPECT_TRUE(panel_mark());
    // The panel knows the window through this interface; the hiding test below calls hide_panel
    // through it.
    EXPECT_EQ(console->host, static_cast<dialog_panel_control::handler*>(window.get()));

    // The sheet switching under it is told to the shown panel only.
    SP<sheets_test::fake_sheet> other(new sheets_test::fake_sheet("b", "/d/b"));
    window->sheet_list()->insert_sheet(other, 0, true, -1);
    drain();
    EXPECT_EQ(log.back(), "sheet b");
}

TEST_F(bottom_panels_threads, another_panel_shows_after_the_first_left_the_window) {
    window->show_panel("console", value());
    window->show_panel("output.exec", test_support::json(R"({"x": 1})"));
    // The console is told after it left the window, hence no "attached" in its line. Hiding
    // without a successor tells the panel while it is still a child.
    EXPECT_EQ(log, (strings{"show console", "hidden console", "show output.exec {x: 1}"}));
    EXPECT_EQ(console->parent(), nullptr);
    EXPECT_EQ(window->active_panel(), output.get());
}

TEST_F(bottom_panels_threads, showing_the_shown_panel_again_depends_on_its_focus_and_the_toggles) {
    // With the focus in the panel, toggle hides it and anything else calls on_show_again. With the
    // focus elsewhere, toggle_when_not_focused hides it and anything else runs show again. For
    // example, toggle with the focus on the sheet logs "show console {toggle: true}" and the panel
    // stays.
    struct toggle_case {
        bool focused;
        char const* args;
        char const* heard;  // what the second show adds to the log
        bool still_shown;
    } const cases[] = {
        {true, "{}", "again console {}", true},
        {true, R"({"toggle": true})", "hidden console attached", false},
        {true, R"({"toggle_when_not_focused": true})", "again console {toggle_when_not_focused: true}", true},
        {false, "{}", "show console {}", true},
        {false, R"({"toggle": true})", "show console {toggle: true}", true},
        {false, R"({"toggle_when_not_focused": true})", "hidden console attached", false},
    };
    for (toggle_case const& c : cases) {
        log.clear();
        // Some rows leave the console shown. Hiding it first makes the next call a first show, so
        // each row tests exactly one repeated show.
        window->hide_panel(false);
        window->show_panel("console", value());
        if (!c.focused) text->container_control()->focus(nullptr);
        // Drops the lines of the hide and the first show, so that only the second show is
        // compared.
        log.clear();
        // The return value says whether the panel is shown afterwards, so a toggle that hides
        // gives false.
        EXPECT_EQ(window->show_panel("console", test_support::json(c.args)), c.still_shown) << c.args;
        EXPECT_EQ(log, strings{c.heard}) << c.focused << " " << c.args;
        EXPECT_EQ(window->active_panel() == console.get(), c.still_shown);
        // A toggle that hides gives the keyboard back to the sheet.
        if (!c.still_shown) {
            EXPECT_TRUE(text->container_control()->is_in_focus_chain()) << c.args;
        }
    }
}

TEST_F(bottom_panels_threads, hiding_cancels_first_when_asked_and_the_sheet_gets_the_focus) {
    window->show_panel("console", value());
    ASSERT_TRUE(console->is_in_focus_chain());
    window->hide_panel(true);
    // The cancel comes before the notice of hiding, and the panel is still a child of the window
    // when it gets that notice.
    EXPECT_EQ(log, (strings{"show console", "cancel console", "hidden console attached"}));
    EXPECT_EQ(window->active_panel(), nullptr);
    EXPECT_EQ(console->parent(), nullptr);
    EXPECT_TRUE(text->container_control()->is_in_focus_chain());
    EXPECT_FALSE(panel_mark());

    log.clear();
    window->show_panel("console", value());
    // Hiding through the handler leaves the cancel out, as hide_panel(false) does.
    static_cast<dialog_panel_control::handler*>(window.get())->hide_panel();
    EXPECT_EQ(log, (strings{"show console", "hidden console attached"}));
    window->hide_panel(true);
    // With no panel shown, hiding with cancel calls nobody, so the log keeps its two lines.
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(bottom_panels_threads, the_panel_is_drawn_at_most_at_four_fifths_of_the_room_and_keeps_its_height) {
    window->show_panel("console", value());
    // One height falls below the limit and one above it. With a room of 600 the limit is 480: a
    // height of 180 is drawn as 180, and one of 490 is drawn as 480.
    for (double extra : {-300.0, 10.0}) {
        // The first layout puts the status bar in place; its top edge is the room that the panes
        // and the panel share.
        window->layout();
        double const room = window->status_bar()->frame().y0;
        ASSERT_GT(room, 0);
        double const height = 0.8 * room + extra;
        console->height = height;
        window->layout();
        EXPECT_DOUBLE_EQ(console->frame().y1, room);
        // Whole pixels at the scale of 1.
        EXPECT_DOUBLE_EQ(console->frame().y1 - console->frame().y0, std::round(extra < 0 ? height : 0.8 * room));
        // The panes end exactly where the panel begins, without gap or overlap.
        EXPECT_DOUBLE_EQ(window->pane_grid()->frame().y1, console->frame().y0);
        // Layout limits only what is drawn. The wanted height stays as set, so the panel can grow
        // back when the window gets taller.
        EXPECT_EQ(console->height, height);
    }
}

TEST_F(bottom_panels_threads, only_a_panel_whose_height_can_change_gets_a_resize_handle) {
    // The resizable case comes first; its drag leaves the console at 150, which the fixed case
    // does not look at.
    for (bool fixed : {false, true}) {
        console->fixed = fixed;
        window->show_panel("console", value());
        window->layout();
        std::vector<resize_handle> handles;
        window->add_resize_handles(&handles, {0, 0}, window->bounds());
        EXPECT_EQ(handles.size(), fixed ? 0u : 1u);
        if (!fixed) {
            // Dragging the top edge up makes the panel taller.
            input_event press{};
            press.kind = mouse_button;
            // The press lies on the panel's top edge, and the drag measures its way from there.
            press.data.mouse_button.y = console->frame().y0;
            press.data.mouse_button.clicks = 1;
            SP<drag_handler> drag = window->create_resize_drag(handles[0].id, press);
            ASSERT_NE(drag, nullptr);
            input_event move{};
            move.kind = mouse_move;
            move.data.mouse_move.vy = 1000;
            // Coordinates grow downwards, so 30 above the edge adds 30 to the height: 120 becomes
            // 150.
            move.data.mouse_move.y = console->frame().y0 - 30;
            drag->handle_event(move);
            EXPECT_EQ(console->height, 150);
        }
        window->hide_panel(false);
    }
}

TEST_F(bottom_panels_threads, states_are_written_by_name_and_kept_for_output_panels_not_made_yet) {
    value_map state = test_support::json(R"({
        "console": {"height": 210},
        "output.exec": {"height": -5},
        "output.later": {"height": 77, "history": ["b", "a"]},
        "sidebar": 1
    })").as_object();
    window->panels().load_state(state);
    EXPECT_EQ(console->height, 210);
    // The negative height is refused, so the panel keeps 0 and counts as never sized.
    EXPECT_EQ(output->height, 0);

    // A panel made later finds its state; the kept one is written back
    // unchanged while the panel is missing.
    value_map written;
    window->panels().save_state(&written);
    // The whole value is compared, so the history of the missing panel has to survive along with
    // its height.
    EXPECT_EQ(value(written["output.later"]), value(state["output.later"]));
    value const* height = nullptr;
    ASSERT_TRUE(written["console"].find_member("height", &height));
    EXPECT_EQ(height->as_double(), 210);
    // Only output panels have their state kept while missing; the unrelated entry is dropped.
    EXPECT_EQ(written.find("sidebar"), written.end());
    SP<fake_panel> later(new fake_panel("output.later", &log, 50));
    window->panels().add(later);
    // The kept state is applied as the panel is added, so it gets 77 and not its preferred 50.
    EXPECT_EQ(later->height, 77);

    window->panels().remove("output.later");
    EXPECT_EQ(window->find_panel("output.later"), nullptr);
    // The test still holds the panel after its removal, so the panel must no longer point at the
    // window.
    EXPECT_EQ(later->host, nullptr);
}

TEST_F(bottom_panels_threads, a_stored_height_is_used_only_when_finite_and_not_negative) {
    // Every ordered comparison with NaN is false, so a check for negative numbers alone would let
    // it through.
    double const nan = std::numeric_limits<double>::quiet_NaN();
    double const inf = std::numeric_limits<double>::infinity();
    struct height_case {
        value stored;
        double kept;
    } const cases[] = {{value::make_double(33.5), 33.5}, {value::make_int(0), 0},    {value::make_double(-1), 5},
                       {value::make_double(nan), 5},     {value::make_double(inf), 5}, {value("tall"), 5}};
    for (height_case const& c : cases) {
        // Starting from 5 shows that a refused value leaves the old height alone and does not
        // reset it to 0.
        console->height = 5;
        value_map state;
        state["height"] = c.stored;
        console->load_state(state);
        EXPECT_EQ(console->height, c.kept);
    }
    // Zero means never sized: the first show sizes it.
    console->height = 0;
    window->show_panel("console", value());
    EXPECT_EQ(console->height, 120);
}

TEST_F(bottom_panels_threads, tab_moves_among_the_panels_controls_unless_a_completion_list_shows) {
    window->show_panel("console", value());
    ASSERT_TRUE(console->fields[0]->has_focus());
    input_event tab;
    tab.kind = key;
    tab.data.key.pressed = 1;
    tab.data.key.key = key_codes::tab;
    // True means the panel used the key itself and moved the focus on.
    EXPECT_TRUE(console->pre_handle_input(tab));
    EXPECT_TRUE(console->fields[1]->has_focus());
    // The flag is set on the field that now has the focus. The panel then leaves Tab alone, so the
    // list can have it.
    console->fields[1]->completing = true;
    EXPECT_FALSE(console->pre_handle_input(tab));
    EXPECT_TRUE(console->fields[1]->has_focus());
}

TEST_F(bottom_panels_threads, a_right_click_on_the_side_bar_button_offers_the_listed_panels) {
    strings captions;
    // Collects the entries in place of opening a menu. Separators are left out, and an entry
    // without a command would appear as its bare caption.
    window->status_bar()->present_menu = [&captions](std::vector<px_menu_entry> const& menu, double, double) {
        for (px_menu_entry const& entry : menu) {
            if (entry.caption == "-") continue;
            captions.push_back(entry.caption + (entry.command.empty() ? "" : " = " + entry.command));
        }
    };
    // The shown console is offered with toggle and the other panel without it, so choosing the
    // console while it has the focus hides it.
    window->show_panel("console", value());
    window->status_bar()->side_bar_button()->run_secondary(0, 0);
    // The input panel is unlisted.
    EXPECT_EQ(captions, (strings{"Hide Panel = hide_panel",
                                 R"(Console = show_panel {"panel": "console", "toggle": true})",
                                 R"(Build Results = show_panel {"panel": "output.exec"})"}));
}

// --- the input panel

class input_panel_threads : public bottom_panels_threads {
protected:
    void SetUp() override {
        bottom_panels_threads::SetUp();
        if (IsSkipped()) return;
        // Finding the panel also makes it. The cast gives null for a panel of another type, which
        // the next line catches.
        input = dynamic_cast<input_panel*>(window->find_panel("input"));
        ASSERT_NE(input, nullptr);
    }

    // Makes a request whose callbacks write the tag and what happened into heard, so the lines of
    // two requests can be told apart. The tag is copied into each callback because some run later,
    // from the queue. The result is null when the request is refused.
    SP<TextBufferView> request(char const* tag, char const* initial) {
        std::string const t = tag;
        return input->show_input_panel(
            U"Name:", convert_utf8_to_utf32(initial),
            [this, t](std::u32string const& s) { heard.push_back(t + " done " + convert_utf32_to_utf8(s)); },
            [this, t](std::u32string const& s) { heard.push_back(t + " change " + convert_utf32_to_utf8(s)); },
            [this, t] { heard.push_back(t + " cancel"); });
    }
    TextBuffer& buffer() { return *input->entry()->current_view()->buffer; }

    input_panel* input = nullptr;
    strings heard;
};

TEST_F(input_panel_threads, a_second_request_cancels_the_first_once_later_and_select_hands_over_the_text) {
    EXPECT_TRUE(input->is_unlisted());
    EXPECT_EQ(input->label()->text(), "Default Label");
    ASSERT_NE(request("first", "abc"), nullptr);
    EXPECT_EQ(input->label()->text(), "Name:");
    // The initial text is reported as a change at once, inside the request.
    EXPECT_EQ(heard, strings{"first change abc"});
    window->show_panel_control(input, value());
    EXPECT_TRUE(input->entry()->is_in_focus_chain());

    // The new request takes the place of the first, whose cancel is only queued. It arrives with
    // the drain below, never inside the call that replaced it.
    ASSERT_NE(request("second", ""), nullptr);
    // Emptying the entry for the new request is not a change.
    EXPECT_EQ(heard, strings{"first change abc"});
    drain();
    EXPECT_EQ(heard, (strings{"first change abc", "first cancel"}));

    // The text is typed as an edit of its own, which has to be closed before the panel is used
    // further.
    buffer().begin_edit("insert");
    buffer().insert(0, U"xyz", true, true);
    buffer().end_edit(input->entry()->current_view().get(), false, false);
    // Lines caused by the edit are dropped, so that what follows comes from select alone.
    heard.clear();
    ASSERT_TRUE(input->run_command("select", value(), nullptr));
    // The panel is hidden at once, while the text is handed over from the queue. Hiding must not
    // cancel the request that select has already taken, so "done" is the only line.
    EXPECT_EQ(window->active_panel(), nullptr);
    EXPECT_TRUE(heard.empty());
    drain();
    EXPECT_EQ(heard, strings{"second done xyz"});
    // Nothing is pending: showing and hiding again calls nobody.
    window->show_panel_control(input, value());
    window->hide_panel(true);
    drain();
    EXPECT_EQ(heard, strings{"second done xyz"});
}

TEST_F(input_panel_threads, another_panel_in_its_place_cancels_the_request_once_from_the_queue) {
    request("r", "");
    window->show_panel_control(input, value());
    window->show_panel("console", value());
    // An empty initial text reports no change, and the cancel is still waiting in the queue.
    EXPECT_TRUE(heard.empty());
    drain();
    // This hides the console with cancel. The request is already over, so no second cancel may
    // follow.
    window->hide_panel(true);
    drain();
    EXPECT_EQ(heard, strings{"r cancel"});
}

TEST_F(input_panel_threads, select_without_a_request_only_hides_and_a_request_inside_an_edit_is_refused) {
    window->show_panel_control(input, value());
    // With nothing pending, select still hides the panel but queues no callback.
    input->select();
    EXPECT_EQ(window->active_panel(), nullptr);
    drain();
    EXPECT_TRUE(heard.empty());

    request("kept", "old");
    heard.clear();
    buffer().begin_edit("insert");
    // The buffer is in the middle of an edit, so the request is turned down before it touches the
    // text or the pending request.
    EXPECT_EQ(request("refused", "new"), nullptr);
    buffer().end_edit(input->entry()->current_view().get(), false, false);
    EXPECT_EQ(input->label()->text(), "Name:");
    EXPECT_EQ(buffer().text_utf8(), "old");
    window->show_panel_control(input, value());
    window->hide_panel(false);
    drain();
    // The refused request left the earlier one pending. Hiding ends it with a cancel even though
    // hide_panel was called with false.
    EXPECT_EQ(heard, strings{"kept cancel"});
}

}  // namespace
