// A window bound to a project file: the folders and settings it reads, the
// rewrites that keep the user's comments and unknown keys, and the files it
// must leave alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "app/window/folders/folder_list.h"
#include "app/window/folders/folder_list_data_source.h"
#include "core/json_reader.h"
#include "core/named_notifications.h"
#include "core/path_functions.h"
#include "tests/app/window/window_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/log_lines.h"

namespace {

using strings = std::vector<std::string>;

class window_project_threads : public window_test::made_window_fixture {
protected:
    // Keeps the window's order, so comparing with a list checks the order as well as the contents.
    strings folder_paths() {
        strings out;
        for (int i = 0; i < window->folder_list()->folder_count(); ++i)
            out.push_back(window->folder_list()->folder_at(i).path);
        return out;
    }
    value parsed(std::string const& name) {
        value v;
        // The check is an EXPECT because the ASSERT macros return without a value and do not
        // compile in a function that returns one. After a failure the caller gets whatever the
        // parse left in v.
        EXPECT_TRUE(parse_value(read_back(name), &v, nullptr, nullptr, nullptr)) << read_back(name);
        return v;
    }
    // There is one current status, and a later message takes the place of an earlier one, so tests
    // must let other work finish before they read it.
    std::string status() { return notification_manager()->current_status(); }
};

TEST_F(window_project_threads, the_folders_resolve_against_the_project_and_the_settings_form_its_layer) {
    // The expected path for "~/notes" is built from the same variable, so the test does not depend
    // on who runs it.
    std::string const home = getenv("HOME") ? getenv("HOME") : "/";
    mkdir((folder.path() + "/src").c_str(), 0700);
    std::string const project = write("p.corvane-project", R"({
        "folders": [{"path": "."}, {"path": "src/"}, {"path": "/opt/elsewhere"}, {"path": "~/notes"},
                    {"path": ""}, {"name": "no path"}, 7],
        "settings": {"tab_size": 3},
    })");
    window->set_project_path(project);
    // Seven entries give four folders. "." is the project's own folder, "src/" loses its slash,
    // the absolute path stays although nothing creates it, and "~" becomes the home folder. The
    // empty path, the entry without a path and the number 7 are passed over without spoiling the
    // rest.
    EXPECT_EQ(folder_paths(), (strings{folder.path(), folder.path() + "/src", "/opt/elsewhere", home + "/notes"}));
    value const* tab = window->project_settings()->get("tab_size");
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(tab->as_int(), 3);
    // Reading alone never writes.
    EXPECT_NE(read_back("p.corvane-project").find("\"src/\""), std::string::npos);
}

TEST_F(window_project_threads, adding_a_folder_rewrites_only_the_folders_and_keeps_comments_and_unknown_keys) {
    // Both kinds of comment and the trailing commas would be lost if the whole file were parsed
    // and written out anew, so they show that only the text of the folders is replaced.
    std::string const original = "// the team's project\n"
                                 "{\n"
                                 "    /* build notes */\n"
                                 "    \"folders\": [{\"path\": \".\"}],\n"
                                 "    \"kept\": {\"x\": [1, 2,],},\n"
                                 "}\n";
    std::string const project = write("p.corvane-project", original);
    // Set by hand so that a rewrite which put a new file in place, with the mode of its creation,
    // would be noticed at the end.
    chmod(project.c_str(), 0640);
    window->set_project_path(project);
    mkdir((folder.path() + "/lib").c_str(), 0700);
    ASSERT_TRUE(window->add_folder(folder.path() + "/lib", false));
    std::string const text = read_back("p.corvane-project");
    // The pieces are compared as text, down to the commas inside "kept", since parsing would hide
    // a change of form.
    for (char const* kept : {"// the team's project\n", "/* build notes */", "\"kept\": {\"x\": [1, 2,],},"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept << " in\n" << text;
    value const v = parsed("p.corvane-project");
    value expected;
    // The new folder lies under the project's folder and is stored relative to it, while the "."
    // entry keeps its spelling. Comparing parsed values leaves the spacing of the new list open.
    ASSERT_TRUE(parse_value(R"([{"path": "."}, {"path": "lib"}])", &expected, nullptr, nullptr, nullptr));
    value const* folders = nullptr;
    ASSERT_TRUE(v.find_member("folders", &folders));
    EXPECT_EQ(*folders, expected);
    // The file keeps its mode.
    struct stat info;
    ASSERT_EQ(stat(project.c_str(), &info), 0);
    // The mask drops the file type bits that st_mode also holds.
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST_F(window_project_threads, dragging_a_folder_row_rewrites_the_project_in_the_new_order) {
    for (char const* sub : {"/a", "/b", "/c"}) mkdir((folder.path() + sub).c_str(), 0700);
    std::string const project =
        write("p.corvane-project", "// ours\n{\"folders\": [{\"path\": \"a\"}, {\"path\": \"b\"}, {\"path\": \"c\"}]}\n");
    window->set_project_path(project);
    folder_list_data_source& section = *window->folder_list()->data_source();
    // The steps of a drag, called by hand. Row 2 is "c", and its data is taken while the row is
    // still in its place. Dropping at 0 puts it in front of the others, so a, b, c becomes c, a,
    // b.
    value const data = section.create_drag_data(2);
    section.drag_row_moved(2);
    section.drop(0, data);
    section.drag_finished(0);
    EXPECT_EQ(folder_paths(), (strings{folder.path() + "/c", folder.path() + "/a", folder.path() + "/b"}));
    value expected;
    ASSERT_TRUE(parse_value(R"([{"path": "c"}, {"path": "a"}, {"path": "b"}])", &expected, nullptr, nullptr, nullptr));
    value const* folders = nullptr;
    value const v = parsed("p.corvane-project");
    ASSERT_TRUE(v.find_member("folders", &folders));
    EXPECT_EQ(*folders, expected);
    // With a start of 0, rfind can match only at the beginning, so this checks that the comment is
    // still the first thing in the file.
    EXPECT_EQ(read_back("p.corvane-project").rfind("// ours\n", 0), 0u);
}

TEST_F(window_project_threads, a_project_that_does_not_parse_is_reported_and_never_written_over) {
    struct damaged {
        char const* text;
        char const* message;  // what the log line holds
        char const* place;    // after the path
    };
    // Two ways to be unusable. The first text breaks the syntax, and its message ends with the
    // line, ":1". The second is good JSON but a list at the top, so there is no line to point at
    // and the place is empty.
    for (damaged const& d : {damaged{"{\"folders\": [}\n", "Error trying to parse project: ", ":1"},
                             damaged{"[1, 2]\n", "invalid project format, expected a map", ""}}) {
        std::string const project = write("bad.corvane-project", d.text);
        // Made before the project is set, so that it is there to catch the message of that read.
        test_support::log_lines log;
        window->set_project_path(project);
        strings const lines = log.containing(d.message);
        ASSERT_EQ(lines.size(), 1u) << d.text;
        EXPECT_NE(lines[0].find(" in " + project + d.place), std::string::npos) << lines[0];
        // On the second pass the folder already exists and mkdir fails, which does no harm: all
        // that matters is that it is there.
        mkdir((folder.path() + "/more").c_str(), 0700);
        // Adding a folder normally rewrites the project. Here that would destroy a text the user
        // may still want to repair, so the file must stay the same to the byte.
        window->add_folder(folder.path() + "/more", false);
        EXPECT_EQ(read_back("bad.corvane-project"), d.text);
        // The folder stays in the window meanwhile.
        EXPECT_EQ(folder_paths(), strings{folder.path() + "/more"});
        // Lets go of the file and empties the folder list. Without it the second pass would begin
        // with a folder left from the first.
        window->close_project();
    }
}

TEST_F(window_project_threads, a_project_that_cannot_be_written_is_reported_in_the_status) {
    std::string const project = write("ro.corvane-project", "{\"folders\": []}\n");
    // The project is read while it is still a good file, so the failure below comes from the write
    // and not from the read.
    window->set_project_path(project);
    // A folder in the file's place refuses the write, for root too.
    ASSERT_EQ(unlink(project.c_str()), 0);
    ASSERT_EQ(mkdir(project.c_str(), 0700), 0);
    mkdir((folder.path() + "/x").c_str(), 0700);
    window->add_folder(folder.path() + "/x", false);
    EXPECT_EQ(status(), "Unable to write project " + project);
    // The project listed no folders, so the one counted is the folder just added: a failed write
    // does not take it out of the window again.
    EXPECT_EQ(window->folder_list()->folder_count(), 1);
}

TEST_F(window_project_threads, a_saved_project_file_is_read_again_and_its_settings_reach_the_layer) {
    std::string const project = write("p.corvane-project", "{\"settings\": {\"tab_size\": 2}}");
    window->set_project_path(project);
    // Changes the file behind the window's back. Nothing is read again until a notification names
    // this file.
    write("p.corvane-project", "{\"settings\": {\"tab_size\": 8}}");
    value other;
    other.set_object()["file"] = value(folder.path() + "/another.txt");
    post_notification("did_write_file", &other);
    // Still 2 although the disk holds 8: the notification was about another file. The next one
    // carries the project's own path, and only then does the layer give 8.
    EXPECT_EQ(window->project_settings()->get("tab_size")->as_int(), 2);
    value saved;
    saved.set_object()["file"] = value(project);
    post_notification("did_write_file", &saved);
    EXPECT_EQ(window->project_settings()->get("tab_size")->as_int(), 8);
}

TEST_F(window_project_threads, save_as_stores_the_folders_relative_to_the_new_file) {
    test_support::scripted_dialogs dialogs;
    // The project will be saved in this folder and not in the one above it, so the stored paths
    // show which of the two they are relative to.
    mkdir((folder.path() + "/new").c_str(), 0700);
    mkdir((folder.path() + "/new/src").c_str(), 0700);
    window->add_folder(folder.path() + "/new/src", false);
    window->add_folder("/opt/outside", false);
    // The folders' scans end, and say so in the status, before the save.
    drain();
    std::string const chosen = folder.path() + "/new/team.corvane-project";
    // The answer the scripted save dialog will give. It has to be in place before the prompt, and
    // the drain after the prompt lets the answer and the save run.
    dialogs.saved_paths = {chosen};
    window->prompt_save_project_as();
    drain();
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].extension, "corvane-project");
    value const v = parsed("new/team.corvane-project");
    value expected;
    // "new/src" lies beside the new file and becomes "src". The other folder is not below the
    // file's folder and keeps its absolute path.
    ASSERT_TRUE(parse_value(R"([{"path": "src"}, {"path": "/opt/outside"}])", &expected, nullptr, nullptr, nullptr));
    value const* folders = nullptr;
    ASSERT_TRUE(v.find_member("folders", &folders));
    EXPECT_EQ(*folders, expected);
    // Saving also binds the window to the chosen file.
    EXPECT_EQ(window->project_path(), chosen);
    EXPECT_EQ(status(), "Saved project " + display_path(substring(chosen)));
}

TEST_F(window_project_threads, close_project_leaves_the_project_the_workspace_and_the_folders) {
    std::string const project = write("p.corvane-project", "{\"folders\": [{\"path\": \".\"}]}");
    window->set_project_path(project);
    window->set_workspace_path(folder.path() + "/p.corvane-workspace");
    ASSERT_EQ(folder_paths(), strings{folder.path()});
    // Closing empties the folder list, and that must not count as a change of folders, or the
    // project would be rewritten with an empty list. The last check compares the whole text for
    // this reason.
    window->close_project();
    EXPECT_EQ(window->project_path(), "");
    EXPECT_EQ(window->workspace_path(), "");
    EXPECT_EQ(folder_paths(), strings{});
    // The file is the user's and stays as it was.
    EXPECT_EQ(read_back("p.corvane-project"), "{\"folders\": [{\"path\": \".\"}]}");
}

// A window's saved state naming only its project file.
value session_naming(std::string const& project) {
    value state;
    state.set_object()["project"] = value(project);
    return state;
}

// The plug-ins hear of the project as the window's steps go: a read is a
// load (a failed one too), each write comes between a pre- and a post-save,
// and a close or a change of file (a restored session's too) goes before
// what follows it.
TEST_F(window_project_threads, plug_ins_hear_each_read_write_and_close_of_the_project_in_order) {
    // All the steps below share one window, so each starts from the state the one before it left,
    // and their order cannot be changed freely.
    mkdir((folder.path() + "/lib").c_str(), 0700);
    std::string const p = write("p.corvane-project", "{\"folders\": [{\"path\": \".\"}]}");
    std::string const q = write("q.corvane-project", "{}");
    std::string written_at_pre_save;
    // Copies the file as it is at the moment of the pre-save. A later save overwrites the copy, so
    // it is looked at right after the step that adds the folder.
    plugins.during_pre_save = [&](edit_window*) { written_at_pre_save = read_back("p.corvane-project"); };
    value replaced;
    // Lacks "lib" and has a new key, so it differs from the data after the step that adds the
    // folder, and setting it causes one save. Setting it a second time changes nothing and is not
    // heard.
    ASSERT_TRUE(parse_value(R"({"folders": [{"path": "."}], "note": 1})", &replaced, nullptr, nullptr, nullptr));
    struct step {
        char const* what;
        std::function<void()> act;
        // The exact events in order, where an empty list means silence. Binding the same file
        // again is a plain load without a pre-close, while a session that names the file already
        // bound is silent. Closing ends with "new " and no file name, and a missing file still
        // counts as a load.
        strings heard;
    } const steps[] = {
        {"bind", [&] { window->set_project_path(p); }, {"load p.corvane-project"}},
        {"add a folder", [&] { ASSERT_TRUE(window->add_folder(folder.path() + "/lib", false)); },
         {"pre_save p.corvane-project", "post_save p.corvane-project"}},
        {"replace the data", [&] { window->set_project_data(replaced); },
         {"pre_save p.corvane-project", "post_save p.corvane-project"}},
        {"the same data again", [&] { window->set_project_data(replaced); }, {}},
        {"another file", [&] { window->set_project_path(q); }, {"pre_close p.corvane-project", "load q.corvane-project"}},
        {"the same file again", [&] { window->set_project_path(q); }, {"load q.corvane-project"}},
        {"a session naming another project", [&] { window->load_session(session_naming(p)); },
         {"pre_close q.corvane-project", "load p.corvane-project"}},
        {"a session naming the same project", [&] { window->load_session(session_naming(p)); }, {}},
        {"back to the other file", [&] { window->set_project_path(q); },
         {"pre_close p.corvane-project", "load q.corvane-project"}},
        {"close", [&] { window->close_project(); }, {"pre_close q.corvane-project", "new "}},
        {"close without a project", [&] { window->close_project(); }, {}},
        {"a missing file", [&] { window->set_project_path(folder.path() + "/gone.corvane-project"); },
         {"load gone.corvane-project"}},
    };
    for (step const& st : steps) {
        // Cleared for each step, so that a step answers only for its own events.
        plugins.project_events.clear();
        st.act();
        EXPECT_EQ(plugins.project_events, st.heard) << st.what;
        // The text is made a string because comparing two char pointers would compare addresses.
        if (std::string(st.what) == "add a folder") {
            EXPECT_EQ(written_at_pre_save.find("lib"), std::string::npos) << "the pre-save comes before the write";
            EXPECT_NE(read_back("p.corvane-project").find("lib"), std::string::npos);
        }
    }
}

TEST_F(window_project_threads, data_a_plug_in_sets_while_it_hears_of_a_save_is_written_by_that_save_alone) {
    std::string const p = write("p.corvane-project", "{\"folders\": [{\"path\": \".\"}]}");
    window->set_project_path(p);
    value noted;
    ASSERT_TRUE(parse_value(R"({"folders": [{"path": "."}], "noted": true})", &noted, nullptr, nullptr, nullptr));
    // Sets data from inside the save, as a plug-in might. If this began a save of its own, the
    // pre-save would be heard again, and the hook would run again within itself.
    plugins.during_pre_save = [&](edit_window* w) { w->set_project_data(noted); };
    // Drops the load heard when the project was bound, leaving only what the save below causes.
    plugins.project_events.clear();
    value changed;
    ASSERT_TRUE(parse_value(R"({"folders": [{"path": "."}], "noted": false})", &changed, nullptr, nullptr, nullptr));
    // The data goes in with "noted" false, the hook turns it to true before the write, and the
    // write takes the later value. One pair of events is heard, and the file and the window's data
    // both end with true.
    window->set_project_data(changed);
    EXPECT_EQ(plugins.project_events, (strings{"pre_save p.corvane-project", "post_save p.corvane-project"}));
    EXPECT_EQ(parsed("p.corvane-project"), noted);
    EXPECT_EQ(window->project_data(), noted);
}

TEST_F(window_project_threads, save_as_is_heard_before_and_after_its_write_and_a_failed_one_only_before) {
    test_support::scripted_dialogs dialogs;
    std::string const chosen = folder.path() + "/team.corvane-project";
    // Starts as true, so the false expected below also proves that the hook ran.
    bool existed_at_pre_save = true;
    plugins.during_pre_save = [&](edit_window*) { existed_at_pre_save = access(chosen.c_str(), F_OK) == 0; };
    // One answer for each of the two prompts. The second names a folder that does not exist, so
    // its write must fail after the pre-save has been heard.
    dialogs.saved_paths = {chosen, folder.path() + "/no such folder/x.corvane-project"};
    plugins.project_events.clear();
    window->prompt_save_project_as();
    drain();
    EXPECT_EQ(plugins.project_events, (strings{"pre_save team.corvane-project", "post_save team.corvane-project"}));
    EXPECT_FALSE(existed_at_pre_save);
    EXPECT_EQ(access(chosen.c_str(), F_OK), 0);

    plugins.project_events.clear();
    window->prompt_save_project_as();
    drain();
    // The first save bound the window to the team file, yet no pre-close of it is heard here: a
    // save that fails does not give up the project already open.
    EXPECT_EQ(plugins.project_events, strings{"pre_save x.corvane-project"}) << "no save to announce";
}

}  // namespace
