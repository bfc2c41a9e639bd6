// The add-on factory over a real editor window: the four kinds in their
// fixed order whatever is registered, each registered maker given the
// factory's parts and, for goto anything, the window's own find add-on, and
// the window reaching its add-ons through the slots it calls.

#include "app/addons/corvane_text_addon_factory.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/window/window_fixture.h"

namespace {

std::vector<std::string>* heard = nullptr;
addon_parts const* parts_seen = nullptr;
app_addon* find_seen = nullptr;

// Writes down each slot the window calls, under its kind's name.
class recording_addon final : public app_addon {
public:
    recording_addon(int order, char const* name) : app_addon(order), name(name) {}
    void add_commands(std::vector<command*>*) override { heard->push_back(name + " add_commands"); }
    void on_sheet_activated(sheet*) override { heard->push_back(name + " on_sheet_activated"); }
    void stop_background_work(bool wait) override {
        heard->push_back(name + " stop_background_work " + (wait ? "wait" : "pause"));
    }

    std::string const name;
};

SP<app_addon> make_find(addon_parts const& parts, app_window&, app_addon* find) {
    EXPECT_EQ(find, nullptr);
    parts_seen = &parts;
    return SP<app_addon>(new recording_addon(addon_find, "find"));
}
SP<app_addon> make_build(addon_parts const&, app_window&, app_addon*) {
    return SP<app_addon>(new recording_addon(addon_build, "build"));
}
SP<app_addon> make_goto(addon_parts const&, app_window&, app_addon* find) {
    find_seen = find;
    return SP<app_addon>(new recording_addon(addon_goto, "goto"));
}

class addon_factory_threads : public window_test::window_fixture {
protected:
    addon_factory_threads() : factory(&resources, text.get(), settings_files.get(), preferences) {
        heard = &calls;
        parts_seen = nullptr;
        find_seen = nullptr;
    }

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
    EXPECT_EQ(orders(window_with_addons()->addons()), fixed);
    factory.set_maker(addon_goto, &make_goto);
    factory.set_maker(addon_build, &make_build);
    SP<edit_window> w = window_with_addons();
    EXPECT_EQ(orders(w->addons()), fixed);
    // The registered kinds came from their makers; the others do nothing.
    EXPECT_NE(dynamic_cast<recording_addon*>(w->find_addon(addon_build)), nullptr);
    EXPECT_NE(dynamic_cast<recording_addon*>(w->find_addon(addon_goto)), nullptr);
    EXPECT_EQ(dynamic_cast<recording_addon*>(w->find_addon(addon_find)), nullptr);
    EXPECT_EQ(find_seen, w->find_addon(addon_find));
}

TEST_F(addon_factory_threads, makers_get_the_factorys_parts_and_goto_gets_this_windows_find) {
    factory.set_maker(addon_find, &make_find);
    factory.set_maker(addon_goto, &make_goto);
    SP<edit_window> first = window_with_addons();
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
    EXPECT_EQ(second->find_addon(17), nullptr);
}

TEST_F(addon_factory_threads, the_window_calls_each_addon_in_order) {
    factory.set_maker(addon_find, &make_find);
    factory.set_maker(addon_build, &make_build);
    factory.set_maker(addon_goto, &make_goto);
    SP<edit_window> w = window_with_addons();
    std::vector<command*> commands;
    w->create_commands(&commands);
    for (command* c : commands) delete c;
    w->stop_background_work(true);
    w->open_file(write("a.txt", "a\n"), -1, 0);
    w->stop_background_work(false);
    std::vector<std::string> const expected = {
        "find add_commands", "build add_commands", "goto add_commands",
        "find stop_background_work wait", "build stop_background_work wait", "goto stop_background_work wait",
        "find on_sheet_activated", "build on_sheet_activated", "goto on_sheet_activated",
        "find stop_background_work pause", "build stop_background_work pause", "goto stop_background_work pause"};
    EXPECT_EQ(calls, expected);
}

}  // namespace
