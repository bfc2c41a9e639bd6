// The command palette's model over a focus chain of fake controls: which
// entries are offered, the command list it populates, running a command
// (the callback first, "command: " logging, the last text and caption), a
// two-step input command through fake input handlers, the key binding
// column and the shapes of its row controls.

#include "app/quick_panel/command_palette_data_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/quick_panel/command_palette_command_source.h"
#include "core/command_string.h"
#include "core/init_core.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "html/control/html_faux_filter_label_control.h"
#include "plugin/api_log.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "ui/bindings/key_binding_table.h"
#include "ui/bindings/parse_key_bindings.h"
#include "ui/commands/command.h"
#include "ui/control/control.h"
#include "ui/filter/faux_filter_label_control.h"
#include "ui/filter/filter_label_control.h"
#include "ui/filter/filter_line_control.h"
#include "ui/filter/filter_source.h"

namespace {

using lines = std::vector<std::string>;
using test_support::json;

// Writes the value as JSON with a space after each colon and comma, as in {"x": 1}, and an unset
// value as null. The expected log lines depend on this form.
std::string text_of(value const& v) {
    string_buffer out;
    write_value(v, &out);
    return out.str();
}

// A command whose visibility and enabling are fixed, or follow an argument
// "on" when `needs_on` is set; it logs its runs.
struct fake_command : command {
    // `where` tells same-named commands on different controls apart in the log, as in
    // "shadowed@root" against "shadowed@leaf".
    fake_command(std::string name, lines* log, std::string where, bool visible = true, bool enabled = true)
        : name_(std::move(name)), log(log), where(std::move(where)), visible(visible), enabled(enabled) {}
    char const* name() const override { return name_.c_str(); }
    bool is_visible(value const& args, value_map const*) override { return visible && allowed(args); }
    bool is_enabled(value const& args, value_map const*) override { return enabled && allowed(args); }
    // Logs for instance: run alpha@root {"x": 1} view="main". The view part appears only when the
    // context has that key, so the line also shows whether the context arrived.
    void run(value const& args, value_map const* context) override {
        std::string ran = "run " + name_ + "@" + where + " " + text_of(args);
        if (context && context->count("view")) ran += " view=" + text_of(context->at("view"));
        log->push_back(ran);
    }
    // With `needs_on`, only an object whose "on" is the boolean true passes; absent arguments, a
    // false or a value of another type are refused.
    bool allowed(value const& args) const {
        value const* on = nullptr;
        return !needs_on || (args.kind() == vkOBJECT && args.find_member("on", &on) && on->kind() == vkBOOL &&
                             on->as_bool());
    }
    std::string name_;
    lines* log;
    std::string where;
    bool visible, enabled;
    bool needs_on = false;
};

// One scripted input step: a list of items (or a text step when empty),
// then the answer to next_input.
struct step_script {
    std::string name;
    std::vector<std::string> items;  // empty: a text step
    // What the step answers once its value is chosen: no further input, a return to the step
    // before, or the following entry of the script.
    enum { none, back, another } next = none;
};

// One handler plays one entry of a script it does not own, and a further step is a new handler on
// the same script at the next index. The script therefore has to outlive the handlers.
struct scripted_handler : command_input_handler {
    scripted_handler(std::vector<step_script> const* steps, std::size_t at, lines* log)
        : steps(steps), at(at), log(log) {}
    step_script const& step() const { return (*steps)[at]; }
    // The arguments start as null when the command string has none, so they are turned into an
    // object first. Values written by earlier steps stay, which is how {"first": "two"} grows into
    // {"first": "two", "second": "typed"}.
    void write_argument(value* args, value const& chosen) override {
        if (args->kind() != vkOBJECT) args->set_object();
        args->as_object()[substring(step().name)] = chosen;
    }
    std::string name() override { return step().name; }
    // Returns true for a list step and false for a text step, decided by whether the script gave
    // any items.
    bool setup(value const& args, value_map const*, input_step* out, memory_arena* arena) override {
        log->push_back("setup " + step().name + " " + text_of(args));
        out->placeholder = step().name + "?";
        for (std::string const& item : step().items)
            out->items.push_back(make_filter_entry(substring(item), arena, true));
        return !step().items.empty();
    }
    // The log line comes before the answer, so a step that backs out is recorded too. `another`
    // needs a following entry in the script, because the next handler indexes it without a check.
    next_input_answer next_input(value const& args, value_map const*) override {
        log->push_back("next " + step().name + " " + text_of(args));
        if (step().next == step_script::back) return next_input_answer::back();
        if (step().next == step_script::none) return next_input_answer::none();
        return next_input_answer::step(std::make_unique<scripted_handler>(steps, at + 1, log));
    }
    // Puts the step's name, the arguments and the chosen value into the markup, so a test can see
    // that the chosen value was already written into the arguments.
    input_preview preview(value const& args, value_map const*, value const& chosen) override {
        return {"<b>" + step().name + " " + text_of(args) + " " + text_of(chosen) + "</b>", false};
    }
    // Refuses only the text "bad", whatever the chosen value is.
    bool validate(value const& chosen, substring text) override {
        log->push_back("validate " + step().name + " " + text_of(chosen) + " " + text.str());
        return text.str() != "bad";
    }
    void cancel() override { log->push_back("cancel " + step().name); }
    void confirm(value const& chosen, substring text) override {
        log->push_back("confirm " + step().name + " " + text_of(chosen) + " " + text.str());
    }
    std::string description(value const& chosen, substring text) override {
        return step().name + "=" + text_of(chosen) + "/" + text.str();
    }
    // at() throws for a row outside the items instead of reading past them.
    value row_value(int row) override { return value(step().items.at(row)); }
    value preset_value(value const& args, value_map const*) override {
        return value(step().name + " preset " + text_of(args));
    }
    std::vector<step_script> const* steps;
    std::size_t at;
    lines* log;
};

// One object serves both roles: it runs and logs like the other fakes, and it hands out the first
// handler of its script.
struct fake_input_command : fake_command, input_command {
    fake_input_command(std::string name, lines* log, std::string where, std::vector<step_script> steps,
                       std::string description)
        : fake_command(std::move(name), log, std::move(where)),
          steps(std::move(steps)),
          description(std::move(description)) {}
    std::string input_description() override { return description; }
    // The order of the checks matters: `backs_out` wins even when there are steps, and an empty
    // script means no input. The handler points into this object's `steps`, so the command must
    // stay alive while its handler is in use.
    next_input_answer create_input_handler(value const& args, value_map const*) override {
        log->push_back("create " + name_ + " " + text_of(args));
        if (backs_out) return next_input_answer::back();
        if (steps.empty()) return next_input_answer::none();
        return next_input_answer::step(std::make_unique<scripted_handler>(&steps, 0, log));
    }
    std::vector<step_script> steps;
    std::string description;
    // The first step is already the back marker.
    bool backs_out = false;
};

// A control of the focus chain that makes the commands it is given.
struct command_host : control {
    explicit command_host(std::function<void(std::vector<command*>*)> make) : make(std::move(make)) {}
    // Calls the function anew on each request, so the commands made follow the test's flags as
    // they are at that moment.
    void create_commands(std::vector<command*>* out) override { make(out); }
    std::function<void(std::vector<command*>*)> make;
};

// Stands in for a window that contributes an entry of its own. The strings are copied into the
// caller's arena, so they last as long as that arena does.
struct fake_window : command_palette_command_source {
    void palette_commands(std::vector<command_file_entry>* entries, memory_arena* arena) override {
        entries->push_back({dupstr(substring("Add-on: Beta"), arena), dupstr(substring("beta"), arena)});
    }
};

std::vector<command_file_entry> file_entries(std::vector<std::pair<std::string, std::string>> const& pairs,
                                             memory_arena* arena) {
    std::vector<command_file_entry> out;
    for (auto const& [caption, command_string] : pairs)
        out.push_back({dupstr(substring(caption), arena), dupstr(substring(command_string), arena)});
    return out;
}

// A two-control focus chain with its log, stores and bindings. The controls' functions capture
// this object, so it must stay at one address while they are in use.
struct palette_rig {
    // The root holds "alpha", "beta", "hidden" (not visible), "off" (not
    // enabled), "gated" (needs "on") and "shadowed" (disabled); the leaf
    // holds another "shadowed", enabled, "two_step", an input command, and
    // "backs_out", whose first step is the back marker.
    palette_rig() {
        root = new command_host([this](std::vector<command*>* out) {
            out->push_back(new fake_command("alpha", &log, "root"));
            out->push_back(new fake_command("beta", &log, "root"));
            out->push_back(new fake_command("hidden", &log, "root", false, true));
            out->push_back(new fake_command("off", &log, "root", true, false));
            auto* gated = new fake_command("gated", &log, "root");
            gated->needs_on = true;
            out->push_back(gated);
            // Enabled here and disabled on the leaf, so a search that starts at the leaf has to go
            // on to the root to find one that can run.
            out->push_back(new fake_command("shadowed", &log, "root", true, true));
            // The flag is read when the commands are made, not when the rig is built. A test that
            // flips it must also clear the root's commands to see the change.
            out->push_back(new fake_command("late_off", &log, "root", true, root_late_off_enabled));
        });
        leaf = new command_host([this](std::vector<command*>* out) {
            out->push_back(new fake_command("shadowed", &log, "leaf", true, false));
            // Copies the script at the moment the command is made, so a test that wants other
            // steps has to change `steps` before that.
            out->push_back(new fake_input_command("two_step", &log, "leaf", steps, "Pick Two"));
            // An input command with no steps and no description: it answers that it has nothing to
            // ask, and its chip falls back to the text.
            out->push_back(new fake_input_command("no_input", &log, "leaf", {}, ""));
            auto* backs_out = new fake_input_command("backs_out", &log, "leaf", steps, "Backs Out");
            backs_out->backs_out = true;
            out->push_back(backs_out);
        });
    }

    // The source receives pointers to the rig's entries, bindings and last text and caption, so
    // the rig must outlive it, and what the source stores can be read back from the rig. A second
    // call replaces `files`, which an earlier source would still point to.
    std::unique_ptr<command_palette_data_source> make(std::vector<std::pair<std::string, std::string>> const& pairs,
                                                      command_palette_command_source* window = nullptr) {
        files = file_entries(pairs, &files_arena);
        // This context value is what shows up as view="main" in the log of a run.
        value_map context{{"view", value("main")}};
        return std::make_unique<command_palette_data_source>(
            std::vector<SP<control>>{root, leaf}, context, &last_text, &last_caption, &bindings, &files, window,
            [this] { log.push_back("before run"); });
    }

    lines captions(command_palette_data_source const& source) {
        lines out;
        for (command_file_entry const& e : source.entries()) out.push_back(e.caption.str() + " = " + e.command.str());
        return out;
    }

    // Members are destroyed in reverse order, so the log and the script, declared before the
    // controls whose functions use them, outlive those controls.
    lines log;
    // The default script: a list step that leads to a text step, after which there is nothing more
    // to ask.
    std::vector<step_script> steps = {{"first", {"one", "two"}, step_script::another}, {"second", {}}};
    bool root_late_off_enabled = true;
    SP<control> root, leaf;
    memory_arena files_arena;
    std::vector<command_file_entry> files;
    key_binding_table bindings;
    std::string last_text, last_caption;
};

// Controls hash their command names.
struct command_palette : ::testing::Test {
    // Runs before the test body builds its rig, and so before the first control exists.
    void SetUp() override { init_core(); }
};

// An entry is offered when at least one control on the path has the command both visible and
// enabled for the entry's own arguments. Unknown names and arguments that do not parse drop the
// entry.
TEST_F(command_palette, offers_only_commands_visible_and_enabled_somewhere_on_the_path) {
    struct offer_case {
        char const* command_string;
        bool offered;
    } const cases[] = {
        {"alpha", true},
        {"hidden", false},
        {"off", false},
        {"missing", false},
        {"alpha {not json", false},
        {"gated", false},
        {R"(gated {"on":true})", true},
        {R"(gated {"on":false})", false},
        // Disabled on the leaf, enabled on the root: one of them is enough.
        {"shadowed", true},
        {"two_step", true},
    };
    for (offer_case const& c : cases) {
        // A new rig for each row, so commands made for one do not carry over to the next.
        palette_rig rig;
        auto source = rig.make({{"Caption", c.command_string}});
        EXPECT_EQ(source->entries().size(), c.offered ? 1u : 0u) << c.command_string;
        if (c.offered) {
            EXPECT_EQ(source->entries()[0].command.str(), c.command_string);
        }
    }
}

// The window's entry is sorted in with the rest and comes first here, "Add-on" being before
// "Alpha". Only the one added later keeps the end, although "Snippet" would sort before "Zed".
// "Gone" never appears, as its command is not visible.
TEST_F(command_palette, entries_are_sorted_by_caption_with_the_window_s_and_added_ones_last) {
    palette_rig rig;
    fake_window window;
    auto source = rig.make({{"b", "alpha"}, {"Zed", "alpha"}, {"Alpha", "alpha"}, {"Gone", "hidden"}}, &window);
    // Copied into the source's own arena, so the text lasts as long as the entry that refers to
    // it.
    substring const caption = dupstr(substring("Snippet: if"), source->arena());
    substring const command_string = dupstr(substring(R"(insert_snippet {"name":"if"})"), source->arena());
    source->add_entry(caption, command_string, substring("if,tab"));
    // Byte order: capitals before lower case.
    EXPECT_EQ(rig.captions(*source), (lines{"Add-on: Beta = beta", "Alpha = alpha", "Zed = alpha", "b = alpha",
                                            R"(Snippet: if = insert_snippet {"name":"if"})"}));
    // Index 4 is the added entry. Its column shows the text passed to add_entry, not a binding
    // from the table.
    EXPECT_EQ(source->key_binding_text(4), "if,tab");
}

// After sorting, the rows are Alpha 0, Beta 1 and Beta 2, so the caption "Beta" selects 2. An
// empty or unknown caption selects nothing, given as -1.
TEST_F(command_palette, the_command_list_restores_the_last_text_and_selects_the_last_caption) {
    struct selection_case {
        char const* last_caption;
        int selected;
    } const cases[] = {
        {"", -1},
        {"Beta", 2},  // the last of two equal captions
        {"Gamma", -1},
        {"Alpha", 0},
    };
    for (selection_case const& c : cases) {
        palette_rig rig;
        rig.last_text = "be";
        rig.last_caption = c.last_caption;
        auto source = rig.make({{"Beta", "beta"}, {"Alpha", "alpha"}, {"Beta", "alpha"}});
        input_step step;
        memory_arena arena;
        // An empty path asks for the command list itself; paths with values ask for the steps of a
        // command.
        EXPECT_EQ(source->populate({}, &step, &arena), multi_step_input_data_source::list_step);
        ASSERT_EQ(step.items.size(), 3u);
        EXPECT_EQ(std::string(step.items[0].text, step.items[0].text_length), "Alpha");
        EXPECT_EQ(step.selected_index, c.selected) << c.last_caption;
        EXPECT_EQ(step.initial_text, "be");
        // A row of the command list stands for its index. That integer becomes the first element
        // of the path in the later calls.
        EXPECT_EQ(source->row_value({}, 2), value::make_int(2));
    }
}

TEST_F(command_palette, cancelling_the_command_list_forgets_the_last_text_and_caption) {
    palette_rig rig;
    rig.last_text = "al";
    rig.last_caption = "Alpha";
    auto source = rig.make({{"Alpha", "alpha"}});
    // The source clears the rig's strings through the pointers it was given, so a cancelled
    // palette starts afresh next time.
    source->cancel({});
    EXPECT_EQ(rig.last_text, "");
    EXPECT_EQ(rig.last_caption, "");
}

TEST_F(command_palette, run_calls_back_first_then_runs_the_first_enabled_command_from_the_leaf) {
    palette_rig rig;
    auto source = rig.make({{"Shadowed", "shadowed"}, {"Alpha", R"(alpha {"x":1})"}});
    // These arguments are merged with those of the entry. For alpha that gives {"extra": "e", "x":
    // 1}; for shadowed, which has none, the extra one alone.
    source->set_extra_arguments(value_map{{"extra", value("e")}});
    test_support::log_lines logged;
    api_log_commands(true);
    // Sorted, Alpha is 0 and Shadowed is 1, so this runs Shadowed.
    source->run("sha", {value::make_int(1)});
    api_log_commands(false);
    // The leaf's "shadowed" is disabled, so the root's runs.
    EXPECT_EQ(rig.log, (lines{"before run", R"(run shadowed@root {"extra": "e"} view="main")"}));
    EXPECT_TRUE(logged.has(R"(command: shadowed {"extra": "e"})"));
    EXPECT_EQ(rig.last_text, "sha");
    EXPECT_EQ(rig.last_caption, "Shadowed");

    rig.log.clear();
    // Runs with logging switched off again, which lets the last check show that the "command: "
    // line depends on the switch.
    source->run("al", {value::make_int(0)});
    EXPECT_EQ(rig.log, (lines{"before run", R"(run alpha@root {"extra": "e", "x": 1} view="main")"}));
    EXPECT_TRUE(logged.containing("command: alpha").empty()) << "logging was off";
}

TEST_F(command_palette, a_command_no_longer_enabled_or_no_entry_only_closes_the_palette) {
    palette_rig rig;
    auto source = rig.make({{"Late", "late_off"}});
    ASSERT_EQ(source->entries().size(), 1u);
    rig.root_late_off_enabled = false;
    // Drops the commands already made. The next search makes them again, and late_off is then
    // disabled although its entry is still listed.
    rig.root->clear_commands();
    source->run("la", {value::make_int(0)});
    EXPECT_EQ(rig.log, (lines{"before run"}));
    // The caption is stored even though no command ran, as is the call back that closes the
    // palette.
    EXPECT_EQ(rig.last_caption, "Late");

    rig.log.clear();
    // Past the end, negative, and a string that only looks like an index: none picks an entry, yet
    // the callback runs each time.
    for (value const& bad : {value::make_int(7), value::make_int(-1), value("0")}) {
        source->run("x", {bad});
        EXPECT_EQ(rig.log, (lines{"before run"})) << text_of(bad);
        rig.log.clear();
    }
}

// The callback resets the source in the middle of its own run(), so what the command needs must be
// held outside the source by then: the command itself, its arguments and the context.
TEST_F(command_palette, the_command_runs_even_when_the_callback_destroys_the_source) {
    palette_rig rig;
    rig.files = file_entries({{"Alpha", "alpha"}}, &rig.files_arena);
    std::unique_ptr<command_palette_data_source> source;
    // Built by hand, as make() installs a callback that only logs. The context is empty here,
    // hence no view part in the log line, and with no arguments from either side the command
    // receives null.
    source = std::make_unique<command_palette_data_source>(
        std::vector<SP<control>>{rig.root, rig.leaf}, value_map{}, &rig.last_text, &rig.last_caption, nullptr,
        &rig.files, nullptr, [&] {
            rig.log.push_back("closing");
            source.reset();
        });
    source->run("", {value::make_int(0)});
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(rig.log, (lines{"closing", "run alpha@root null"}));
}

// The path grows by one value a step: [0] asks the list, [0, "two"] asks the text, and [0, "two",
// "typed"] has nothing left to ask and can be run.
TEST_F(command_palette, a_two_step_command_asks_a_list_then_a_text_and_runs_with_both_values) {
    palette_rig rig;
    auto source = rig.make({{"Two Step…", "two_step"}});
    ASSERT_EQ(source->entries().size(), 1u);
    memory_arena arena;
    input_path path{value::make_int(0)};
    // Before any step the chip is the command's input description.
    EXPECT_EQ(source->describe_value(path[0], "Two Step…"), "Pick Two");

    input_step first;
    EXPECT_EQ(source->populate(path, &first, &arena), multi_step_input_data_source::list_step);
    EXPECT_EQ(first.placeholder, "first?");
    ASSERT_EQ(first.items.size(), 2u);
    value const chosen = source->row_value(path, 1);
    EXPECT_EQ(chosen, value("two"));
    EXPECT_EQ(source->describe_value(chosen, "two"), R"(first="two"/two)");
    // No value has been chosen yet, so the handler sees the arguments as null.
    EXPECT_EQ(source->preset_value(path), value("first preset null"));
    path.push_back(chosen);
    // The chosen value was appended to the path first, and the preview gets it both as the choice
    // and already written into the arguments.
    EXPECT_EQ(source->preview(path).html, R"(<b>first {"first": "two"} "two"</b>)");

    input_step second;
    // The longer path moves things on: the first handler is asked what comes next, and the second
    // is then set up with the first value in its arguments.
    EXPECT_EQ(source->populate(path, &second, &arena), multi_step_input_data_source::text_step);
    EXPECT_EQ(second.placeholder, "second?");
    path.push_back(value("typed"));
    // The handler judges the typed text, not the value at the end of the path, so the same path is
    // refused once and then accepted.
    EXPECT_FALSE(source->validate(path, "bad"));
    EXPECT_TRUE(source->validate(path, "typed"));
    source->confirm(path, "typed");

    input_step done;
    // This call is needed before the run: it writes the second value into the arguments and learns
    // that no step follows.
    EXPECT_EQ(source->populate(path, &done, &arena), multi_step_input_data_source::nothing_to_ask);
    source->run("two", path);
    // The exact sequence, in which nothing is created or set up twice even though several calls
    // use the same path. Descriptions, presets and previews leave no line, as the fake does not
    // log them.
    EXPECT_EQ(rig.log, (lines{
                           "create two_step null",
                           "setup first null",
                           R"(next first {"first": "two"})",
                           R"(setup second {"first": "two"})",
                           R"(validate second "typed" bad)",
                           R"(validate second "typed" typed)",
                           R"(confirm second "typed" typed)",
                           R"(next second {"first": "two", "second": "typed"})",
                           "before run",
                           R"(run two_step@leaf {"first": "two", "second": "typed"} view="main")",
                       }));
    // The handlers are gone with the run.
    EXPECT_EQ(source->row_value(path, 0), value());
}

TEST_F(command_palette, backing_out_of_a_step_cancels_its_handler_and_back_returns_a_step) {
    palette_rig rig;
    // Replaced before the source is made, so the command copies this one-step script whose answer
    // is to go back.
    rig.steps = {{"first", {"one"}, step_script::back}};
    auto source = rig.make({{"Two Step", "two_step"}});
    memory_arena arena;
    input_step step;
    input_path path{value::make_int(0)};
    ASSERT_EQ(source->populate(path, &step, &arena), multi_step_input_data_source::list_step);
    path.push_back(value("one"));
    EXPECT_EQ(source->populate(path, &step, &arena), multi_step_input_data_source::went_back);
    // Back removed the handler: the chip is the command's again.
    EXPECT_EQ(source->describe_value(path[0], "Two Step"), "Pick Two");

    // Removing the value returns the path to the first step, and asking again gives a new handler
    // in place of the removed one.
    path.pop_back();
    ASSERT_EQ(source->populate(path, &step, &arena), multi_step_input_data_source::list_step);
    source->cancel(path);
    EXPECT_EQ(rig.log.back(), "cancel first");
    // Without a handler the answers are neutral: any text is valid, the preview is empty and the
    // preset is null.
    EXPECT_TRUE(source->validate(path, "bad")) << "no handler under way";
    input_preview const none = source->preview(path);
    EXPECT_EQ(none.html, "");
    EXPECT_TRUE(none.flag);
    EXPECT_EQ(source->preset_value(path), value());
}

// The back marker comes from the command itself, before a handler exists. The source must keep
// none and must not let this affect the next command chosen.
TEST_F(command_palette, back_as_the_first_step_returns_to_the_command_list_with_no_handler_left) {
    palette_rig rig;
    auto source = rig.make({{"Backs Out", "backs_out"}, {"Two Step", "two_step"}});
    ASSERT_EQ(source->entries().size(), 2u);
    memory_arena arena;
    input_step step;
    input_path const backs_out{value::make_int(0)};
    input_path const two_step{value::make_int(1)};
    EXPECT_EQ(source->populate(backs_out, &step, &arena), multi_step_input_data_source::went_back);
    // No handler was kept, so nothing answers for one.
    EXPECT_EQ(source->describe_value(backs_out[0], "Backs Out"), "Backs Out");
    EXPECT_EQ(source->row_value(backs_out, 0), value());
    EXPECT_TRUE(source->validate(backs_out, "bad"));
    EXPECT_EQ(source->preset_value(backs_out), value());

    // Asked again, the command is asked again; another command still gets
    // its own first step, shown by its own handler.
    EXPECT_EQ(source->populate(backs_out, &step, &arena), multi_step_input_data_source::went_back);
    input_step first;
    // A different index at the head of the path starts that command from its own first step.
    ASSERT_EQ(source->populate(two_step, &first, &arena), multi_step_input_data_source::list_step);
    EXPECT_EQ(first.placeholder, "first?");
    EXPECT_EQ(source->row_value(two_step, 1), value("two"));
    // The command that backs out is created twice and never set up, so each populate asks it anew
    // rather than remembering the answer.
    EXPECT_EQ(rig.log, (lines{"create backs_out null", "create backs_out null", "create two_step null",
                              "setup first null"}));
}

TEST_F(command_palette, populate_with_nothing_to_ask_gives_two) {
    palette_rig rig;
    auto source = rig.make({{"Alpha", "alpha"}, {"No Input", "no_input"}});
    memory_arena arena;
    input_step step;
    // In order: a command that takes no input, an input command without steps, an index past the
    // end, and a value that is not an index.
    for (value const& index : {value::make_int(0), value::make_int(1), value::make_int(2), value("x")})
        EXPECT_EQ(source->populate({index}, &step, &arena), multi_step_input_data_source::nothing_to_ask)
            << text_of(index);
}

// Without a handler or a description the text is turned into a caption: "set_syntax…" loses its
// underscore and the trailing ellipsis and gains capitals. Text already in that form stays as it
// is.
TEST_F(command_palette, a_chip_without_a_handler_is_the_caption_form_of_the_text) {
    palette_rig rig;
    auto source = rig.make({{"No Input", "no_input"}});
    struct chip_case {
        value chosen;
        char const* text;
        char const* chip;
    } const cases[] = {
        {value::make_int(0), "set_syntax…", "Set Syntax"},  // an input command without a description
        {value::make_int(5), "go_to", "Go To"},
        {value("x"), "Already Caption", "Already Caption"},
    };
    for (chip_case const& c : cases) EXPECT_EQ(source->describe_value(c.chosen, c.text), c.chip) << c.text;
}

// A binding counts if it runs the entry's command directly or opens the palette on it, with the
// arguments either inside the command string or beside it. When both palette forms are bound, the
// inline one is shown although the other stands later in the table. No match gives an empty text.
TEST_F(command_palette, the_key_binding_column_finds_direct_and_palette_bindings) {
    struct binding_case {
        char const* command_string;
        char const* bindings;
        char const* text;
    } const cases[] = {
        {"alpha", R"([{"keys": ["ctrl+k"], "command": "alpha"}])", "Ctrl+K"},
        {"alpha",
         R"([{"keys": ["ctrl+j"], "command": "show_command_palette", "args": {"command": "alpha"}},
             {"keys": ["ctrl+k"], "command": "beta"}])",
         "Ctrl+J"},
        {R"(gated {"on":true})",
         R"([{"keys": ["ctrl+l"], "command": "show_command_palette",
              "args": {"command": "gated", "args": {"on": true}}}])",
         "Ctrl+L"},
        {R"(gated {"on":true})",
         R"([{"keys": ["ctrl+m"], "command": "show_command_palette", "args": {"command": "gated {\"on\":true}"}},
             {"keys": ["ctrl+l"], "command": "show_command_palette",
              "args": {"command": "gated", "args": {"on": true}}}])",
         "Ctrl+M"},
        {"alpha", R"([{"keys": ["ctrl+k"], "command": "beta"}])", ""},
    };
    for (binding_case const& c : cases) {
        palette_rig rig;
        parse_key_bindings(json(c.bindings), &rig.bindings);
        auto source = rig.make({{"Caption", c.command_string}});
        ASSERT_EQ(source->entries().size(), 1u) << c.command_string;
        EXPECT_EQ(source->key_binding_text(0), c.text) << c.bindings;
    }
}

// The row's labels in tree order, as "class list: text".
void collect_labels(control* c, lines* out) {
    // Walks the children depth first and leaves out the control passed in, so the lines follow the
    // order in which the row was put together.
    for (control* child = c->first_child(); child; child = child->next_sibling()) {
        std::string const classes = child->theme_classes().to_string();
        if (auto* label = dynamic_cast<filter_label_control*>(child)) {
            out->push_back(classes + ": " + label->text());
        } else if (auto* faux = dynamic_cast<faux_filter_label_control*>(child)) {
            std::string line = classes + ": " + faux->text();
            // A limit of zero is left out, so a hint shows only its "max 128" and a key binding
            // only its "min 10".
            if (faux->min_chars()) line += " min " + std::to_string(faux->min_chars());
            if (faux->max_chars()) line += " max " + std::to_string(faux->max_chars());
            out->push_back(line);
        } else if (dynamic_cast<html_faux_filter_label_control*>(child)) {
            out->push_back(classes + ": html");
        } else if (auto* plain = dynamic_cast<label_control*>(child)) {
            out->push_back(classes + ": " + plain->text() + " tip " + plain->tool_tip());
        }
        // Comes after the child's own line, so a label precedes the labels nested inside it.
        collect_labels(child, out);
    }
}

// Row labels measure their text with the font machinery, which starts
// threads.
struct command_palette_rows_threads : command_palette {};

// One row to build and the labels expected in it; `command_list` chooses between the list of
// commands and a later step.
struct row_case {
    char const* name;
    bool command_list;
    char const* text;
    // Given in this order: detail text, annotation, kind description, kind letter, kind number and
    // detail form. With no description the number supplies the tip, 3 giving "Function".
    quick_panel_row_extras extras;
    bool has_extras;
    // How many detail labels the row must have, whatever its own text holds; a shorter text is
    // filled up with empty ones.
    uint64_t detail_lines;
    bool show_kind;
    lines labels;  // empty: no row of its own
};

TEST_F(command_palette_rows_threads, row_controls_show_label_hint_key_binding_kind_and_detail_lines) {
    constexpr char const kb[] = "quick_panel_path_label quick_panel_label key_binding: ";
    constexpr char const detail[] = "quick_panel_path_label quick_panel_detail_label: ";
    constexpr char const hint[] = "quick_panel_path_label quick_panel_label hint: ";
    // The prefix already ends in a space and the binding text is empty, so two spaces stand before
    // "min 10".
    std::string const key_column = std::string(kb) + " min 10";
    // The byte 0x1f separates detail lines: "one" and "two" with a count of 3 give those two
    // labels and an empty third. Forms 2 and 3 split there, form 1 keeps the byte in its single
    // label. The literal "a\x1f" "b" is written in two pieces because a hex escape takes as many
    // hex digits as follow, and the b would be read as one.
    row_case const cases[] = {
        {"a command row always has a key binding column", true, "Alpha", {}, false, 0, false,
         {"quick_panel_label: Alpha", key_column}},
        {"a plain item of a later step uses the default row", false, "plain", {}, false, 0, false, {}},
        {"a tab splits label and hint", false, "name\tsome/path", {}, false, 0, false,
         {"quick_panel_label: name", std::string(hint) + "some/path max 128"}},
        {"the annotation stands in for a missing hint", false, "name", {{}, "note", {}, 0, 0, 1}, true, 0, false,
         {"quick_panel_label: name", std::string(hint) + "note max 128"}},
        {"a kind letter with the kind's default name as tip", false, "f", {{}, {}, {}, 'f', 3, 1}, true, 0, true,
         {"kind_label: f tip Function", "quick_panel_label: f"}},
        {"a kind letter with its own description", false, "f", {{}, {}, "Method", 'm', 3, 1}, true, 0, true,
         {"kind_label: m tip Method", "quick_panel_label: f"}},
        {"no letter gives an empty badge", false, "f", {}, false, 0, true,
         {"kind_label:  tip ", "quick_panel_label: f"}},
        {"detail lines are padded to the step's count", false, "f", {"one\x1ftwo", {}, {}, 0, 0, 2}, true, 3, false,
         {"quick_panel_label: f", std::string(detail) + "one", std::string(detail) + "two", std::string(detail)}},
        {"html detail lines for forms 3 and 4, empty ones plain", false, "f", {"<b>x</b>\x1f", {}, {}, 0, 0, 3},
         true, 2, false, {"quick_panel_label: f", std::string(detail) + "html", std::string(detail)}},
        {"a single-line form keeps the separator", false, "f", {"a\x1f" "b", {}, {}, 0, 0, 1}, true, 1, false,
         {"quick_panel_label: f", std::string(detail) + "a\x1f" "b"}},
    };
    for (row_case const& c : cases) {
        palette_rig rig;
        // Bound to beta, not to the alpha of this list, so the key binding column is present but
        // empty.
        parse_key_bindings(json(R"([{"keys": ["ctrl+k"], "command": "beta"}])"), &rig.bindings);
        auto source = rig.make({{"Alpha", "alpha"}});
        auto arena = std::make_unique<memory_arena>();
        // The entry is made before the arena moves into the filter source below, which then keeps
        // that memory alive.
        std::vector<filter_entry> items{make_filter_entry(substring(c.text), arena.get(), true)};
        SP<filter_source> shown(new filter_source(items, std::move(arena), "quick_panel", 0, nullptr));
        // An empty path means the command list, and a path holding an index means the items of a
        // later step.
        input_path const path = c.command_list ? input_path{} : input_path{value::make_int(0)};
        SP<control> row = source->create_row_control(path, *shown, 0, 0, items[0], c.has_extras ? &c.extras : nullptr,
                                                     c.detail_lines, c.show_kind);
        // No labels means that the source declines to build a row and leaves it to the default
        // one, so the checks below are skipped.
        if (c.labels.empty()) {
            EXPECT_EQ(row, nullptr) << c.name;
            continue;
        }
        ASSERT_NE(row, nullptr) << c.name;
        auto* line = dynamic_cast<filter_line_control*>(row.get());
        ASSERT_NE(line, nullptr) << c.name;
        lines labels;
        collect_labels(row.get(), &labels);
        EXPECT_EQ(labels, c.labels) << c.name;
    }
}

// Both halves of the item contain the filter's "b", so a highlight that ignored the tab would show
// up in the hint as well.
TEST_F(command_palette_rows_threads, a_row_shows_its_key_binding_and_highlights_only_the_label) {
    palette_rig rig;
    parse_key_bindings(json(R"([{"keys": ["ctrl+shift+a"], "command": "alpha"}])"), &rig.bindings);
    auto source = rig.make({{"Alpha", "alpha"}});
    auto arena = std::make_unique<memory_arena>();
    std::vector<filter_entry> items{make_filter_entry(substring("ab\tab"), arena.get(), true)};
    SP<filter_source> shown(new filter_source(items, std::move(arena), "quick_panel", 0, nullptr));
    // Set before the row is built, because the label takes its matches from the filter source
    // while it is being created.
    shown->set_filter("b");
    SP<control> row = source->create_row_control({}, *shown, 0, 0, items[0], nullptr, 0, false);
    ASSERT_NE(row, nullptr);
    lines labels;
    collect_labels(row.get(), &labels);
    EXPECT_EQ(labels, (lines{"quick_panel_label: ab", "quick_panel_path_label quick_panel_label hint: ab max 128",
                             "quick_panel_path_label quick_panel_label key_binding: Ctrl+Shift+A min 10"}));
    filter_label_control* label = nullptr;
    // Goes down by first children and along the siblings at each level, stopping at the first
    // filter label found.
    for (control* c = row.get(); c && !label; c = c->first_child())
        for (control* s = c; s && !label; s = s->next_sibling()) label = dynamic_cast<filter_label_control*>(s);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->matched.test(0));
    EXPECT_TRUE(label->matched.test(1));
    // The full text has five characters. Index 1 is the label's b, 2 is the tab, and 3 and 4 are
    // the hint's "ab", so the matching b at 4 must stay unmarked.
    for (unsigned i = 2; i < 5; ++i) EXPECT_FALSE(label->matched.test(i)) << i;
}

}  // namespace
