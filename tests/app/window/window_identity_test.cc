// What the window tells about itself: its title from the active sheet and
// the workspace, project or folders, built once per update pass; the
// context keys of its panels and groups; the focus chain that skips the
// text control while the focus is in the side bar; the save when the focus
// goes; focusing a sheet for a panel; and the variables, against Python's
// os.path.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/folders/folder_list.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "catalogue/file_watcher.h"
#include "core/path_functions.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tests/app/window/sheets/fake_sheet.h"
#include "tests/app/window/window_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/messages.h"

namespace {

using strings = std::vector<std::string>;

// A panel with a name and type of the test's choosing and no content. It takes the focus as soon
// as it is shown, which the panel_has_focus case relies on.
class panel_of_type : public dialog_panel_control {
public:
    panel_of_type(std::string name, std::string type) : name_(std::move(name)), type_(std::move(type)) {}
    substring name() const override { return name_; }
    substring type() const override { return type_; }
    void show(sheet*, value const&) override { focus(nullptr); }
    bool accepts_focus() override { return true; }
    void on_hidden() override {}
    void on_sheet_activated(sheet*) override {}

private:
    std::string name_, type_;
};

// Stands in for the rows of the side bar: a plain control that can hold the focus.
struct focusable : control {
    bool accepts_focus() override { return true; }
};

// The base fixture makes the window and runs its first posted work; this one adds a fake native
// window around it, which focus changes and update requests can work against.
class window_identity_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // After a skip the base has made no window, so there would be nothing to attach.
        if (IsSkipped()) return;
        native.attach_root(window.get());
    }
    // The inserted sheet becomes the active one, and the work its insertion posts has run by the
    // time this returns. Tests can therefore look at the window's state straight away.
    SP<sheets_test::fake_sheet> add_sheet(std::string const& name, std::string const& file) {
        SP<sheets_test::fake_sheet> s(new sheets_test::fake_sheet(name, file));
        window->sheet_list()->insert_sheet(s, 0, true, -1);
        drain();
        return s;
    }
    // In the cases below, op 0 asks whether the key equals the operand and op 1 whether it
    // differs.
    bool context(char const* key, int op, value operand) {
        return window->query_context({substring(key), op, std::move(operand), false});
    }
    // As a member of the derived class it is destroyed before the base destructor clears and
    // releases the window.
    fake_window native;
};

TEST_F(window_identity_threads, the_title_names_the_file_below_its_folder_or_by_its_path_and_the_label_of_the_window) {
    // All paths in the cases are put below the real home folder, because two of them expect it
    // shortened to "~".
    std::string const home = home_dir();
    ASSERT_FALSE(home.empty());
    // A file in one open folder is named from below it, a/b.txt for /src/a/b.txt. With two folders
    // the folder's name goes in front, src/a/b.txt, to tell them apart. A file outside them, or
    // with relative paths off, gets its full path, and with both switched off just its name.
    struct title_case {
        char const* what;
        strings folders;
        char const* workspace;
        char const* file;  // below home
        char const* suffix;
        bool rel_path, full_path, project_first;
        std::string title;
    } const cases[] = {
        {"one folder", {"/src"}, "", "/src/a/b.txt", "", true, true, false, "a/b.txt (src)"},
        {"two folders", {"/src", "/doc"}, "", "/src/a/b.txt", "", true, true, false, "src/a/b.txt (src, doc)"},
        {"no relative paths", {"/src"}, "", "/src/a/b.txt", "", false, true, false, "~/src/a/b.txt (src)"},
        {"a file outside the folders", {"/src"}, "", "/else/c.txt", "", true, true, false, "~/else/c.txt (src)"},
        {"the file name with its suffix", {}, "", "/a/b.txt", "x", true, false, false, "b.txt - x"},
        {"the workspace after", {"/src"}, "/team.corvane-workspace", "/src/a.txt", "", true, true, false,
         "a.txt (team)"},
        {"the workspace first", {"/src"}, "/team.corvane-workspace", "/src/a.txt", "", true, true, true,
         "team - a.txt"},
    };
    for (title_case const& c : cases) {
        // The cases share the fixture's window, so the sheets and folders of the last one have to
        // go first.
        window->sheet_list()->clear();
        window->folder_list()->remove_all_folders();
        SP<edit_window> w = window;
        // The workspace file is given when a window is made, so these cases need a window of their
        // own. It is put in the others list, whose sheets the base destructor clears before
        // letting the windows go.
        if (*c.workspace) {
            window_services services = window->services();
            w = new edit_window(&list, 8, home + c.workspace, services, preferences, addon_factory(&make_empty_addons),
                                nullptr);
            others.push_back(w);
        }
        for (std::string const& f : c.folders) w->folder_list()->add_folder(home + f);
        // All three settings are written for every case, so none carries over from the one before.
        preferences->set("show_rel_path", value::make_bool(c.rel_path));
        preferences->set("show_full_path", value::make_bool(c.full_path));
        preferences->set("show_project_first", value::make_bool(c.project_first));
        // The sheet is called "b", yet the titles end in b.txt or a.txt: they come from the file's
        // path and not from the sheet's name.
        SP<sheets_test::fake_sheet> s(new sheets_test::fake_sheet("b", home + c.file));
        w->sheet_list()->insert_sheet(s, 0, true, -1);
        drain();
        // Set after the posted work has run, so title() has to take the suffix into account
        // without another pass.
        s->set_label_suffix(c.suffix);
        EXPECT_EQ(w->title(), c.title) << c.what;
    }
}

TEST_F(window_identity_threads, an_untitled_sheet_is_marked_unsaved_and_no_sheet_gives_no_title) {
    window->sheet_list()->clear();
    EXPECT_EQ(window->title(), "");
    sheet* s = window->new_file(-1, 0);
    ASSERT_NE(s, nullptr);
    // The bullet marks the sheet as unsaved, although nothing has been typed into it.
    EXPECT_EQ(window->title(), s->name().str() + " \u2022");
}

TEST_F(window_identity_threads, many_title_requests_wait_for_one_update_pass) {
    // Uses up any request left from making the window, so that the flag starts out false.
    window->update();
    EXPECT_FALSE(window->title_pending());
    window->request_title_update();
    // Asking twice leaves one pending flag, which a single update() clears.
    window->request_title_update();
    EXPECT_TRUE(window->title_pending());
    EXPECT_TRUE(window->needs_update());
    window->update();
    EXPECT_FALSE(window->title_pending());
}

TEST_F(window_identity_threads, the_context_keys_of_panels_and_groups) {
    // Two panels are added and neither is shown. The second has a name unlike its type, so the
    // keys panel and panel_type cannot be mixed up unnoticed.
    window->panels().add(SP<dialog_panel_control>(new panel_of_type("find", "find")));
    window->panels().add(SP<dialog_panel_control>(new panel_of_type("output.exec", "output")));
    SP<sheets_test::fake_sheet> a = add_sheet("a", "/d/a");
    struct context_case {
        char const* key;
        int op;
        value operand;
        bool answer;
    };
    // With no panel shown, panel_type answers false to both "is" and "is not". An operand of the
    // wrong type, such as 3 for panel, also gives false, and so does an op other than 0 and 1,
    // tried here as 2.
    context_case const hidden[] = {
        {"panel_visible", 0, value::make_bool(false), true},
        {"panel_has_focus", 0, value::make_bool(true), false},
        // No panel under that name is the no panel shown.
        {"panel", 0, value("nowhere"), true},
        {"panel", 0, value("find"), false},
        {"panel", 0, value::make_int(3), false},
        {"panel_type", 0, value("find"), false},
        {"panel_type", 1, value("find"), false},
        {"group_has_transient_sheet", 0, value::make_bool(false), true},
        {"group_has_multiselect", 0, value::make_bool(false), true},
        {"group_has_multiselect", 1, value::make_bool(true), true},
        {"group_has_multiselect", 2, value::make_bool(false), false},
    };
    // The key and op in the message tell which row failed.
    for (context_case const& c : hidden) EXPECT_EQ(context(c.key, c.op, c.operand), c.answer) << c.key << c.op;

    add_sheet("b", "/d/b");
    // Adds the first sheet to the selection next to the new one, which is what turns
    // group_has_multiselect true.
    window->sheet_list()->group_at(0)->select(0, true, 0);
    ASSERT_EQ(window->selected_sheets().size(), 2u);
    window->show_panel("find", value());
    // Now "find" is both shown and focused. The name "nowhere" no longer matches, since there is a
    // panel to compare with, and asking whether it is not output.exec is answered with true.
    context_case const shown[] = {
        {"panel_visible", 0, value::make_bool(true), true},
        {"panel_has_focus", 0, value::make_bool(true), true},
        {"panel", 0, value("find"), true},
        {"panel", 1, value("find"), false},
        {"panel", 0, value("nowhere"), false},
        {"panel", 1, value("output.exec"), true},
        {"panel_type", 0, value("find"), true},
        {"panel_type", 1, value("output"), true},
        {"panel_type", 0, value::make_bool(true), false},
        {"group_has_multiselect", 0, value::make_bool(true), true},
    };
    for (context_case const& c : shown) EXPECT_EQ(context(c.key, c.op, c.operand), c.answer) << c.key << c.op;
}

TEST_F(window_identity_threads, with_the_focus_in_the_side_bar_the_pane_hears_key_commands_and_the_text_does_not) {
    open_text("a.txt", "text\n");
    SP<focusable> rows(new focusable);
    window->set_side_bar_content(rows);
    auto holds_text_control = [](std::vector<SP<control>> const& chain) {
        for (SP<control> const& c : chain) {
            if (dynamic_cast<tandril_text_control*>(c.get())) return true;
        }
        return false;
    };
    auto holds = [](std::vector<SP<control>> const& chain, control* wanted) {
        for (SP<control> const& c : chain) {
            if (c.get() == wanted) return true;
        }
        return false;
    };
    // Taken before the focus moves, to show that the chain does hold the text control in the
    // ordinary case; without this the later absence would prove little.
    std::vector<SP<control>> in_text;
    window->collect_focus_chain(&in_text);
    EXPECT_TRUE(holds_text_control(in_text));

    rows->focus(nullptr);
    std::vector<SP<control>> in_side_bar;
    window->collect_focus_chain(&in_side_bar);
    // The pane stays in the chain, so its key commands still work from the side bar, while the
    // text control drops out.
    EXPECT_TRUE(holds(in_side_bar, window->pane(0)));
    EXPECT_FALSE(holds_text_control(in_side_bar));
    // The chain ends with the control that has the focus.
    EXPECT_EQ(in_side_bar.back().get(), rows.get());
}

TEST_F(window_identity_threads, losing_the_focus_saves_a_file_on_disk_when_asked_and_never_an_untitled_one) {
    text_sheet* on_disk = open_text("kept.txt", "old\n");
    on_disk->buffer()->insert(0, U"new ", true, true);
    window->on_focus_lost();
    // Gives a save that should not happen the chance to run before the file is read.
    drain();
    EXPECT_EQ(read_back("kept.txt"), "old\n");

    on_disk->view()->get_settings()->set("save_on_focus_lost", value::make_bool(true));
    window->on_focus_lost();
    // The save finishes through the main queue, so the test waits for the file's bytes. Inserting
    // "new " at 0 turns "old\n" into "new old\n".
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return read_back("kept.txt") == "new old\n"; }));

    auto* untitled = dynamic_cast<text_sheet*>(window->new_file(-1, 0));
    ASSERT_NE(untitled, nullptr);
    untitled->buffer()->insert(0, U"draft", true, true);
    // The setting is on here too, so the missing file is what keeps this buffer from being saved.
    // It must stay dirty and get no file.
    untitled->view()->get_settings()->set("save_on_focus_lost", value::make_bool(true));
    window->on_focus_lost();
    drain();
    EXPECT_TRUE(untitled->buffer()->is_dirty());
    EXPECT_FALSE(untitled->has_file_on_disk());
}

TEST_F(window_identity_threads, gaining_the_focus_stats_again_the_files_of_folders_whose_watch_never_reported) {
    // Counts checks and reported changes apart, so a check that finds the file unchanged can still
    // be seen.
    class counting_watch final : public file_watch_listener {
    public:
        void check_started(std::string const&) override { ++checks; }
        void file_changed(std::string const&, file_info const&) override { ++changes; }
        void file_removed(std::string const&) override {}
        int checks = 0;
        int changes = 0;
    };
    file_watcher files(&file_system);
    // Set before new_window(), as the window made in SetUp came too early to know this watcher.
    watcher = &files;
    SP<edit_window> watching = new_window();
    counting_watch listener;
    std::string const path = write("watched.txt", "one");
    files.watch(path, &listener);
    // Waits until the first look at the file has been reported, so that it is not mistaken for the
    // check caused by the focus.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return listener.changes == 1; }));
    // Nothing changed in the folder since, so its watch has not reported.
    int const before = listener.checks;
    watching->on_focus_gained();
    // The check starts within on_focus_gained() itself; no queue has run in between.
    EXPECT_EQ(listener.checks, before + 1);
    drain();
    // The listener, the window and then the window's posted work are finished with here, while the
    // watcher they use still exists.
    files.unwatch(path, &listener);
    watching = nullptr;
    drain();
}

TEST_F(window_identity_threads, focusing_a_sheet_selects_it_or_makes_a_selected_one_the_focused_tab) {
    SP<sheets_test::fake_sheet> a = add_sheet("a", "/d/a");
    SP<sheets_test::fake_sheet> b = add_sheet("b", "/d/b");
    // The sheet added last is active, so focusing a is a real change.
    ASSERT_EQ(window->active_sheet(), b.get());
    window->focus_sheet(a.get());
    EXPECT_EQ(window->active_sheet(), a.get());
    // A sheet the window does not hold changes nothing.
    sheets_test::fake_sheet stranger("c", "/d/c");
    window->focus_sheet(&stranger);
    EXPECT_EQ(window->active_sheet(), a.get());
}

TEST_F(window_identity_threads, the_variables_split_paths_as_pythons_os_path_does) {
    // Picks the cases where splitting is easy to get wrong: .bashrc has no extension, x.tar.gz
    // only gz, foo. an empty one, and the dot in the folder b.c does not count.
    char const* const paths[] = {
        "/home/u/src/main.c", "/home/u/.bashrc",   "/tmp/x.tar.gz",   "/a/b/noext",      "/a/b.c/d",
        "/a/foo.",            "/a/.hidden.txt",    "/a/b/c.d.e",      "/x.c",            "/a b/ç d.tx t",
    };
    // Prints one line per path with five columns; ext[1:] drops the dot that Python keeps. For
    // /tmp/x.tar.gz these are the path, /tmp, x.tar.gz, x.tar and gz.
    std::string const script = R"(
import os, sys
for p in sys.stdin.read().split('\n'):
    if not p:
        continue
    d, n = os.path.split(p)
    stem, ext = os.path.splitext(n)
    print('\t'.join([p, d, n, stem, ext[1:]]))
)";
    std::string input;
    for (char const* p : paths) input += std::string(p) + "\n";
    std::string const expected = test_support::run_python(script, input);

    std::string got;
    for (char const* p : paths) {
        // Leaves the new sheet as the only one, so the variables speak of this path.
        window->sheet_list()->clear();
        add_sheet("s", p);
        value const vars = window->extract_variables(false);
        std::string line;
        // The keys stand in the order of the script's columns, because whole lines are compared.
        for (char const* key : {"file", "file_path", "file_name", "file_base_name", "file_extension"}) {
            value const* v = nullptr;
            ASSERT_TRUE(vars.find_member(key, &v)) << key;
            // The first column is never empty, so every later one gets its tab, even when the
            // extension before or after it is empty.
            line += (line.empty() ? "" : "\t") + v->as_string();
        }
        got += line + "\n";
    }
    EXPECT_EQ(got, expected);
}

TEST_F(window_identity_threads, the_variables_hold_the_folder_project_packages_and_platform) {
    // Binding a project reads it, and a missing one holds no folders.
    window->set_project_path("/p/team.corvane-project");
    window->folder_list()->add_folder(folder.path());
    value const vars = window->extract_variables(true);
    strings keys;
    for (auto const& [key, v] : vars.as_object()) keys.push_back(key);
    // Compares the full set of keys, in alphabetical order. No sheet is open, so none of the file
    // variables may appear.
    EXPECT_EQ(keys, (strings{"folder", "packages", "platform", "project", "project_base_name", "project_extension",
                             "project_name", "project_path"}));
    EXPECT_EQ(vars.as_object().find("folder")->second.as_string(), folder.path());
    EXPECT_EQ(vars.as_object().find("platform")->second.as_string(), "Linux");
    // From /p/team.corvane-project come the base name team, the extension without its dot, and the
    // path /p.
    EXPECT_EQ(vars.as_object().find("project_base_name")->second.as_string(), "team");
    EXPECT_EQ(vars.as_object().find("project_extension")->second.as_string(), "corvane-project");
    EXPECT_EQ(vars.as_object().find("project_path")->second.as_string(), "/p");
}

}  // namespace
