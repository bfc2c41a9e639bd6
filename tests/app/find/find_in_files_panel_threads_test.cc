// The find in files panel in a real window: shown by name, its commands
// filling the Where field as the "..." menu's items do, the Where history
// kept in the session, and Find writing its results into the Find Results
// sheet.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/find/find_addon.h"
#include "app/find/find_in_files/find_in_files_panel.h"
#include "app/find/find_in_files/window_search_locations.h"
#include "app/find/find_state.h"
#include "core/json_reader.h"
#include "core/main_thread_queue.h"
#include "core/utf_conversions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/find/scripted_dialogs.h"
#include "tests/app/find/find_window_fixture.h"
#include "tests/file_search/run_search.h"
#include "file_search/where_list.h"
#include "platform/clipboard.h"
#include "tests/support/file_texts.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "ui/commands/command.h"
#include "ui/control/messages.h"
#include "ui/control/routing.h"
#include "ui/menus/menu_item.h"

namespace {

using find_testing::with_find_addon;

// The tests start with the find in files panel already shown and active, and reach it both
// directly and through the window. The find state they change belongs to the add-on, and the Where
// text and its history belong to the panel.
class find_in_files_panel_threads : public find_testing::find_window_fixture {
protected:
    // The panel is shown before it is looked up, and a failed lookup stops the test here, so the
    // test bodies use both pointers without checking them. The early return keeps a skipped run
    // from using a window that was not set up.
    void SetUp() override {
        find_window_fixture::SetUp();
        if (IsSkipped()) return;
        ASSERT_TRUE(window->show_panel("find_in_files", value()));
        panel = dynamic_cast<find_in_files_panel*>(window->find_panel("find_in_files"));
        ASSERT_NE(panel, nullptr);
        addon = dynamic_cast<find_addon*>(window->find_addon(addon_find));
        ASSERT_NE(addon, nullptr);
    }

    // Asks the panel for its commands on each call and runs the first with the given name
    // directly, without going through the window's table or its enabled check. An unknown name is
    // reported as a failure, so a misspelt one cannot pass as a command that did nothing.
    void run_panel_command(char const* name, char const* args = "null") {
        std::vector<command*> commands;
        panel->create_commands(&commands);
        for (command* c : commands) {
            if (std::string(c->name()) == name) {
                c->run(test_support::json(args));
                return;
            }
        }
        ADD_FAILURE() << name << " is not a command of the panel";
    }

    find_in_files_panel* panel = nullptr;
    find_addon* addon = nullptr;
};

TEST_F(find_in_files_panel_threads, the_menu_commands_fill_the_where_field) {
    EXPECT_EQ(window->active_panel(), panel);
    // The "..." button shows the package's menu; its items are the panel's commands.
    resources.touch("Packages/Default/Find in Files.corvane-menu",
                    test_support::read_whole(test_support::source_dir() + "/packages/Default/Find in Files.corvane-menu"));
    std::vector<std::string> items;
    // Collecting the items in place of opening a menu lets the test run without a desktop. The
    // children of the root are taken in order, without those of submenus.
    panel->present_menu = [&items](menu_item const& root, double, double) {
        for (menu_item const& item : root.children) items.push_back(item.command.str());
    };
    panel->show_where_menu();
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.front(), "add_directory");
    EXPECT_NE(std::find(items.begin(), items.end(), "clear_location"), items.end());
    // The first snippet goes into an empty field and so has no separator; the second is appended
    // after a comma with no space. clear_location then empties the whole field, not just the last
    // entry.
    run_panel_command("add_where_snippet", R"({"snippet": "<open folders>"})");
    EXPECT_EQ(panel->where_text(), "<open folders>");
    run_panel_command("add_where_snippet", R"({"snippet": "<current file>"})");
    EXPECT_EQ(panel->where_text(), "<open folders>,<current file>");
    run_panel_command("clear_location");
    EXPECT_EQ(panel->where_text(), "");
    // What the folder chooser gives: the first path holds a comma.
    panel->append_where_folders({"/with,comma", "/plain"});
    EXPECT_EQ(panel->where_text(), "\"/with,comma\",/plain");
    // Splitting undoes the quoting: the quotes keep "/with,comma" in one piece and are gone from
    // the result. Without them the field would read as three places instead of two.
    EXPECT_EQ(split_where_list(substring(panel->where_text())), (std::vector<std::string>{"/with,comma", "/plain"}));
}

TEST_F(find_in_files_panel_threads, find_writes_the_results_sheet_and_the_where_history_is_kept) {
    write("a.txt", "one needle\n");
    // The pattern is set on the add-on's state, not typed into the panel, so the search must take
    // it from there.
    addon->state().pattern.set(U"needle", false);
    panel->set_where_text(folder.path());
    panel->find_all();
    // The search reports through the main queue, so the test has to run that queue; simply waiting
    // would never see it finish.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return !panel->searches().is_searching(); }));
    text_sheet* results = nullptr;
    // The results sheet is recognised by the predicate and not by its place in the list, since a
    // window may hold other sheets too. The cast is made after that check has told what the sheet
    // is.
    for (SP<sheet> const& s : window->sheet_list()->all_sheets())
        if (is_find_results_sheet(s.get())) results = static_cast<text_sheet*>(s.get());
    ASSERT_NE(results, nullptr);
    // The expected text is the file's full path with a colon, then the line number and the
    // matching line, indented. It is searched for and not compared whole, as the sheet also holds
    // text around the results.
    EXPECT_NE(results->buffer()->text_utf8().find(folder.path() + "/a.txt:\n    1: one needle\n"), std::string::npos);
    // A Find that ran closes the panel, which is why the state is saved below from the pointer and
    // not from the active panel.
    EXPECT_EQ(window->active_panel(), nullptr);

    // The Where history goes into the session and comes back.
    value_map saved;
    // The history travels through a value_map into a panel of a second window, so nothing the
    // first panel holds in memory can make the check pass.
    ASSERT_TRUE(panel->save_state(&saved));
    SP<edit_window> second = new_window(addon_factory(&with_find_addon));
    drain();
    ASSERT_TRUE(second->show_panel("find_in_files", value()));
    auto* restored = dynamic_cast<find_in_files_panel*>(second->find_panel("find_in_files"));
    ASSERT_NE(restored, nullptr);
    restored->load_state(saved);
    // The size is asserted first because the next line indexes from it; an empty history would
    // give -1. The newest entry is the last one.
    ASSERT_GE(restored->where_history().size(), 1);
    EXPECT_EQ(restored->where_history().at(restored->where_history().size() - 1), folder.path());
    second->sheet_list()->clear();
}

TEST_F(find_in_files_panel_threads, each_field_walks_its_history_as_up_and_down_run_move) {
    // A case ties a field to the history it walks. The find and replace histories belong to the
    // add-on's state, while the Where history is the panel's own.
    struct field_case {
        char const* name;
        tandril_text_control* input;
        history_list* history;
    };
    field_case const cases[] = {
        {"find", panel->find_input(), &addon->state().find_history},
        {"where", panel->where_input(), &panel->where_history()},
        {"replace", panel->replace_input(), &addon->state().replace_history},
    };
    // The up and down keys are taken to run "move" by lines, so in a one-line field these
    // arguments walk the history instead of moving the caret.
    value const up = test_support::json(R"({"by": "lines", "forward": false})");
    value const down = test_support::json(R"({"by": "lines", "forward": true})");
    for (field_case const& c : cases) {
        SCOPED_TRACE(c.name);
        std::string const n = c.name;
        // Added oldest first, because the field shows whatever was added last and the walk starts
        // from there.
        c.history->add(n + " older");
        c.history->add(n + " newer");
        // The histories keep the input: the newest entry shows.
        EXPECT_EQ(c.input->current_view()->buffer->text_utf8(), n + " newer");
        // The message goes down the focus chain, so the field with the focus is the one that
        // moves. Without this line the commands would not reach the field under test.
        c.input->focus(nullptr);
        std::vector<std::string> seen;
        // From "newer", the first up gives "older" and the second stays there, as there is nothing
        // before it. The first down returns to "newer", and one more goes past the newest entry to
        // an empty field.
        for (value const* args : {&up, &up, &down, &down}) {
            command_message message{"move", args, nullptr};
            send_to_focus_chain(message_run_command, &message, panel);
            seen.push_back(c.input->current_view()->buffer->text_utf8());
        }
        EXPECT_EQ(seen, (std::vector<std::string>{n + " older", n + " older", n + " newer", ""}));
    }
    // Each walk ended on an empty field, and that emptiness must have reached the state: text put
    // in by the history counts as the field's text, just like typed text.
    EXPECT_EQ(addon->state().pattern.current(), U"");
    EXPECT_EQ(addon->state().replace_pattern.current(), U"");
    EXPECT_EQ(panel->where_text(), "");
}

// The command comes from the window's table and must follow the panel's search: disabled before
// it, enabled from the moment find_all returns, and disabled again once cancelled.
TEST_F(find_in_files_panel_threads, cancel_find_stops_the_panels_search) {
    // Three hundred files give the search work to do while the test goes straight on to cancel it.
    // Counting from 1000 keeps the names equally long, f1000 to f1299.
    for (int i = 0; i < 300; ++i) write("f" + std::to_string(1000 + i) + ".txt", "needle\n");
    addon->state().pattern.set(U"needle", false);
    panel->set_where_text(folder.path());
    command* const cancel = window->find_command("cancel_find");
    ASSERT_NE(cancel, nullptr);
    EXPECT_FALSE(cancel->is_enabled(value()));
    panel->find_all();
    EXPECT_TRUE(cancel->is_enabled(value()));
    cancel->run(value());
    // Checked with no queue turn in between, so cancelling has to take effect at once and may not
    // wait for the search to report back.
    EXPECT_FALSE(panel->searches().is_searching());
    EXPECT_FALSE(cancel->is_enabled(value()));
    // Work the search had already posted runs here, while the window and the panel still exist.
    drain();
}

// Each widget file names itself under one key; the last parent read wins.
class find_in_files_widget_threads : public find_in_files_panel_threads {
protected:
    // The constructor runs before SetUp, so the files are in place when SetUp shows the panel and
    // its fields first read their settings.
    find_in_files_widget_threads() {
        for (char const* name : {"Widget", "Location Widget", "Regex Widget", "Regex Replace Widget"})
            resources.touch(std::string("Packages/Default/") + name + ".corvane-settings",
                            std::string("{\"widget_file\": \"") + name + "\"}");
    }
};

TEST_F(find_in_files_widget_threads, the_fields_take_the_widget_files_and_the_regex_ones_while_regex_is_on) {
    // Each file sets the same key to its own name, so the value found tells which file the field
    // is using. A setting that is absent or not a string gives "(none)", which matches no row.
    auto file_of = [](tandril_text_control* input) {
        value const* v = input->current_view()->get_settings()->get("widget_file");
        return v && v->kind() == vkSTRING ? v->as_string() : std::string("(none)");
    };
    struct row {
        bool regex;
        char const* find;
        char const* where;
        char const* replace;
    };
    // Regex goes off, on and off again, so that the return to the plain files is tested as well as
    // the change to the regex ones. The Where field keeps its file throughout, since its text is
    // not a pattern.
    row const rows[] = {
        {false, "Widget", "Location Widget", "Widget"},
        {true, "Regex Widget", "Location Widget", "Regex Replace Widget"},
        {false, "Widget", "Location Widget", "Widget"},
    };
    for (row const& r : rows) {
        SCOPED_TRACE(r.regex ? "regex on" : "regex off");
        addon->state().options[find_options::regex].set(r.regex, true);
        EXPECT_EQ(file_of(panel->find_input()), r.find);
        EXPECT_EQ(file_of(panel->where_input()), r.where);
        EXPECT_EQ(file_of(panel->replace_input()), r.replace);
    }
    // Looked at after the files have been exchanged: a setting the field was given for itself must
    // outlive the change of parents.
    value const* own = panel->find_input()->current_view()->get_settings()->get("is_find_widget");
    EXPECT_TRUE(own && own->as_bool());
}

TEST_F(find_in_files_panel_threads, the_fields_follow_the_find_state) {
    addon->state().pattern.set(U"typed elsewhere", true);
    addon->state().replace_pattern.set(U"put back", true);
    EXPECT_EQ(panel->find_input()->current_view()->buffer->text_utf8(), "typed elsewhere");
    EXPECT_EQ(panel->replace_input()->current_view()->buffer->text_utf8(), "put back");
    // A pattern that comes from elsewhere is left fully selected, so that typing replaces it:
    // "typed elsewhere" has 15 characters, hence 0-15.
    SelectionSet const& selected = panel->find_input()->current_view()->selection();
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0], SelectionRegion(0, 15));
}

TEST_F(find_in_files_panel_threads, an_empty_pattern_finds_nothing_and_keeps_the_histories) {
    addon->state().pattern.set(U"", false);
    // The Where field is filled so that the empty pattern is the one thing stopping the search. It
    // also means that a history entry added too early would change the size compared below.
    panel->set_where_text("/somewhere");
    int const before = panel->where_history().size();
    panel->find_all();
    EXPECT_EQ(dialogs.messages, (std::vector<std::string>{"No find pattern"}));
    EXPECT_EQ(panel->where_history().size(), before);
    EXPECT_FALSE(panel->searches().is_searching());
}

TEST_F(find_in_files_panel_threads, its_toggle_commands_flip_the_options_of_the_find_state) {
    struct row {
        char const* command;
        int option;
    };
    row const rows[] = {
        {"toggle_regex", find_options::regex},
        {"toggle_case_sensitive", find_options::case_sensitive},
        {"toggle_whole_word", find_options::whole_word},
        {"toggle_show_context", find_options::show_context},
        {"toggle_use_buffer", find_options::use_buffer},
        {"toggle_use_gitignore", find_options::use_gitignore},
        {"toggle_preserve_case", find_options::preserve_case},
        {"toggle_in_selection", find_options::in_selection},
    };
    // Each command runs twice: the first run must change the option in the add-on's state and the
    // second must restore it, so no row leaves its option changed for the next.
    for (row const& r : rows) {
        bool const before = addon->state().options.is(r.option);
        run_panel_command(r.command);
        EXPECT_NE(addon->state().options.is(r.option), before) << r.command;
        run_panel_command(r.command);
        EXPECT_EQ(addon->state().options.is(r.option), before) << r.command;
    }
}

// A desktop whose find clipboard holds what another program copied; a read
// is answered on a later turn of the main queue.
class copied_find_clipboard final : public clipboard_backend {
public:
    // The object is the installed backend for as long as it lives, so a test keeps it as a local
    // variable; the destructor removes it and leaves no pointer to a dead object behind.
    copied_find_clipboard() { install_clipboard_backend(this); }
    ~copied_find_clipboard() override { install_clipboard_backend(nullptr); }
    void set_text(px_clipboard_kind, substring, substring, substring, substring) override {}
    // Other clipboard kinds are refused by returning false, and done is then not called. For the
    // find clipboard, true promises an answer later.
    bool request_text(px_clipboard_kind kind, substring, clipboard_text_callback&& done) override {
        if (kind != px_find_buffer) return false;
        // The text is copied when the read is asked for, so a later change of the member does not
        // alter the answer, and the task does not refer back to this object. The lambda is mutable
        // because the callback has to be moved in order to be called.
        px_run_on_main_thread([copied = text, done = std::move(done)]() mutable { std::move(done)(copied, ""); }, 0);
        return true;
    }
    std::string text;
};

TEST_F(find_in_files_panel_threads, the_panel_or_its_window_gaining_the_focus_reads_the_find_clipboard) {
    copied_find_clipboard clipboard;
    // A window without a desktop never has the focus, so the toolkit's
    // calls are made here.
    struct focus_case {
        char const* name;
        std::function<void()> gain;
    };
    focus_case const cases[] = {
        {"panel", [&] { panel->on_focus_gained(); }},
        {"window", [&] { window->on_focus_gained(); }},
    };
    for (focus_case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The text names the case, so the window's round cannot pass on the pattern left by the
        // panel's round.
        clipboard.text = std::string("copied for the ") + c.name;
        c.gain();
        // The answer was posted to the main queue, so the pattern does not change until the queue
        // has run.
        drain();
        EXPECT_EQ(addon->state().pattern.current(), convert_utf8_to_utf32(substring(clipboard.text)));
        EXPECT_EQ(panel->find_input()->current_view()->buffer->text_utf8(), clipboard.text);
    }
}

// A toggle whose class has no rule is drawn at no size, and so is lost.
TEST(find_in_files_panel_theme, every_toggle_icon_has_a_rule_with_a_shipped_image) {
    std::string const packages = test_support::source_dir() + "/packages";
    value theme;
    ASSERT_TRUE(parse_value(substring(test_support::read_whole(packages + "/Default/Default.corvane-theme")), &theme,
                            nullptr, nullptr, nullptr));
    ASSERT_EQ(theme.kind(), vkOBJECT);
    value const* rules = nullptr;
    ASSERT_TRUE(theme.find_member("rules", &rules) && rules->kind() == vkARRAY);
    // The rules are searched from the start for each icon with no early exit, so where several
    // rules name a class they are all considered. An icon without a texture stops the test before
    // its path is built.
    for (char const* icon : {"icon_regex", "icon_case", "icon_whole_word", "icon_context", "icon_use_buffer",
                             "icon_use_gitignore", "icon_preserve_case"}) {
        std::string texture;
        for (value const& rule : rules->as_array()) {
            std::string name;
            if (rule.kind() == vkOBJECT && rule.get_member("class", &name) && name == icon)
                rule.get_member("layer0.texture", &texture);
        }
        ASSERT_FALSE(texture.empty()) << icon;
        // Texture names are relative to the packages directory, so the image is looked for on disk
        // there.
        EXPECT_TRUE(std::filesystem::exists(packages + "/" + texture)) << icon << ": " << texture;
    }
}

}  // namespace
