// Switching a window between workspaces: what is asked, what is kept in the
// file, and the files and windows a switch must leave alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/window/filter_window_opener.h"
#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/json_reader.h"
#include "core/path_functions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/window/window_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/log_lines.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/filter/filter_state.h"

namespace {

using strings = std::vector<std::string>;

// Stands in for the list window. It keeps the callback instead of calling it, so a test plays the
// user by calling chosen with a row and the flag for a new window, as often as it likes.
struct recording_opener : filter_window_opener {
    void open(std::vector<std::string> const& shown, char const* title, filter_state*,
              function<void(int, bool)> done) override {
        rows = shown;
        caption = title;
        chosen = std::move(done);
    }
    // In the order shown, so the number given to chosen is an index into these rows.
    strings rows;
    std::string caption;
    function<void(int, bool)> chosen;
};

// A made window with a fake native window attached and its prompts scripted: a test puts the
// replies into dialogs.answers beforehand and finds what was asked in dialogs.shown.
class window_workspace_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // A skip in the base SetUp returns from that function only, so without this check the
        // lines below would still run.
        if (IsSkipped()) return;
        native.attach_root(window.get());
    }
    // Drains more than once, because work run by one drain may queue more. Tests call it after
    // open_workspace, close_workspace and other steps that finish later.
    void settle() {
        for (int i = 0; i < 4; ++i) drain();
    }
    // An untitled sheet holding typed text.
    text_sheet* typed(std::u32string const& text) {
        // The insert is what makes the sheet modified, so that closing it becomes a matter of
        // asking or keeping.
        auto* s = dynamic_cast<text_sheet*>(window->new_file(-1, 0, {}));
        s->buffer()->insert(0, text, true, true);
        return s;
    }
    // The texts of the tabs and transient sheets, those left empty aside.
    strings texts() {
        // The order is that of all_sheets, tabs before transient sheets. Sheets of other kinds and
        // sheets without a buffer are passed over.
        strings out;
        for (SP<sheet> const& s : all_sheets()) {
            auto* t = dynamic_cast<text_sheet*>(s.get());
            if (t && t->buffer() && t->buffer()->size() > 0) out.push_back(t->buffer()->text_utf8());
        }
        return out;
    }
    // The window keeps transient sheets in a list of their own, so a count or search over sheets()
    // alone would miss them.
    std::vector<SP<sheet>> all_sheets() {
        std::vector<SP<sheet>> out = window->sheets();
        for (SP<sheet> const& s : window->sheet_list()->transient_sheets()) out.push_back(s);
        return out;
    }
    // Reads the file from disk, not from the window. A parse failure is recorded with the text,
    // and v is returned all the same.
    value parsed(std::string const& path) {
        value v;
        std::ifstream in(path, std::ios::binary);
        std::string const text((std::istreambuf_iterator<char>(in)), {});
        EXPECT_TRUE(parse_value(text, &v, nullptr, nullptr, nullptr)) << text;
        return v;
    }
    // Builds the path only. The file exists when write or the window has made it.
    std::string workspace(char const* name) { return folder.path() + "/" + name + ".corvane-workspace"; }

    test_support::scripted_dialogs dialogs;
    fake_window native;
};

TEST_F(window_workspace_threads, a_workspace_that_keeps_unsaved_text_asks_nothing_and_brings_it_back) {
    std::string const a = write("a.corvane-workspace", "{}");
    write("b.corvane-workspace", "{}");
    chmod(a.c_str(), 0600);
    // switch_workspace is done when it returns, so typing can follow at once. open_workspace needs
    // settle before its result is looked at.
    window->switch_workspace(a);
    typed(U"kept while away");
    window->open_workspace(workspace("b"));
    settle();
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(window->workspace_path(), workspace("b"));
    // The file of b holds an empty object, so any text found here would have been carried over
    // from a.
    EXPECT_EQ(texts(), strings{});

    window->open_workspace(a);
    settle();
    ASSERT_EQ(texts(), strings{"kept while away"});
    for (SP<sheet> const& s : all_sheets()) {
        auto* t = dynamic_cast<text_sheet*>(s.get());
        // An empty sheet may stand beside the restored one. Only the sheet with text has to count
        // as unsaved still.
        if (t->buffer()->size() > 0) {
            EXPECT_FALSE(t->can_close_without_prompt());
        }
    }
}

TEST_F(window_workspace_threads, without_kept_text_every_modified_sheet_is_asked_and_the_file_holds_no_sheets) {
    // With both preferences off the workspace file keeps neither unsaved text nor open files, so
    // asking is the only protection the typed text has.
    preferences->set("hot_exit_projects", value::make_bool(false));
    preferences->set("remember_open_files", value::make_bool(false));
    std::string const project = write("p.corvane-project", "{\"folders\": [{\"path\": \".\"}]}");
    std::string const a = workspace("p");
    // Only the project file was written. The switch makes the workspace beside it and opens that
    // project, which the next line relies on.
    window->switch_workspace(a);
    ASSERT_EQ(window->project_path(), project);
    typed(U"one");
    typed(U"two");
    // One answer for each of the two modified sheets. Answering no drops the text and lets the
    // switch go on.
    dialogs.answers = {dialog_no, dialog_no};
    // An empty path leaves the window with no workspace at all.
    window->open_workspace(std::string());
    settle();
    EXPECT_EQ(dialogs.shown.size(), 2u);
    value const state = parsed(a);
    for (char const* absent : {"groups", "buffers", "folders", "project"})
        EXPECT_FALSE(state.kind() == vkOBJECT && state.as_object().count(absent) > 0) << absent;
    EXPECT_EQ(window->workspace_path(), "");
}

TEST_F(window_workspace_threads, a_workspace_that_cannot_be_written_makes_every_unsaved_sheet_asked) {
    std::string const a = write("a.corvane-workspace", "{}");
    write("b.corvane-workspace", "{}");
    window->switch_workspace(a);
    typed(U"not safe anywhere");
    // A folder in the file's place refuses the write, for root too.
    ASSERT_EQ(unlink(a.c_str()), 0);
    ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
    test_support::log_lines log;
    dialogs.answers = {dialog_cancel};
    // The preferences are at their defaults, under which the text would go into a and nothing
    // would be asked. Only the failed write brings the prompt.
    window->open_workspace(workspace("b"));
    settle();
    EXPECT_FALSE(log.containing("Unable to write workspace " + a).empty());
    ASSERT_EQ(dialogs.shown.size(), 1u);
    // The cancel stops the switch as a whole: the window keeps its old workspace and its text.
    EXPECT_EQ(window->workspace_path(), a);
    EXPECT_EQ(texts(), strings{"not safe anywhere"});
}

TEST_F(window_workspace_threads, a_window_closed_alone_asks_about_text_its_workspace_could_not_keep) {
    // The first round can write the workspace and closes without a prompt. The second cannot, so
    // it asks, and the cancel keeps the window open.
    for (bool const writable : {true, false}) {
        std::string const a = write("close.corvane-workspace", "{}");
        window->switch_workspace(a);
        typed(U"only here");
        if (!writable) {
            ASSERT_EQ(unlink(a.c_str()), 0);
            ASSERT_EQ(mkdir(a.c_str(), 0700), 0);
        }
        dialogs.shown.clear();
        // Set in both rounds, though only the second uses it. Were the first round to ask, the
        // cancel would also show up in closed.
        dialogs.answers = {dialog_cancel};
        // Kept apart from closed, because a closed that stays false could also mean that the
        // callback never ran.
        bool answered = false;
        bool closed = false;
        window->close_with_mode(0, [&](bool go_on) {
            answered = true;
            closed = go_on;
        });
        settle();
        ASSERT_TRUE(answered) << writable;
        EXPECT_EQ(dialogs.shown.size(), writable ? 0u : 1u) << writable;
        EXPECT_EQ(closed, writable);
        if (!writable) {
            EXPECT_EQ(texts(), strings{"only here"});
            rmdir(a.c_str());
        }
        // Both rounds use one window and one path, so the sheets and the workspace path are
        // cleared for the next switch.
        window->sheet_list()->clear();
        window->set_workspace_path(std::string());
    }
}

TEST_F(window_workspace_threads, a_missing_workspace_beside_its_project_is_made_and_opens_the_project) {
    std::string const project = write("q.corvane-project", "{\"folders\": [{\"path\": \".\"}]}");
    test_support::log_lines log;
    window->switch_workspace(workspace("q"));
    EXPECT_TRUE(log.has("Workspace doesn't exist, but a project was found instead"));
    // The new file does not name the project. The window finds it through the shared name, q.
    EXPECT_EQ(read_back("q.corvane-workspace"), "{}");
    EXPECT_EQ(window->project_path(), project);
    ASSERT_EQ(window->folder_list()->folder_count(), 1);
    // The project's "." stands for the folder that the project file is in.
    EXPECT_EQ(window->folder_list()->folder_at(0).path, folder.path());
    EXPECT_EQ(list.workspaces.to_value().as_array().size(), 1u);
}

TEST_F(window_workspace_threads, a_workspace_that_does_not_read_leaves_window_and_file_unchanged) {
    typed(U"stays");
    test_support::log_lines log;
    // A value of the wrong kind, an object cut short and an empty file. No round may change the
    // window, so nothing is reset between them.
    for (char const* text : {"[]", "{\"groups\": ", ""}) {
        std::string const bad = write("bad.corvane-workspace", text);
        window->switch_workspace(bad);
        EXPECT_TRUE(log.has("Ignoring invalid workspace " + bad)) << text;
        EXPECT_EQ(read_back("bad.corvane-workspace"), text);
        EXPECT_EQ(window->workspace_path(), "");
        EXPECT_EQ(texts(), strings{"stays"});
    }
    EXPECT_FALSE(log.containing("invalid workspace format, expected a map").empty());
}

TEST_F(window_workspace_threads, a_workspace_another_window_holds_is_left_to_it) {
    SP<edit_window> other = new_window();
    other->set_workspace_path(workspace("held"));
    // The list is given a bare pointer, so other has to stay alive while the switch runs.
    list.holding_workspaces = {other.get()};
    typed(U"mine");
    window->switch_workspace(workspace("held"));
    EXPECT_EQ(window->workspace_path(), "");
    EXPECT_EQ(texts(), strings{"mine"});
    others.push_back(other);
}

TEST_F(window_workspace_threads, close_workspace_leaves_one_empty_sheet_and_nothing_else) {
    write("c.corvane-project", "{\"folders\": [{\"path\": \".\"}]}");
    window->switch_workspace(workspace("c"));
    ASSERT_EQ(window->folder_list()->folder_count(), 1);
    typed(U"in the workspace");
    window->close_workspace();
    settle();
    EXPECT_EQ(window->workspace_path(), "");
    EXPECT_EQ(window->project_path(), "");
    EXPECT_EQ(window->folder_list()->folder_count(), 0);
    // The sheet with the typed text is gone and an empty one has taken its place: one sheet in
    // all, and no texts.
    EXPECT_EQ(all_sheets().size(), 1u);
    EXPECT_EQ(texts(), strings{});
}

TEST_F(window_workspace_threads, switch_project_lists_the_history_and_ctrl_prefers_a_new_window) {
    write("one.corvane-project", "{}");
    std::string const one = write("one.corvane-workspace", "{}");
    std::string const two = workspace("two");
    // Added oldest first: one comes last and is therefore row 0, with two below it.
    list.workspaces.add(std::string(two));
    list.workspaces.add(std::string(one));
    recording_opener opener;
    window->set_filter_window_opener(&opener);
    window->show_project_switcher();
    EXPECT_EQ(opener.caption, "Switch Project");
    // The first row shows the project that exists beside its workspace. There is none beside two,
    // so that row shows the workspace path itself.
    EXPECT_EQ(opener.rows, (strings{display_path(substring(folder.path() + "/one.corvane-project")),
                                    display_path(substring(two))}));
    // With the flag true the choice goes to the window list as a request for row 1, and this
    // window stays where it is.
    opener.chosen(1, true);
    EXPECT_EQ(events.back(), "open " + two + " preferring a new window");
    opener.chosen(0, false);
    // The switch waits for the list's window to go.
    EXPECT_EQ(window->workspace_path(), "");
    settle();
    EXPECT_EQ(window->workspace_path(), one);
    // Row -1 is a list closed without a choice, and the workspace stays as it was.
    opener.chosen(-1, false);
    settle();
    EXPECT_EQ(window->workspace_path(), one);
}

}  // namespace
