// The add-on factory over a real editor window: the four kinds in their
// fixed order whatever is registered, each registered maker given the
// factory's parts and, for goto anything, the window's own find add-on, and
// the window reaching its add-ons through the slots it calls.

#include "app/addons/corvane_text_addon_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/panels/dialog_panel_control.h"
#include "tests/app/window/window_fixture.h"

namespace {

// The makers are plain functions with no captures, so the add-ons they create reach the running
// test through this pointer. The fixture's constructor aims it at its own list before a window is
// made.
std::vector<std::string>* heard = nullptr;
// Written by make_find alone, so a test that registers no find maker leaves it null. It holds the
// address of the parts, not a copy, and is read after the maker has returned.
addon_parts const* parts_seen = nullptr;
// Keeps only the latest goto maker's argument: after two windows are made it belongs to the
// second.
app_addon* find_seen = nullptr;

// A bottom panel an add-on contributes.
class addon_panel final : public dialog_panel_control {
public:
    explicit addon_panel(std::string name) : name_(std::move(name)) {}
    substring name() const override { return name_; }
    substring type() const override { return "addon"; }
    void show(sheet*, value const&) override {}
    void on_hidden() override {}
    void on_sheet_activated(sheet*) override {}

private:
    std::string name_;
};

// Writes down each slot the window calls, under its kind's name. Its part
// of the window's state is the member "<name>_state".
class recording_addon final : public app_addon {
public:
    // The order number goes to the base and decides which kind this is; the name only labels the
    // recorded calls, panels and state.
    recording_addon(int order, char const* name) : app_addon(order), name(name) {}
    void add_commands(std::vector<command*>*) override { heard->push_back(name + " add_commands"); }
    void on_sheet_activated(sheet*) override { heard->push_back(name + " on_sheet_activated"); }
    void stop_background_work(bool wait) override {
        heard->push_back(name + " stop_background_work " + (wait ? "wait" : "pause"));
    }
    void create_panels(std::vector<named_control>* out) override {
        heard->push_back(name + " create_panels");
        // The panel's name is built from the add-on's, so looking up "build_panel" in the window
        // leads to the panel from the "build" add-on.
        out->push_back({name + "_panel", SP<control>(new addon_panel(name + "_panel"))});
    }
    void on_project_data(value const& data) override {
        std::string build;
        data.get_member("build", &build);
        heard->push_back(name + " on_project_data " + build);
    }
    // All add-ons write into the same object, so each needs a key of its own: "find" writes
    // "find_state" with the text "find kept", and the others do not overwrite it.
    void save_state(value* state) override {
        heard->push_back(name + " save_state");
        state->as_object()[name + "_state"] = value(name + " kept");
    }
    // Reads back the key that save_state wrote and records the text found, so a successful round
    // trip for "find" is heard as "find load_state find kept". A lost member would leave the end
    // of that line empty.
    void load_state(value const& state) override {
        std::string kept;
        state.get_member(substring(name + "_state"), &kept);
        heard->push_back(name + " load_state " + kept);
    }

    // Public so that a test can tell which maker produced the add-on it found.
    std::string const name;
};

SP<app_addon> make_find(addon_parts const& parts, app_window&, app_addon* find) {
    // There is no earlier find add-on to hand over while the find add-on itself is being made, so
    // the argument must be null.
    EXPECT_EQ(find, nullptr);
    parts_seen = &parts;
    return SP<app_addon>(new recording_addon(addon_find, "find"));
}
SP<app_addon> make_build(addon_parts const&, app_window&, app_addon*) {
    return SP<app_addon>(new recording_addon(addon_build, "build"));
}
// The third argument is what the goto kind depends on. It is noted here and compared later with
// the add-on the window reports.
SP<app_addon> make_goto(addon_parts const&, app_window&, app_addon* find) {
    find_seen = find;
    return SP<app_addon>(new recording_addon(addon_goto, "goto"));
}

class addon_factory_threads : public window_test::window_fixture {
protected:
    // The factory takes its parts from the base fixture, which is fully built before this
    // initializer runs. The statics are reset here because they would otherwise carry values over
    // from the previous test.
    addon_factory_threads() : factory(&resources, text.get(), settings_files.get(), preferences) {
        heard = &calls;
        parts_seen = nullptr;
        find_seen = nullptr;
    }

    // Makes a window whose add-ons come from the factory as it stands at that moment. Makers must
    // therefore be set before the call; a window made earlier keeps the add-ons it already has.
    SP<edit_window> window_with_addons() {
        window_services services;
        services.resources = &resources;
        services.settings_files = settings_files.get();
        services.text = text.get();
        services.file_system = &file_system;
        SP<edit_window> made(new edit_window(
            &list, 7, "", services, preferences,
            addon_factory([this](app_window& w) { return factory.create_addons(w); }), nullptr));
        made->set_frame({0, 0, 800, 600});
        // The fixture holds a reference too, so the window outlives a temporary result, as in
        // window_with_addons()->addons().
        others.push_back(made);
        return made;
    }

    corvane_text_addon_factory factory;
    std::vector<std::string> calls;
};

std::vector<int> orders(std::vector<SP<app_addon>> const& addons) {
    std::vector<int> result;
    for (SP<app_addon> const& a : addons) result.push_back(a->order());
    return result;
}

TEST_F(addon_factory_threads, four_kinds_in_fixed_order_whatever_is_registered) {
    std::vector<int> const fixed = {addon_find, addon_build, addon_index, addon_goto};
    // No maker is registered yet, and still four add-ons are present, one for each number.
    EXPECT_EQ(orders(window_with_addons()->addons()), fixed);
    // Goto is registered before build, against the fixed order, to show that registration order
    // has no effect on the list.
    factory.set_maker(addon_goto, &make_goto);
    factory.set_maker(addon_build, &make_build);
    SP<edit_window> w = window_with_addons();
    EXPECT_EQ(orders(w->addons()), fixed);
    // The registered kinds came from their makers; the others do nothing.
    EXPECT_NE(dynamic_cast<recording_addon*>(w->find_addon(addon_build)), nullptr);
    EXPECT_NE(dynamic_cast<recording_addon*>(w->find_addon(addon_goto)), nullptr);
    // The find add-on exists but was not made by a recording maker, so the cast gives null.
    EXPECT_EQ(dynamic_cast<recording_addon*>(w->find_addon(addon_find)), nullptr);
    // The goto maker is given the window's find add-on even when that one is only the do-nothing
    // kind, so it does not receive null here.
    EXPECT_EQ(find_seen, w->find_addon(addon_find));
}

TEST_F(addon_factory_threads, makers_get_the_factorys_parts_and_goto_gets_this_windows_find) {
    factory.set_maker(addon_find, &make_find);
    factory.set_maker(addon_goto, &make_goto);
    SP<edit_window> first = window_with_addons();
    // Making the second window runs both makers again and overwrites find_seen. Comparing it with
    // the second window's add-on, and then the two windows' find add-ons with each other, shows
    // that nothing is shared between them.
    SP<edit_window> second = window_with_addons();
    ASSERT_NE(parts_seen, nullptr);
    EXPECT_EQ(parts_seen->packages, &resources);
    EXPECT_EQ(parts_seen->text, text.get());
    EXPECT_EQ(parts_seen->settings_files, settings_files.get());
    EXPECT_EQ(parts_seen->preferences.get(), preferences.get());
    EXPECT_EQ(find_seen, second->find_addon(addon_find));
    EXPECT_NE(first->find_addon(addon_find), second->find_addon(addon_find));
    // A kind is found by its number, each window its own.
    EXPECT_EQ(static_cast<recording_addon*>(second->find_addon(addon_goto))->name, "goto");
    EXPECT_EQ(second->find_addon(addon_index)->order(), addon_index);
    // A number that matches no add-on gives null instead of a neighbouring kind.
    EXPECT_EQ(second->find_addon(17), nullptr);
}

TEST_F(addon_factory_threads, the_window_calls_each_addon_in_order) {
    factory.set_maker(addon_find, &make_find);
    factory.set_maker(addon_build, &make_build);
    factory.set_maker(addon_goto, &make_goto);
    SP<edit_window> w = window_with_addons();
    std::vector<command*> commands;
    // The window fills the list with raw pointers and the caller owns them, hence the deletes on
    // the next line.
    w->create_commands(&commands);
    for (command* c : commands) delete c;
    w->stop_background_work(true);
    w->open_file(write("a.txt", "a\n"), -1, 0);
    w->stop_background_work(false);
    // The calls are grouped by slot, not by add-on: every recorder hears one slot before the next
    // slot begins. The index kind has no maker here, so it leaves no line although it sits between
    // build and goto.
    std::vector<std::string> const expected = {
        "find add_commands", "build add_commands", "goto add_commands",
        "find stop_background_work wait", "build stop_background_work wait", "goto stop_background_work wait",
        "find on_sheet_activated", "build on_sheet_activated", "goto on_sheet_activated",
        "find stop_background_work pause", "build stop_background_work pause", "goto stop_background_work pause"};
    EXPECT_EQ(calls, expected);
}

TEST_F(addon_factory_threads, panels_project_data_and_state_reach_each_addon_in_order) {
    factory.set_maker(addon_find, &make_find);
    factory.set_maker(addon_build, &make_build);
    factory.set_maker(addon_goto, &make_goto);
    SP<edit_window> w = window_with_addons();
    // The panels are made on first use, once.
    dialog_panel_control* panel = w->find_panel("build_panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->type(), substring("addon"));
    // This second lookup must not add calls: the first one already asked all three add-ons for
    // their panels.
    EXPECT_NE(w->find_panel("goto_panel"), nullptr);
    std::vector<std::string> const made = {"find create_panels", "build create_panels", "goto create_panels"};
    EXPECT_EQ(calls, made);

    calls.clear();
    // The project's "build" member is "make", and each add-on reads it from the data it is handed,
    // giving lines such as "build on_project_data make".
    w->set_project_path(write("p.corvane-project", R"({"build": "make", "folders": []})"));
    std::vector<std::string> const project = {"find on_project_data make", "build on_project_data make",
                                              "goto on_project_data make"};
    EXPECT_EQ(calls, project);

    calls.clear();
    value_map state;
    // The list is not cleared between this and the restore below, so the final expectation covers
    // three saves followed by three loads.
    w->save_session(&state, 0);
    for (char const* name : {"find", "build", "goto"}) {
        auto const kept = state.find(substring(std::string(name) + "_state"));
        ASSERT_NE(kept, state.end()) << name;
        EXPECT_EQ(kept->second.as_string(), std::string(name) + " kept");
    }
    // A new window gets new add-ons, so the text they report can only have come through the saved
    // state.
    SP<edit_window> restored = window_with_addons();
    restored->load_session(value(state));
    std::vector<std::string> const saved_and_read = {"find save_state", "build save_state", "goto save_state",
                                                     "find load_state find kept", "build load_state build kept",
                                                     "goto load_state goto kept"};
    EXPECT_EQ(calls, saved_and_read);
}

}  // namespace
