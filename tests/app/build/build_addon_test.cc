// The window's builds through its build add-on: which build runs (the only
// one, a remembered choice, the last one, the quick panel's prompt, a
// pinned system, none), the build commands' captions and states, saving
// before a build, and the build state in the window's session.

#include "app/build/build_addon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/build/build_window_fixture.h"
#include "tests/support/json_values.h"

namespace {

using strings = std::vector<std::string>;
using test_support::json;

using build_testing::c_build;
// Has neither a file pattern nor a selector, so it applies to a .c file as well. It is created in
// the middle of a test, to change the list of candidates.
constexpr char any_build[] = "Packages/User/Any.corvane-build";

class build_addon_threads : public build_testing::build_window_fixture {
protected:
    void SetUp() override {
        build_window_fixture::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses what the base didn't prepare.
        if (IsSkipped()) return;
        // For a .c file this one system gives two actions, the plain build with variant "" and
        // "Run". The Python system doesn't apply to such a file, and the third one is cut off JSON
        // that must not turn up as a choice.
        resources.touch(c_build, R"({"file_patterns": ["*.c"], "target": "a", "variants": [{"name": "Run"}]})");
        resources.touch("Packages/User/Py.corvane-build", R"({"selector": "source.python", "target": "a"})");
        resources.touch("Packages/User/Broken.corvane-build", R"({"target": )");
        // The prompt's quick panel, recorded as the plug-in command "c".
        plugins.renames["quick_panel"] = "c";
        // Comes before the status callback, which is set on this window's notification manager.
        make_build_window();
        notification_manager()->set_status_callback([this](std::string const& text) { statuses.push_back(text); });
    }
    // Clears the recorded events first, so ran() afterwards tells what this one command caused.
    // The status texts are not cleared; a test that compares them does that itself.
    bool run(char const* command, char const* args = "{}") {
        events.clear();
        return window->run_command(command, json(args), nullptr);
    }
    // The target commands that ran, without the hooks around them.
    strings ran() const {
        strings out;
        for (std::string const& e : events) {
            // rfind with position 0 can match at the start only, which makes it a test for the
            // prefix.
            if (e.rfind("run ", 0) == 0) out.push_back(e);
        }
        return out;
    }
    command* find(char const* name) { return window->find_command(name); }

    strings statuses;
};

TEST_F(build_addon_threads, the_only_action_runs_and_several_ask_through_the_quick_panel) {
    open_text("hello.c", "int main() {}\n");
    run("build", R"({"variant": "Run"})");
    EXPECT_EQ(ran(), strings{"run a {}"}) << "one system with that variant; a target means no kill_previous";

    // Without a variant both actions of the C system qualify, so the panel has to ask. Its entries
    // are "build" commands with the two choice flags set, which is how a pick comes back as
    // something to remember.
    run("build");
    ASSERT_EQ(ran().size(), 1u);
    value const expected = json(R"({"items": [
        {"caption": "C", "command": "build",
         "args": {"build_system": "Packages/User/C.corvane-build", "variant": "",
                  "choice_build_system": true, "choice_variant": true}},
        {"caption": "C - Run", "command": "build",
         "args": {"build_system": "Packages/User/C.corvane-build", "variant": "Run",
                  "choice_build_system": true, "choice_variant": true}}]})");
    EXPECT_EQ(ran()[0], window_test::with_args("run c", expected));

    // The chosen entry records the choice for that list and builds it.
    run("build", R"({"build_system": "Packages/User/C.corvane-build", "variant": "Run",
                    "choice_build_system": true, "choice_variant": true})");
    EXPECT_EQ(ran(), strings{"run a {}"});
    EXPECT_EQ(addon->manager().last, (build_action{c_build, "Run"}));
    run("build");
    EXPECT_EQ(ran(), strings{"run a {}"}) << "the remembered choice, no prompt";
    run("build", R"({"select": true})");
    EXPECT_EQ(ran().size(), 1u);
    EXPECT_EQ(ran()[0].rfind("run c ", 0), 0u) << "select always asks";

    // A new list that holds the last action builds with it.
    resources.touch(any_build, R"({"target": "b"})");
    run("build");
    EXPECT_EQ(ran(), strings{"run a {}"}) << "the last build action";
}

TEST_F(build_addon_threads, pinned_project_and_missing_systems) {
    open_text("hello.c", "int main() {}\n");
    // Positions 0 and 2 share the name "A" and only the later one has variant "V"; position 1
    // bears the path of a system file. All of them run "b" where the files run "a", so the event
    // tells which kind was built.
    addon->on_project_data(json(R"({"build_systems": [
        {"name": "A", "target": "b", "file_patterns": ["*.h"]},
        {"name": "Packages/User/C.corvane-build", "target": "b", "cancel": "off"},
        {"name": "A", "target": "b", "variants": [{"name": "V"}], "file_patterns": ["*.h"]}]})"));
    run("build", R"({"build_system": "Packages/User/C.corvane-build", "variant": ""})");
    EXPECT_EQ(ran(), strings{"run b {}"}) << "the project's system hides the file of its name";

    run("set_build_system", R"({"file": "Packages/User/Py.corvane-build"})");
    run("build");
    EXPECT_EQ(ran(), strings{"run a {}"}) << "pinned, though it does not apply to a .c file";
    EXPECT_TRUE(find("set_build_system")->is_checked(json(R"({"file": "Packages/User/Py.corvane-build"})")));
    EXPECT_FALSE(find("set_build_system")->is_checked(json("{}")));

    // A pin that names no system gives no build at all: there is no falling back to the systems
    // that fit the file, just the status text.
    run("set_build_system", R"({"file": "Packages/User/None.corvane-build"})");
    statuses.clear();
    run("build");
    EXPECT_TRUE(ran().empty());
    EXPECT_EQ(statuses, strings{"No Build System"});
    // Empty arguments take the pin away, and the entry without arguments is the checked one
    // exactly then: it was unchecked above while the Python system was pinned.
    run("set_build_system", "{}");
    EXPECT_TRUE(find("set_build_system")->is_checked(json("{}")));
    statuses.clear();
    run("build", R"({"variant": "Zzz"})");
    EXPECT_EQ(statuses, strings{"No Build System with variant Zzz"});

    // By position, repeated names included.
    command* set = find("set_build_system");
    // Three project systems make 0 to 2 the valid positions. Position 3 is past the end and gets
    // the general caption and no place in the menu.
    EXPECT_EQ(set->caption(json(R"({"index": 2})")), "A");
    EXPECT_EQ(set->caption(json(R"({"index": 3})")), "Set Build System");
    EXPECT_FALSE(set->is_visible(json(R"({"index": 3})")));
    // The pin stores the name and not the position, so choosing position 2 puts the check mark on
    // position 0, the first system of that name.
    run("set_build_system", R"({"index": 2})");
    EXPECT_EQ(addon->manager().pinned, "A");
    EXPECT_FALSE(set->is_checked(json(R"({"index": 2})"))) << "the first A is at 0";
    EXPECT_TRUE(set->is_checked(json(R"({"index": 0})")));
    // A position out of range leaves the earlier pin as it was.
    run("set_build_system", R"({"index": 9})");
    EXPECT_EQ(addon->manager().pinned, "A");
    // Both systems named "A" are considered for the pinned name; the first lacks "V", so the build
    // comes from the second.
    run("build", R"({"variant": "V"})");
    EXPECT_EQ(ran(), strings{"run b {}"}) << "the later A, which has the variant";
}

TEST_F(build_addon_threads, cancelling_follows_the_build_system_s_cancel_key) {
    open_text("hello.c", "int main() {}\n");
    struct row {
        char const* system;
        // Whether the system can be cancelled in principle. The "exec" row is true here and yet
        // expected to be disabled, since nothing is running.
        bool cancellable;
        char const* command;
        // The arguments the cancel command should be run with, as JSON, or null where the command
        // must be disabled and is not run.
        char const* ran;
    };
    for (row const& r : {
             row{R"({"file_patterns": ["*.c"], "cmd": ["x"]})", true, "exec", nullptr},
             row{R"({"file_patterns": ["*.c"], "target": "b"})", false, nullptr, nullptr},
             row{R"({"file_patterns": ["*.c"], "target": "b", "cancel": "a"})", true, "run a", "{}"},
             row{R"({"file_patterns": ["*.c"], "target": "b", "cancel": {"kill": true, "extra": 1}})", true,
                 "run b", R"({"extra": 1, "kill": true})"},
             row{R"({"file_patterns": ["*.c"], "target": "b", "cancel": "off"})", false, "off", nullptr},
         }) {
        // Overwrites the same resource in each round, so the window must see the new cancel key
        // without being made again. A string as the key names the command to run, while an object
        // holds arguments for the system's own target: "b" gets kill and extra.
        resources.touch(c_build, r.system);
        command* cancel = find("cancel_build");
        ASSERT_NE(cancel, nullptr);
        EXPECT_EQ(cancel->caption(json("{}")), "Cancel Build");
        bool const enabled = cancel->is_enabled(json("{}"));
        // "exec" with "kill" is enabled only while a build runs.
        EXPECT_EQ(enabled, r.cancellable && r.ran) << r.system;
        if (r.ran) {
            run("cancel_build");
            EXPECT_EQ(ran(), strings{window_test::with_args(r.command, json(r.ran))}) << r.system;
        }
    }
}

// The plug-in commands and "exec" as a recorder, in a window without the
// build add-on, whose manager is made here.
struct plugins_with_exec : window_test::recording_plugins {
    void create_window_commands(edit_window* w, std::vector<command*>* out) override {
        // The recorded plug-in commands come first and "exec" is added to them. The recorder is
        // given the events pointer as it is at this moment, so events must be set before a window
        // is created.
        recording_plugins::create_window_commands(w, out);
        out->push_back(new window_test::recording_command("exec", true, events));
    }
};

TEST_F(build_addon_threads, a_build_without_target_gets_kill_previous_unless_it_says) {
    // Declared before the window that is given its address, so it outlives that window.
    plugins_with_exec with_exec;
    with_exec.events = &events;
    SP<edit_window> plain = new_window_of(&list, &with_exec, addon_factory(&make_empty_addons), nullptr);
    build_system_manager manager(&resources, plain.get());
    struct row {
        char const* system;
        char const* args;
    };
    // In the first row $file is replaced from the variables passed below, "keyfiles" is left out
    // and kill_previous is added. The second row keeps its own false. The third names "exec" as
    // its target, which counts as having one: nothing is added, and the target key itself is not
    // passed on.
    for (row const& r : {
             row{R"({"cmd": ["cc", "$file"], "name": "C", "keyfiles": []})",
                 R"({"cmd": ["cc", "/p/a.c"], "kill_previous": true, "name": "C"})"},
             row{R"({"cmd": ["cc"], "kill_previous": false})", R"({"cmd": ["cc"], "kill_previous": false})"},
             row{R"({"cmd": ["cc"], "target": "exec"})", R"({"cmd": ["cc"]})"},
         }) {
        resources.touch(c_build, r.system);
        events.clear();
        manager.run_build_action(c_build, "", {{"file", "/p/a.c"}});
        EXPECT_EQ(ran(), strings{window_test::with_args("run exec", json(r.args))}) << r.system;
    }
}

TEST_F(build_addon_threads, save_all_on_build_saves_first_unless_toggled_off) {
    text_sheet* s = open_text("hello.c", "int main() {}\n");
    command* toggle = find("toggle_save_all_on_build");
    EXPECT_EQ(toggle->caption(json("{}")), "Toggle Save All On Build");
    EXPECT_TRUE(toggle->is_checked(json("{}")));
    // Saving is on at the start. The first round saves and then toggles it off; the second builds
    // with it off and toggles it on again, so after each round the expected state is the opposite
    // of saves.
    for (bool saves : {true, false}) {
        std::string const text = saves ? "int saved;\n" : "int unsaved;\n";
        s->buffer()->begin_edit("insert");
        s->buffer()->insert(0, convert_utf8_to_utf32(text), true, false);
        s->buffer()->end_edit(s->view().get(), false, false);
        std::string const before = read_back("hello.c");
        run("build", R"({"variant": "Run"})");
        drain();
        EXPECT_EQ(ran(), strings{"run a {}"});
        // Looks at the file on disk. In the second round the buffer starts with "int unsaved;"
        // while the file still starts with the first round's "int saved;".
        EXPECT_EQ(read_back("hello.c").rfind(text, 0) == 0, saves) << before;
        run("toggle_save_all_on_build");
        EXPECT_EQ(toggle->is_checked(json("{}")), !saves ? true : false);
    }
}

TEST_F(build_addon_threads, the_session_keeps_the_last_action_the_choices_the_pin_and_saving) {
    open_text("hello.c", "int main() {}\n");
    // A single choice flag is enough to record a choice, which gives the one entry expected below.
    run("build", R"({"build_system": "Packages/User/C.corvane-build", "variant": "Run", "choice_variant": true})");
    run("set_build_system", R"({"file": "Packages/User/C.corvane-build"})");
    run("toggle_save_all_on_build");
    value_map state;
    window->save_session(&state, 0);
    build_system_manager const& before = addon->manager();
    ASSERT_EQ(before.choices.size(), 1u);

    // A second window that has built nothing, so what its add-on holds after loading can only come
    // from the session.
    SP<edit_window> again = new_build_window();
    value whole;
    whole.set_object() = state;
    again->load_session(whole);
    auto* restored = static_cast<build_addon*>(again->find_addon(addon_build));
    EXPECT_EQ(restored->manager().last, before.last);
    EXPECT_EQ(restored->manager().choices, before.choices);
    EXPECT_EQ(restored->manager().pinned, c_build);
    EXPECT_FALSE(restored->save_all_on_build);

    // A damaged list keeps the choices read before the damage.
    value_map damaged = state;
    value_array& list = damaged["build_system_choices"].as_array();
    // The list becomes the recorded choice, the number 3 and the choice again. Loading must
    // neither fail as a whole nor lose the first entry because of the second.
    list.push_back(value::make_int(3));
    list.push_back(list[0]);
    restored->load_state(value(damaged));
    EXPECT_EQ(restored->manager().choices, before.choices);
    again->sheet_list()->clear();
}

TEST_F(build_addon_threads, the_palette_offers_each_relevant_action_then_cancel_and_new) {
    open_text("hello.c", "int main() {}\n");
    // The quotes in the file name must pass through the entry's arguments unchanged. The system's
    // "name" replaces the file name in the caption, and without a pattern or selector it is
    // offered for the .c file.
    resources.touch("Packages/User/Say \"hi\".corvane-build", R"({"name": "Greeter"})");
    std::vector<value> entries;
    addon->palette_commands(&entries);
    strings captions;
    for (value const& e : entries) captions.push_back(e.as_object().find("caption")->second.as_string());
    EXPECT_EQ(captions, (strings{"Build With: C", "Build With: C - Run", "Build With: Greeter", "Build: Cancel",
                                 "Build: New Build System"}));
    // Entry 2 is the Greeter, after the two actions of C.
    value const* args = nullptr;
    ASSERT_TRUE(entries[2].find_member("args", &args));
    value const* system = nullptr;
    ASSERT_TRUE(args->find_member("build_system", &system));
    EXPECT_EQ(system->as_string(), "Packages/User/Say \"hi\".corvane-build");
}

}  // namespace
