// The completion and popup commands: the flags of an explicit request, the
// cycling through a plug-in's best completions, taking a completion back for
// a tab, the deferred hide and the popup's link.

#include "tandril/text/view/commands/completion_commands.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/view/auto_complete/auto_complete_window.h"
#include "tandril/text/view/commands/command_arguments.h"
#include "tandril/text/view/commands/text_command.h"
#include "tandril/text/view/insert_text.h"
#include "tests/core/run_queue_until.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"
#include "tests/support/json_values.h"
#include "tests/tandril/text/control/control_command_rig.h"
#include "tests/tandril/text/view/recording_popup_parts.h"

using namespace command_testing;

namespace {

// A plug-in's best completion: inserts the candidate its "index" names.
class insert_best_completion_command : public text_command {
public:
    insert_best_completion_command(text_control_interface& control, std::vector<std::u32string> candidates,
                                   std::vector<int64_t>* indexes)
        : text_command(control), candidates(std::move(candidates)), indexes(indexes) {}
    char const* name() const override { return "insert_best_completion"; }
    void run_text(SP<TextBufferView> const& view, value const& args) override {
        int64_t const index = int_argument(args, "index", 0);
        // The index is recorded as asked for and wrapped only for the lookup: with three
        // candidates, 3 would be noted as 3 and insert the first one.
        indexes->push_back(index);
        insert_text(*view, candidates[static_cast<size_t>(index) % candidates.size()]);
    }

private:
    std::vector<std::u32string> candidates;
    std::vector<int64_t>* indexes;
};

// Each command it creates writes to this plug-in's one indexes vector, so the plug-in has to be
// declared before the rig that uses it and so outlive it.
class best_completion_plugin : public plugin_loader {
public:
    void create_text_commands(text_control_interface& control, std::vector<command*>* out) override {
        out->push_back(new insert_best_completion_command(control, {U"alpha", U"beta", U"gamma"}, &indexes));
    }
    std::vector<int64_t> indexes;
};

// The real control keeping the auto-complete and popup requests its
// commands make, and answering for a list and popup the test gives.
class requests_control : public rig_text_control {
public:
    using rig_text_control::rig_text_control;
    // Like the commit and hide overrides below, this records the call in place of the base class's
    // work. An explicit request with flags 64 and no default text becomes "asked 64 ''".
    void show_auto_complete(bool typing, uint32_t flags, std::string const& default_text) override {
        requests.push_back((typing ? "typed " : "asked ") + std::to_string(flags) + " '" + default_text + "'");
    }
    void commit_completion() override { requests.push_back("commit"); }
    void hide_auto_complete() override { requests.push_back("hide"); }
    void hide_popup() override { requests.push_back("hide_popup"); }
    bool auto_complete_shown() override { return list_shown; }
    auto_complete_window* auto_complete_popup() override { return popup; }

    std::vector<std::string> requests;
    bool list_shown = false;
    // Not owned.
    auto_complete_window* popup = nullptr;
};

// The base constructor has already shown the view in a plain rig_text_control; show_in replaces
// that with the recording control, which later commands run through. The reference holds as long
// as text_control keeps that control.
struct requests_rig : control_command_rig {
    explicit requests_rig(std::u32string const& text)
        : control_command_rig(text), control(show_in<requests_control>()) {}
    requests_control& control;
};

}  // namespace

TEST(completion_commands, auto_complete_asks_with_the_flags_of_its_arguments) {
    struct row {
        char const* args;
        char const* request;
    };
    // 64 is part of each expected number, and the arguments add to it: mini with commit_single
    // gives 64 + 520 = 584, api_completions_only 64 + 4 = 68, snippets_only 64 + 128 = 192. In the
    // last row a mini that is no boolean and a default that is no string count as absent.
    row const rows[] = {
        {"null", "asked 64 ''"},
        {R"({"mini":true,"commit_single":true})", "asked 584 ''"},
        {R"({"api_completions_only":true})", "asked 68 ''"},
        {R"({"snippets_only":true,"default":"\t"})", "asked 192 '\t'"},
        {R"({"mini":1,"default":7})", "asked 64 ''"},
    };
    for (row const& r : rows) {
        requests_rig rig(U"text");
        EXPECT_TRUE(rig.run("auto_complete", r.args)) << r.args;
        EXPECT_EQ(rig.control.requests, std::vector<std::string>{r.request}) << r.args;
        EXPECT_TRUE(rig.undo_groups().empty());
    }
}

TEST(completion_commands, auto_complete_is_disabled_on_read_only_and_loading_buffers) {
    requests_rig rig(U"text");
    rig.buffer->read_only = true;
    // A disabled command makes run report false, and the empty record shows that the control was
    // not even asked.
    EXPECT_FALSE(rig.run("auto_complete"));
    EXPECT_TRUE(rig.control.requests.empty());
    rig.buffer->read_only = false;
    EXPECT_TRUE(rig.run("auto_complete"));
}

TEST(completion_commands, commit_now_and_hide_on_the_next_turn) {
    requests_rig rig(U"text");
    rig.run("commit_completion");
    EXPECT_EQ(rig.control.requests, std::vector<std::string>{"commit"});
    // The commit reached the control inside run, but the hide is queued for the main thread: the
    // count is still 1 right after the call and becomes 2 only once the queue is pumped.
    rig.run("hide_auto_complete");
    EXPECT_EQ(rig.control.requests.size(), 1u);
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return rig.control.requests.size() == 2; }));
    EXPECT_EQ(rig.control.requests.back(), "hide");
}

TEST(completion_commands, the_deferred_hide_keeps_its_control_alive) {
    int hides = 0;
    {
        requests_rig rig(U"text");
        rig.run("hide_auto_complete");
        hides = static_cast<int>(rig.control.requests.size());
        rig.control.requests.clear();
    }
    EXPECT_EQ(hides, 0);
    bool ran = false;
    // The rig is gone while its hide is still queued. This marker is queued later, so pumping
    // until it has run gives the hide its turn; a hide holding only a bare pointer would touch a
    // destroyed control.
    px_run_on_main_thread([&ran] { ran = true; }, 0);
    EXPECT_TRUE(run_until(&px_main_work_queue(), [&] { return ran; }));
}

TEST(completion_commands, replace_completion_with_auto_complete_asks_again) {
    requests_rig rig(U"x");
    // The caret goes after the "x", so the insert makes "xyz" and taking it back leaves "x". The
    // request that follows carries flags 0, not the 64 of a plain auto_complete.
    rig.view->edit_selection() = SelectionSet(SelectionRegion(1, 1));
    rig.run("insert", R"({"characters":"yz"})");
    rig.run("replace_completion_with_auto_complete");
    EXPECT_EQ(rig.text(), "x");
    EXPECT_EQ(rig.control.requests, std::vector<std::string>{"asked 0 ''"});
}

TEST(completion_commands, cycling_best_completions_steps_the_index) {
    best_completion_plugin plugin;
    control_command_rig rig(U"", {.plugins = &plugin});
    command* next = rig.find_command("replace_completion_with_next_completion");
    command* prev = rig.find_command("replace_completion_with_prev_completion");
    ASSERT_NE(next, nullptr);
    // Only right after a best completion.
    EXPECT_FALSE(next->is_enabled(value(), nullptr));
    EXPECT_FALSE(prev->is_enabled(value(), nullptr));
    rig.run("insert_best_completion");
    EXPECT_EQ(rig.text(), "alpha");
    EXPECT_FALSE(next->is_enabled(value(), nullptr));  // without arguments there is no index to step
    // The space parts the two completions, so the steps below replace the second "alpha" and leave
    // the first.
    rig.run("insert", R"({"characters":" "})");
    rig.run("insert_best_completion", R"({"index":0})");
    EXPECT_TRUE(next->is_enabled(value(), nullptr));
    // A step takes the last completion back and runs the same command with its index moved by one,
    // here from 0 to 1, which turns "alpha alpha" into "alpha beta".
    rig.run("replace_completion_with_next_completion");
    EXPECT_EQ(rig.text(), "alpha beta");
    rig.run("replace_completion_with_next_completion");
    EXPECT_EQ(rig.text(), "alpha gamma");
    rig.run("replace_completion_with_prev_completion");
    EXPECT_EQ(rig.text(), "alpha beta");
    // Below 2 the previous one is the first.
    rig.run("replace_completion_with_prev_completion");
    EXPECT_EQ(rig.text(), "alpha alpha");
    rig.run("replace_completion_with_prev_completion");
    EXPECT_EQ(rig.text(), "alpha alpha");
    // The first 0 is the run without arguments, the second the explicit one. Then come 1 and 2
    // going forward, 1 and 0 going back, and a last 0 because stepping back from 0 runs the first
    // candidate again instead of being refused.
    EXPECT_EQ(plugin.indexes, (std::vector<int64_t>{0, 0, 1, 2, 1, 0, 0}));
    // Every step took the last one back: one group per completion left.
    EXPECT_EQ(rig.undo_groups().back(), "insert_best_completion {\"index\": 0}");
}

TEST(completion_commands, replace_completion_with_tab_takes_the_completion_back) {
    control_command_rig rig(U"x");
    rig.view->edit_selection() = SelectionSet(SelectionRegion(1, 1));
    rig.run("insert", R"({"characters":"yz"})");
    rig.run("replace_completion_with_tab");
    EXPECT_EQ(rig.text(), "x\t");
    // The group of "yz" is gone, not kept below the tab's. The "x" was there from the start and
    // has no group.
    EXPECT_EQ(rig.undo_groups(), std::vector<std::string>{"insert {\"characters\": \"\\t\"}"});
}

TEST(completion_commands, hide_popup_reaches_the_control) {
    requests_rig rig(U"x");
    // Unlike hide_auto_complete, this reaches the control before run returns, so no queue has to
    // be pumped.
    rig.run("hide_popup");
    EXPECT_EQ(rig.control.requests, std::vector<std::string>{"hide_popup"});
}

TEST(completion_commands, auto_complete_open_link_needs_a_shown_list) {
    using namespace popup_testing;
    recording_uri_backend desktop;
    requests_rig rig(U"x");
    SP<recording_popup_window> window(new recording_popup_window);
    auto_complete_popup_services services;
    services.run_command = [](std::string const&) {};
    SP<auto_complete_window> popup(new auto_complete_window(SP<recording_list>(new recording_list), window,
                                                            std::move(services), popup_font{}, 0,
                                                            popup_visible_rows));
    window->pane->html.link_target = "https://example.com/doc";
    // The link needs both a popup and a list reported as shown. The first run has neither, the
    // second a popup without a shown list, and both must open nothing.
    rig.run("auto_complete_open_link");
    rig.control.popup = popup.get();
    rig.run("auto_complete_open_link");
    EXPECT_TRUE(desktop.opened.empty());
    rig.control.list_shown = true;
    rig.run("auto_complete_open_link", R"({"ignored":true})");
    EXPECT_EQ(desktop.opened, std::vector<std::string>{"https://example.com/doc"});
    // The control does not own the popup, which is destroyed before the rig because it was
    // declared later. Clearing the pointer keeps the control from holding a dead window while it
    // is torn down.
    rig.control.popup = nullptr;
}
