// A pane's overlays: shown in front of its sheets and given the focus,
// shown again or replaced, hidden by command with their own "cancel", the
// focus going back to the active sheet, the key-binding contexts, and the
// wheel stopping at the overlay.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/panes/overlay_control.h"
#include "app/window/panes/pane_container_control.h"
#include "app/window/sheets/sheet_list_group.h"
#include "platform/interfaces/input_event.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/commands/command.h"
#include "ui/control/messages.h"

namespace {

using strings = std::vector<std::string>;

// Writes into the same list as the overlay that creates it, so a test can check where the cancel
// falls between show and hide. The list is only pointed to and must outlive the command.
class logged_cancel : public command {
public:
    explicit logged_cancel(strings* log) : log(log) {}
    char const* name() const override { return "cancel"; }
    using command::run;
    // Declaring this overload alone would hide the base class's other run functions, which is why
    // the using declaration stands beside it.
    void run(value const&) override { log->push_back("cancel"); }
    strings* log;
};

// Writes down what its pane asks and takes the focus when shown.
class fake_overlay : public overlay_control {
public:
    // Both pointers are kept as given: the name has to be a string that outlives the overlay, such
    // as a literal, and the log belongs to the fixture.
    fake_overlay(char const* name, strings* log) : name_(name), log(log) {}
    char const* name() const override { return name_; }
    bool accepts_focus() override { return true; }
    // Logs first and then takes the focus itself. The tests that show an overlay twice rely on
    // this, since the second call must find it focused.
    void show(sheet*, value const&) override {
        log->push_back(std::string("show ") + name_);
        focus(nullptr);
    }
    // The answer decides what the pane does next: false lets it close the overlay, true leaves it
    // open.
    bool show_again(value const&) override {
        log->push_back(std::string("again ") + name_);
        return keep_when_shown_again;
    }
    void hide() override { log->push_back(std::string("hide ") + name_); }
    // The offered width and height are ignored, so layout gets the same answer whatever the size
    // of the pane.
    size_constraints_answer size_constraints(double, double) override { return {{0, 0}, {300, 200}, {300, 200}}; }
    void create_commands(std::vector<command*>* out) override { out->push_back(new logged_cancel(log)); }

    bool keep_when_shown_again = false;

private:
    char const* name_;
    strings* log;
};

class pane_overlays_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        if (IsSkipped()) return;
        // The focus chain ends at an active native window.
        native.attach_root(window.get());
        pane = window->pane(0);
        ASSERT_NE(pane, nullptr);
        // The pane needs an active sheet, because that is where the focus must land once an
        // overlay is hidden.
        text = SP<sheets_test::fake_sheet>(new sheets_test::fake_sheet("a", "/d/a"));
        window->sheet_list()->insert_sheet(text, 0, true, -1);
        drain();
        palette = SP<fake_overlay>(new fake_overlay("palette", &log));
        goto_panel = SP<fake_overlay>(new fake_overlay("goto", &log));
        // Both overlays are registered but neither is shown, so every test starts with no overlay
        // up and an empty log.
        pane->register_overlay(palette);
        pane->register_overlay(goto_panel);
    }

    bool run(char const* name, char const* args) {
        return window->run_command(name, test_support::json(args), nullptr);
    }
    // Builds the query by hand and asks the pane directly, without a key binding. In the cases
    // below, op 0 asks whether the key equals the operand.
    bool context(char const* key, int op, value operand) {
        context_query query;
        query.key = substring(key);
        query.op = op;
        query.operand = std::move(operand);
        return pane->query_context(query);
    }

    fake_window native;
    pane_container_control* pane = nullptr;
    SP<sheets_test::fake_sheet> text;
    SP<fake_overlay> palette;
    SP<fake_overlay> goto_panel;
    strings log;
};

TEST_F(pane_overlays_threads, show_overlay_puts_it_in_front_with_the_focus_and_the_contexts_follow) {
    EXPECT_FALSE(pane->overlay_shown());
    // With none shown, a name no overlay has counts as the shown one.
    EXPECT_TRUE(context("overlay_name", 0, value("nowhere")));
    EXPECT_FALSE(context("overlay_name", 0, value("palette")));
    EXPECT_FALSE(context("overlay_visible", 0, value::make_bool(true)));

    // Whether the command is enabled depends on its arguments: the name must belong to a
    // registered overlay. Asking shows nothing, as the log checked below holds only the later
    // show.
    ASSERT_TRUE(pane->find_command("show_overlay")->is_enabled(test_support::json(R"({"overlay": "palette"})"),
                                                               nullptr));
    EXPECT_FALSE(pane->find_command("show_overlay")->is_enabled(test_support::json(R"({"overlay": "nowhere"})"),
                                                                nullptr));
    pane->show_overlay("palette", value());
    EXPECT_EQ(log, strings{"show palette"});
    EXPECT_EQ(pane->shown_overlay(), palette.get());
    EXPECT_EQ(palette->parent(), pane);
    EXPECT_TRUE(pane->overlay_has_focus());

    // With the palette shown, op 1 turns the answer round for overlay_visible, but overlay_name
    // answers false for "goto" under op 0 and op 1 alike. "nowhere", which matched while no
    // overlay was up, no longer does.
    struct context_case {
        char const* key;
        int op;
        value operand;
        bool answer;
    } const cases[] = {
        {"overlay_visible", 0, value::make_bool(true), true},   {"overlay_visible", 1, value::make_bool(true), false},
        {"overlay_visible", 0, value::make_bool(false), false}, {"overlay_has_focus", 0, value::make_bool(true), true},
        {"overlay_name", 0, value("palette"), true},            {"overlay_name", 0, value("goto"), false},
        {"overlay_name", 0, value("nowhere"), false},           {"overlay_name", 1, value("goto"), false},
    };
    for (context_case const& c : cases) EXPECT_EQ(context(c.key, c.op, c.operand), c.answer) << c.key << " " << c.op;
}

TEST_F(pane_overlays_threads, shown_again_with_the_focus_it_closes_unless_it_keeps_itself) {
    pane->show_overlay("palette", value());
    pane->show_overlay("palette", value());
    // The second call asks the focused overlay through show_again, gets false and hides it. There
    // is no second "show", so the same command works as a toggle.
    EXPECT_EQ(log, (strings{"show palette", "again palette", "hide palette"}));
    EXPECT_FALSE(pane->overlay_shown());
    EXPECT_EQ(palette->parent(), nullptr);

    // The palette is closed at this point, so the first call below is a fresh show and only the
    // second reaches show_again, which now answers true.
    log.clear();
    palette->keep_when_shown_again = true;
    pane->show_overlay("palette", value());
    pane->show_overlay("palette", value());
    EXPECT_EQ(log, (strings{"show palette", "again palette"}));
    EXPECT_TRUE(pane->overlay_shown());
}

TEST_F(pane_overlays_threads, another_overlay_replaces_the_shown_one_and_takes_the_focus) {
    pane->show_overlay("palette", value());
    pane->show_overlay("goto", value());
    // The old overlay is hidden before the new one is shown. Replacing logs no "cancel", unlike
    // hide_overlay, and no "again", since the name asked for is a different one.
    EXPECT_EQ(log, (strings{"show palette", "hide palette", "show goto"}));
    EXPECT_EQ(pane->shown_overlay(), goto_panel.get());
    EXPECT_EQ(palette->parent(), nullptr);
    EXPECT_TRUE(goto_panel->is_in_focus_chain());
}

TEST_F(pane_overlays_threads, hide_overlay_runs_the_overlays_cancel_and_gives_the_sheet_the_focus) {
    // With no overlay up there is nothing to hide, so the command is disabled until one is shown.
    EXPECT_FALSE(pane->find_command("hide_overlay")->is_enabled(value(), nullptr));
    pane->show_overlay("palette", value());
    command* hide = pane->find_command("hide_overlay");
    ASSERT_TRUE(hide->is_enabled(value(), nullptr));
    hide->run(value(), nullptr);
    // The overlay's own cancel command runs while it is still up, and the pane hides it
    // afterwards, so a cancel can still act on an open overlay.
    EXPECT_EQ(log, (strings{"show palette", "cancel", "hide palette"}));
    EXPECT_FALSE(pane->overlay_shown());
    EXPECT_TRUE(text->container_control()->is_in_focus_chain());
}

TEST_F(pane_overlays_threads, the_wheel_stops_at_the_overlay_and_a_replaced_registration_is_unhosted) {
    input_event wheel;
    wheel.kind = input_event_kind::scroll;
    // The event goes straight to the overlay, which isn't shown yet. True means it counts as
    // handled and goes no further.
    EXPECT_TRUE(palette->on_input(wheel));
    EXPECT_EQ(palette->host, pane);
    pane->show_overlay("palette", value());
    // Has the same name as the palette that is shown. Registering it takes the old one's place:
    // the old overlay loses its host and is closed, and the name now finds the new one, which is
    // not shown in its stead.
    SP<fake_overlay> newer(new fake_overlay("palette", &log));
    pane->register_overlay(newer);
    EXPECT_EQ(palette->host, nullptr);
    EXPECT_FALSE(pane->overlay_shown());
    EXPECT_EQ(pane->find_overlay("palette"), newer.get());
}

}  // namespace
