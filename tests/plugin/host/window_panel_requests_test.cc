// The quick panel and the input panel a plug-in opens, through the editor's
// dispatcher into a window with the application's overlays: the callbacks
// reach the runner as events in the order the panels call them, and every
// callback object is let go (47) once it can no longer be called.

#include "plugin/host/window_panel_requests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/quick_panel/quick_panel_overlay.h"
#include "app/window/panels/input_panel.h"
#include "html/control/html_faux_filter_label_control.h"
#include "platform/interfaces/key_codes.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/window_requests.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "ui/filter/faux_filter_label_control.h"
#include "ui/filter/filter_label_control.h"
#include "ui/label/label_control.h"
#include "tests/app/quick_panel/overlay_window_fixture.h"
#include "tests/plugin/host/runner_answers.h"

namespace {

using strings = std::vector<std::string>;
using object_id = plugin_api::object_id;
using items = std::vector<plugin_api::overlay_item>;

// Makes items with a trigger alone; a test that needs details, a badge or an annotation sets those
// fields afterwards.
items triggers(strings const& texts) {
    items made;
    for (std::string const& text : texts) {
        plugin_api::overlay_item item;
        item.trigger = text;
        made.push_back(item);
    }
    return made;
}

// The fixture is itself the source of windows for the requests, so a window id sent by a test is
// resolved to the fixture's window. Tests open a panel through ask, act on the real overlay or
// input panel, then run the main queue until the callbacks' events have reached runner 1.
class window_panel_requests_threads : public overlay_testing::overlay_window_fixture, public plugin_window_source {
protected:
    void SetUp() override {
        overlay_window_fixture::SetUp();
        if (IsSkipped()) return;
        // This has to come before api_windows(), which lists what the source offers; the id used
        // in the requests is taken from that list.
        set_plugin_window_source(this);
        ASSERT_EQ(api_windows().size(), 1u);
        id = api_windows()[0];
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        plugin_runner(1).online = 1;
        panel = find<quick_panel_overlay>("quick_panel");
        ASSERT_NE(panel, nullptr);
    }
    void TearDown() override {
        // A parent means the overlay is showing. A test may end with it open, so it is hidden
        // first and the queue is run for the calls this causes, while the window source is still
        // set.
        if (panel && panel->parent()) window->pane(0)->hide_overlay();
        drain();
        // The source is this object, so the pointer is cleared before the fixture is destroyed.
        set_plugin_window_source(nullptr);
    }
    std::vector<edit_window*> windows() const override { return {window.get()}; }
    edit_window* current_window() const override { return window.get(); }

    // The callback calls and releases, as "id argument"; the window's own
    // view and sheet events go by too.
    strings events() {
        strings result;
        for (auto const& e : ask.runners.events(1))
            if (e.id == 47 || e.id == 64 || e.id == 67 || e.id == 69 || e.id == 71)
                result.push_back(std::to_string(e.id) + " " + e.argument);
        return result;
    }
    // Runs the main queue until at least count callback events have come. It does not check for
    // extra ones, so the tests compare the whole list afterwards.
    bool wait_for_events(size_t count) {
        return run_until(&px_main_work_queue(), [&] { return events().size() >= count; });
    }
    // An object id of 0 stands for no callback. With flags 4 the select call arrives as event 71,
    // which also carries the key, instead of 69.
    int32_t show(items const& list, object_id select, object_id highlight, uint32_t flags = 0) {
        return ask.answer<262>(id, list, select, highlight, flags, int32_t(-1), std::string("pick"));
    }
    // Goes into the panel's filter field, so the rows shown are narrowed to the matches once the
    // queue has run.
    void type(std::u32string const& text) {
        panel->list()->input()->current_view()->buffer->insert(0, text, true, true);
        drain();
    }
    void press_enter() {
        // The key is handed straight to the list, which must report it as handled; otherwise the
        // choice is never made.
        input_event enter;
        enter.kind = input_event_kind::key;
        enter.data.key.pressed = 1;
        enter.data.key.key = key_codes::enter;
        ASSERT_TRUE(panel->list()->pre_handle_input(enter));
    }

    host_testing::runner_answers ask;
    quick_panel_overlay* panel = nullptr;
    uint32_t id = 0;
};

// In the table, window 0 stands for the fixture's own window and 424242 for an id no window has.
// Both ways of failing still answer 0 and call select with -1, so a plug-in waiting for its choice
// hears that there is none.
TEST_F(window_panel_requests_threads, no_items_or_no_window_answer_minus_one_at_once) {
    struct empty_case {
        uint32_t window;
        items list;
        uint32_t flags;
        char const* select_event;
    } const cases[] = {
        {0, {}, 0, "69 11 -1"},
        {0, {}, 4, "71 11 -1 null"},
        {424242, triggers({"a"}), 0, "69 11 -1"},
    };
    for (empty_case const& c : cases) {
        ask.runners.forget();
        uint32_t const window = c.window ? c.window : id;
        EXPECT_EQ(ask.answer<262>(window, c.list, object_id(11), object_id(12), c.flags, int32_t(-1), std::string()), 0);
        // The select call comes before the reply.
        std::vector<host_testing::noted_event> const got = ask.runners.events(1);
        ASSERT_FALSE(got.empty());
        EXPECT_EQ(std::to_string(got[0].id) + " " + got[0].argument, c.select_event);
        // One select call and two releases. The highlight callback is never called but is let go
        // all the same.
        ASSERT_TRUE(wait_for_events(3));
        strings const now = events();
        // The first event is the select call checked above. The two releases may come in either
        // order, so they are sorted before comparing.
        strings released(now.begin() + 1, now.end());
        std::sort(released.begin(), released.end());
        EXPECT_EQ(released, (strings{"47 11", "47 12"}));
        EXPECT_FALSE(panel->parent());
    }
}

TEST_F(window_panel_requests_threads, enter_sends_the_highlight_then_later_the_choice_with_its_key) {
    struct choice_case {
        uint32_t flags;
        char const* select_event;
    } const cases[] = {
        {0, "69 21 2"},
        {4, "71 21 2 {\"key\": \"enter\", \"modifier_keys\": {}}"},
    };
    for (choice_case const& c : cases) {
        ask.runners.forget();
        EXPECT_EQ(show(triggers({"alpha", "beta", "gamma"}), 21, 22, c.flags), 0);
        ASSERT_TRUE(panel->parent()) << "shown";
        EXPECT_EQ(panel->list()->source()->entry_count(), 3);
        // Just "gamma" matches "gam". The events below must name it by its index in the list the
        // plug-in sent, 2, and not by its row among the matches, 0.
        type(U"gam");
        // Opening the panel and typing may have raised highlight events already; they are dropped
        // so that the four counted below come from the enter key.
        ask.runners.forget();
        press_enter();
        ASSERT_TRUE(wait_for_events(4));
        // The order matters: the highlight callback hears the final entry and is let go before
        // select is called, and select is let go after its own call.
        EXPECT_EQ(events(), (strings{"69 22 2", "47 22", c.select_event, "47 21"})) << c.flags;
        EXPECT_FALSE(panel->parent());
    }
}

// The refused request answers 0 like a successful one, so a plug-in can tell them apart just by
// its callbacks being let go.
TEST_F(window_panel_requests_threads, a_second_panel_while_one_shows_is_refused_and_its_callbacks_let_go) {
    EXPECT_EQ(show(triggers({"one", "two"}), 31, 0), 0);
    ASSERT_TRUE(panel->parent());
    ask.runners.forget();
    EXPECT_EQ(show(triggers({"three"}), 41, 42), 0);
    ASSERT_TRUE(wait_for_events(2));
    strings got = events();
    // Sorted because the order of the two releases is not promised.
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, (strings{"47 41", "47 42"})) << "the second select is never called";
    EXPECT_EQ(panel->list()->source()->entry_count(), 2) << "the first panel stays";
    ask.runners.forget();
    window->pane(0)->hide_overlay();
    ASSERT_TRUE(wait_for_events(2));
    // Hiding without a choice is heard as -1, and the callback is let go after that call. The
    // highlight id was 0, so nothing is released for it.
    EXPECT_EQ(events(), (strings{"69 31 -1", "47 31"}));
}

// One item with details is enough to change the form of all rows, the plain one included.
TEST_F(window_panel_requests_threads, items_with_details_make_tall_rows) {
    items list = triggers({"plain", "detailed"});
    list[1].form = plugin_api::overlay_with_details;
    // The byte 0x1f parts the detail lines. A hex escape takes in as many hex digits as follow, so
    // the second line must not start with a digit or a letter from a to f.
    list[1].details = "first\x1fsecond";
    EXPECT_EQ(show(list, 0, 0), 0);
    ASSERT_TRUE(panel->parent());
    EXPECT_FALSE(panel->list()->source()->single_label_rows());
    // A panel still showing would refuse the next one, so the first is hidden before the plain
    // list is opened.
    window->pane(0)->hide_overlay();
    EXPECT_EQ(show(triggers({"a", "b"}), 0, 0), 0);
    ASSERT_TRUE(panel->parent());
    EXPECT_TRUE(panel->list()->source()->single_label_rows());
}

// The texts a row shows, in the order of its controls, each as
// "classes: text"; a badge with its tool tip, HTML lines as "html".
void row_texts(control* c, strings* out) {
    // Walks depth first, a control before its children. The first cast that fits decides the
    // format, and a control of another kind adds no text of its own.
    for (control* child = c->first_child(); child; child = child->next_sibling()) {
        std::string const classes = child->theme_classes().to_string();
        if (auto* label = dynamic_cast<filter_label_control*>(child)) {
            out->push_back(classes + ": " + label->text());
        } else if (auto* faux = dynamic_cast<faux_filter_label_control*>(child)) {
            out->push_back(classes + ": " + faux->text());
        } else if (dynamic_cast<html_faux_filter_label_control*>(child)) {
            out->push_back(classes + ": html");
        } else if (auto* plain = dynamic_cast<label_control*>(child)) {
            out->push_back(classes + ": " + plain->text() + " tip " + plain->tool_tip());
        }
        // Done for controls of other kinds too, so labels nested inside plain containers are
        // found.
        row_texts(child, out);
    }
}

// The three items cover a bare trigger, a badge chosen by kind_id alone, and a badge whose letter
// and description the plug-in gives. Both detail labels are present in each row, empty where an
// item has no details.
TEST_F(window_panel_requests_threads, rows_show_annotations_details_and_kind_badges) {
    items list = triggers({"plain", "full", "described"});
    list[1].form = plugin_api::overlay_full;
    list[1].details = "line one\x1fline two";
    list[1].annotation = "note";
    // No letter or description is set here, so the badge's "f" and its tip "Function" come from
    // this number.
    list[1].kind_id = 3;
    list[2].form = plugin_api::overlay_full;
    list[2].kind_letter = U'\u03bb';
    list[2].kind_description = "Lambda";
    EXPECT_EQ(show(list, 0, 0), 0);
    ASSERT_TRUE(panel->parent());
    filter_source* source = panel->list()->source();
    char const detail[] = "quick_panel_path_label quick_panel_detail_label: ";
    // Indexed by entry, in the order of the items sent.
    std::vector<strings> const want = {
        // A row without extras still makes room for the badge column and the lines.
        {"kind_label:  tip ", "quick_panel_label: plain", detail, detail},
        // The full form's details are HTML.
        {"kind_label: f tip Function", "quick_panel_label: full", "quick_panel_path_label quick_panel_label hint: note",
         std::string(detail) + "html", std::string(detail) + "html"},
        {"kind_label: \u03bb tip Lambda", "quick_panel_label: described", detail, detail},
    };
    ASSERT_EQ(source->row_count(), 3);
    for (int row = 0; row < 3; ++row) {
        SP<control> made = source->create_row_control(row);
        ASSERT_NE(made, nullptr);
        strings texts;
        row_texts(made.get(), &texts);
        // Rows may stand in another order than the items, so the row is turned into its entry
        // before the expected texts are looked up.
        EXPECT_EQ(texts, want[size_t(source->entry_of_row(row))]) << "row " << row;
    }
}

TEST_F(window_panel_requests_threads, the_input_panel_calls_back_and_a_second_request_cancels_the_first) {
    // The three ids are the done, change and cancel callbacks, in that order. Done and change are
    // both heard as event 67 and differ by the id in the argument; cancel is event 64.
    uint32_t const view = ask.answer<261>(id, std::string("Name:"), std::string("abé"), object_id(51), object_id(52),
                                          object_id(53));
    ASSERT_NE(view, 0u);
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(events(), strings{"67 52 abé"}) << "the initial text is a change";
    ask.runners.forget();
    uint32_t const again = ask.answer<261>(id, std::string("Other:"), std::string(""), object_id(61), object_id(0),
                                           object_id(63));
    EXPECT_EQ(again, view) << "the input field keeps its view id";
    // The earlier cancel is posted, its other callbacks let go at once.
    ASSERT_TRUE(wait_for_events(4));
    strings got = events();
    ASSERT_EQ(got.size(), 4u);
    // The old cancel is called first and let go after it. The two releases before it may come in
    // either order, so just those two are sorted.
    EXPECT_EQ(strings(got.begin() + 2, got.end()), (strings{"64 53", "47 53"}));
    std::sort(got.begin(), got.begin() + 2);
    EXPECT_EQ(strings(got.begin(), got.begin() + 2), (strings{"47 51", "47 52"}));
    ask.runners.forget();
    ::input_panel* input = window->input_panel();
    // The second request gave an empty initial text, so the field now holds exactly "typed". It
    // also gave no change callback, so the insertion itself is not heard.
    input->entry()->current_view()->buffer->insert(0, U"typed", true, true);
    drain();
    input->select();
    // The done callback hears the text; it and the cancel are let go, the
    // done one after it ran.
    ASSERT_TRUE(wait_for_events(3)) << testing::PrintToString(events());
    strings done = events();
    // Sorting puts the releases ahead of the call, so this compares which events came and not
    // their order.
    std::sort(done.begin(), done.end());
    EXPECT_EQ(done, (strings{"47 61", "47 63", "67 61 typed"}));
    // A window that is gone opens nothing and lets the callbacks go.
    ask.runners.forget();
    EXPECT_EQ(ask.answer<261>(uint32_t(424242), std::string("x"), std::string("y"), object_id(71), object_id(0),
                              object_id(0)),
              0u);
    // The other two ids are 0, so one release is all there is to wait for, and no cancel is
    // called.
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(events(), strings{"47 71"});
}

}  // namespace
