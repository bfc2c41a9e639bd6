// The application's menu delegate over a small control tree in a fake
// window: which command runs (the focused control's, then its ancestors',
// then the application's), the "event" argument a menu adds, and the item
// states (caption, enabled, visible, checked, key equivalent) by a table.

#include "app/startup/app_menu_delegate.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/command_string.h"
#include "core/init_core.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "platform/interfaces/key_codes.h"
#include "platform/px_init.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/commands/command.h"
#include "ui/control/control.h"
#include "ui/control/messages.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/toolkit/fake_window.h"

namespace {

using strings = std::vector<std::string>;

// The defaults let a row name just a command and its enabled state. An empty caption means that
// the command offers none.
struct command_spec {
    char const* name;
    bool enabled;
    bool visible = true;
    bool checked = false;
    char const* caption = "";
};

// Answers the state queries from its spec, whatever the arguments are, and records a run as one
// line: owner, name, the arguments as JSON, then " context" if a context was passed. A run of the
// child's "both" without arguments thus reads "child both null context". The list of runs is
// borrowed and must outlive the command.
class spec_command : public command {
public:
    spec_command(command_spec spec, std::string owner, strings* runs) : spec(spec), owner(std::move(owner)), runs(runs) {}
    char const* name() const override { return spec.name; }
    bool is_enabled(value const&, value_map const*) override { return spec.enabled; }
    bool is_visible(value const&, value_map const*) override { return spec.visible; }
    bool is_checked(value const&) override { return spec.checked; }
    std::string caption(value const&, value_map const*) override { return spec.caption; }
    void run(value const& args, value_map const* context) override {
        string_buffer json;
        write_value(args, &json);
        runs->push_back(owner + " " + spec.name + " " + json.str() + (context ? " context" : ""));
    }

private:
    command_spec spec;
    std::string owner;
    strings* runs;
};

// Knows its commands, adds "<name>_var" to the context and answers the
// "panel" context with its `panel` field.
class spec_control : public control {
public:
    spec_control(std::string name, std::vector<command_spec> specs, strings* runs)
        : name(std::move(name)), specs(std::move(specs)), runs(runs) {}
    // Builds new commands from `specs` as they stand at the time of the call, which is why a test
    // can replace the list on an existing control. The control's name goes along as the owner, so
    // a recorded run tells whose command it was.
    void create_commands(std::vector<command*>* out) override {
        for (command_spec const& s : specs) out->push_back(new spec_command(s, name, runs));
    }
    void add_command_context(value_map* context) override { (*context)[substring(name + "_var")] = value(name); }
    // The "panel" key is settled here without falling through to the base: it holds only while the
    // flag is set and the operand is the string "output". The query's operator is not looked at.
    // Other keys go to the base class.
    bool query_context(context_query const& query) override {
        if (query.key == substring("panel")) return panel && query.operand == value(std::string("output"));
        return control::query_context(query);
    }
    bool accepts_focus() override { return true; }

    std::string name;
    std::vector<command_spec> specs;
    strings* runs;
    bool panel = false;
};

// Builds a root with one focused child, both in a fake window. The names overlap on purpose:
// "both" is enabled in the two controls, "child_off" is disabled in the child but enabled in the
// root, and "root_only" needs a climb from the focus. Two application commands, one enabled and
// one disabled, stand behind them.
class menu_delegate_test : public ::testing::Test {
protected:
    menu_delegate_test() {
        init_core();
        root = new spec_control("root", {{"both", true}, {"root_only", true}, {"child_off", true}}, &runs);
        child = new spec_control("child", {{"both", true}, {"child_off", false}}, &runs);
        root->add_child(child.get());
        window.attach_root(root.get());
        child->focus(nullptr);
    }
    // The modifier state is set through a free function and outlives the fixture, so it is cleared
    // here; otherwise keys held in one test would show up in the next one's events.
    ~menu_delegate_test() override { px_set_modifier_state(0); }

    // Hands out pointers to the fixture's own members, so the delegate must not delete them. An
    // unknown name gives null.
    command* application_command(substring name) {
        if (name == substring("app_cmd")) return &app_cmd;
        if (name == substring("app_off")) return &app_off;
        return nullptr;
    }

    // The members used here are declared further down and do not exist yet. That works because the
    // lambda only captures `this` and the table is passed by address; neither may be used before
    // the fixture is fully built.
    app_menu_delegate delegate{[this](substring name) { return application_command(name); }, &shared_bindings};
    strings runs;
    spec_command app_cmd{{"app_cmd", true}, "app", &runs};
    spec_command app_off{{"app_off", false}, "app", &runs};
    key_binding_table shared_bindings;
    SP<spec_control> root;
    SP<spec_control> child;
    // Declared last so that it is destroyed first, while the controls attached to it are still
    // held by `root` and `child`.
    fake_window window;
};

// A disabled command does not end the search: "child_off" passes over the child's and runs the
// root's. "app_off" is found but disabled and "unknown" is not found, and both end with nothing
// run.
TEST_F(menu_delegate_test, the_focused_control_runs_first_then_its_ancestors_then_the_application) {
    struct run_case {
        char const* text;
        char const* ran;  // empty: nothing ran
    };
    for (run_case c : {run_case{"both", "child both null context"}, run_case{"child_off", "root child_off null context"},
                       run_case{"root_only {\"a\":1}", "root root_only {\"a\": 1} context"},
                       run_case{"app_cmd", "app app_cmd null context"}, run_case{"app_off", ""},
                       run_case{"unknown", ""}}) {
        runs.clear();
        // The last two arguments say whether to keep the context and whether to add the event. The
        // arguments are parsed and written out again, so {"a":1} comes back as {"a": 1} with a
        // space.
        delegate.run_in(substring(c.text), &window, nullptr, true, false);
        // Comparing the whole list also catches a command that runs twice.
        EXPECT_EQ(runs, *c.ran ? strings{c.ran} : strings{}) << c.text;
    }
    // Without a kept context the commands get none.
    runs.clear();
    delegate.run_in(substring("both"), &window, nullptr, false, false);
    EXPECT_EQ(runs, strings{"child both null"});
    // The kept context is the focus chain's, root first.
    EXPECT_EQ(delegate.last_context().size(), 2u);
}

// Holding ctrl also reports "primary". An "event" object already in the arguments is merged, not
// replaced: its "x" stays and "modifier_keys" joins it.
TEST_F(menu_delegate_test, a_menu_adds_the_event_with_the_held_modifiers_and_the_command_line_does_not) {
    px_set_modifier_state(key_modifier::shift | key_modifier::ctrl);
    std::string const event = R"("event":{"modifier_keys":{"ctrl":true,"primary":true,"shift":true}})";
    struct event_case {
        char const* text;
        bool add_event;
        std::string ran;
    };
    for (event_case const& c : {
             event_case{"both", false, "child both null context"},
             event_case{"both", true, "child both {" + event + "} context"},
             // Arguments that are not an object are replaced.
             event_case{"both [1,2]", true, "child both {" + event + "} context"},
             event_case{"both {\"a\":1}", true, "child both {\"a\":1," + event + "} context"},
             event_case{"both {\"event\":{\"x\":3}}", true,
                        R"(child both {"event":{"modifier_keys":{"ctrl":true,"primary":true,"shift":true},"x":3}} context)"},
         }) {
        runs.clear();
        delegate.run_in(substring(c.text), &window, nullptr, true, c.add_event);
        // This has to stop the test on failure, since the lines below index the first run.
        ASSERT_EQ(runs.size(), 1u) << c.text;
        // Members in any order: compare as values.
        std::string const args_ran = runs[0].substr(11, runs[0].size() - 11 - 8);
        // Cuts off "child both " (11 characters) in front and " context" (8) behind, which leaves
        // the JSON alone. A case with another owner or command name would need other numbers.
        std::string const args_expected = c.ran.substr(11, c.ran.size() - 11 - 8);
        EXPECT_EQ(test_support::json(args_ran.c_str()), test_support::json(args_expected.c_str())) << c.text;
    }
}

// The run and the state query log the failure once each, hence two lines. With no name to build a
// caption from, the item shows its raw text.
TEST_F(menu_delegate_test, an_unparsable_command_is_logged_and_shown_disabled_and_hidden) {
    test_support::log_lines log;
    delegate.run_in(substring("both {bad"), &window, nullptr, true, true);
    EXPECT_TRUE(runs.empty());
    px_menu_item_state state;
    string_buffer scratch;
    delegate.state_in(substring("both {bad"), &window, nullptr, &state, &scratch);
    EXPECT_EQ(log.containing("Unable to parse command: both {bad").size(), 2u);
    EXPECT_FALSE(state.enabled);
    EXPECT_FALSE(state.visible);
    EXPECT_EQ(state.caption.str(), "both {bad");
}

// `caption_in` is the caption the menu item brings along and `caption` the one it has after the
// query. `child_commands` replace the child's commands, while the root's stay those of the
// fixture.
struct state_case {
    char const* name;
    std::vector<command_spec> child_commands;
    char const* text;
    char const* caption_in;
    char const* caption;
    bool enabled;
    bool visible;
    bool checked;
};

class menu_item_states : public menu_delegate_test, public ::testing::WithParamInterface<state_case> {};

TEST_P(menu_item_states, follow_the_command_that_would_run) {
    state_case const& c = GetParam();
    child->specs = c.child_commands;
    px_menu_item_state state;
    // The caption is both input and output: a non-empty one is kept, with its variables filled in,
    // and an empty one is taken from the command.
    state.caption = substring(c.caption_in);
    string_buffer scratch;
    delegate.state_in(substring(c.text), &window, nullptr, &state, &scratch);
    EXPECT_EQ(state.caption.str(), c.caption);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.visible, c.visible);
    EXPECT_EQ(state.checked, c.checked);
}

// An unknown command stays visible but disabled, captioned by its name, unless its arguments hold
// an index, which hides it. The whole state comes from one candidate: where the disabled child
// gives way to the root, the caption is the root's empty one, not "Child". Hidden and disabled are
// independent, as "hidden_command" stays enabled.
INSTANTIATE_TEST_SUITE_P(
    cases, menu_item_states,
    ::testing::Values(
        state_case{"unknown_named_from_its_name", {}, "open_recent_file", "", "Open Recent File", false, true, false},
        state_case{"unknown_keeps_its_caption", {}, "open_recent_file", "Mine", "Mine", false, true, false},
        state_case{"unknown_with_index_hidden", {}, "open_recent_file {\"index\":3}", "", "Open Recent File", false,
                   false, false},
        state_case{"command_caption_when_empty", {{"both", true, true, true, "From Command"}}, "both", "",
                   "From Command", true, true, true},
        state_case{"own_caption_kept", {{"both", true, true, false, "From Command"}}, "both", "Mine", "Mine", true,
                   true, false},
        state_case{"variables_from_the_context", {{"both", true}}, "both", "In ${child_var} of ${root_var}",
                   "In child of root", true, true, false},
        // The disabled focused command gives way to its enabled ancestor's.
        state_case{"first_enabled_candidate", {{"both", false, false, false, "Child"}}, "both", "", "", true, true,
                   false},
        // None enabled: the first, disabled.
        state_case{"none_enabled_first_candidate", {{"app_off", false, true, true, "Child Off"}}, "app_off", "",
                   "Child Off", false, true, true},
        state_case{"hidden_command", {{"both", true, false, false, "X"}}, "both", "", "X", true, false, false},
        state_case{"application_command", {}, "app_cmd", "", "", true, true, false}),
    [](auto const& info) { return std::string(info.param.name); });

TEST_F(menu_delegate_test, the_key_equivalent_is_the_binding_without_the_event_shown_where_its_panel_holds) {
    // As the keymaps store them.
    key_binding plain{{{'k', key_modifier::ctrl, 0}}, format_command_string("both", test_support::json(R"({"a":1})")), {}};
    // A sequence of two chords, ctrl+p and then q, so the item has to receive both in order.
    key_binding paneled{{{'p', key_modifier::ctrl, 0}, {'q', 0, 0}}, "root_only", {}};
    paneled.contexts.push_back({"panel", context_equal, value(std::string("output")), false});
    shared_bindings.add(plain);
    shared_bindings.add(paneled);
    // Prints a binding as key code and modifiers per chord, so 'k' with ctrl starts with "107/".
    // No matching binding gives an empty string.
    auto chord_of = [&](char const* text) {
        px_menu_item_state state;
        string_buffer scratch;
        delegate.state_in(substring(text), &window, nullptr, &state, &scratch);
        std::ostringstream out;
        for (key_chord const& k : state.key_bindings) out << k.key << "/" << k.modifiers << " ";
        return out.str();
    };
    std::string const ctrl = std::to_string(key_modifier::ctrl);
    EXPECT_EQ(chord_of("both {\"a\":1,\"event\":{\"x\":1}}"), "107/" + ctrl + " ");
    // The arguments must match the bound ones by value, so another "a" finds nothing.
    EXPECT_EQ(chord_of("both {\"a\":2}"), "");
    EXPECT_EQ(chord_of("root_only"), "");
    child->panel = true;
    EXPECT_EQ(chord_of("root_only"), "112/" + ctrl + " 113/0 ");
    // Once the event is taken out, an empty object is left, and it matches a binding stored
    // without arguments.
    EXPECT_EQ(chord_of("root_only {\"event\":{}}"), "112/" + ctrl + " 113/0 ");
    // A window's own table replaces the shared one.
    key_binding_table own;
    window.keys = &own;
    // The window's table is empty and the shared binding no longer shows, so the two tables are
    // not merged.
    EXPECT_EQ(chord_of("root_only"), "");
}

}  // namespace
