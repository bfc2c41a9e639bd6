// The application's window list, headless over fake native windows: ids,
// what a new native window is asked for, the activation order, the lookups,
// the theme reaching every window, a window that cannot be made, and a
// window leaving the list once its native window has ended.

#include "app/windows/application_window_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "render/ui_scale.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/windows/window_list_fixture.h"
#include "tests/support/json_values.h"
#include "tests/support/log_lines.h"
#include "tests/support/toolkit/fake_window.h"
#include "tests/support/toolkit/test_theme.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

using window_list_threads = window_test::window_list_fixture;

// Each case builds a fresh application_window_list over a fake factory, drives it by creating,
// focusing and closing windows, then checks the list's order and lookups or what its collaborators
// wrote down. The factory logs each request in `asked` and owns the native windows in `made`,
// while the list hands out plain edit_window pointers that the tests do not delete. The later
// cases swap the add-on factory for one that records the state a new window loads, which makes
// visible whether it came from the session, from another window or from nowhere. Nothing runs a
// native event loop, so focus and closing are reported by calling window_focused and closed
// directly.
TEST_F(window_list_threads, ids_go_on_from_the_last_one_and_a_given_id_is_kept) {
    application_window_list* list = make_list();
    list->set_last_window_id(7);
    edit_window* first = list->create_window();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->window_id(), 8);
    edit_window* restored = list->create_window(application_window_list::restoring, 3, "", nullptr);
    ASSERT_NE(restored, nullptr);
    EXPECT_EQ(restored->window_id(), 3);
    // The restored window's 3 did not touch the counter, which stood at 8 after the first window,
    // so this one gets 9 and not 4.
    EXPECT_EQ(list->create_window()->window_id(), 9);
    EXPECT_EQ(list->last_window_id(), 9);
}

TEST_F(window_list_threads, the_native_window_takes_the_sessions_size_and_a_child_its_parent) {
    application_window_list* list = make_list(R"({"new_window_width": 1000, "new_window_height": 10})");
    edit_window* first = list->create_window();
    ASSERT_NE(first, nullptr);
    list->create_window(application_window_list::transient_child, 0, "", first->window());
    // The session's height of 10 is too small to be used, so the default of 600 scaled pixels is
    // expected. The cast to int matches the one the fake factory makes when it writes down a size.
    std::string const height = std::to_string(static_cast<int>(to_device_pixels(600)));
    ASSERT_EQ(factory.asked.size(), 2u);
    EXPECT_EQ(factory.asked[0], "Corvane Text 0 1000x" + height);
    // The child has the same size as the first window; only its flags differ, and the " child"
    // suffix, which the factory adds when it is given a parent.
    EXPECT_EQ(factory.asked[1], "Corvane Text 262144 1000x" + height + " child");
    // The editor window is the content of the native window's title bar.
    EXPECT_EQ(get_edit_window(first->window()), first);
}

TEST_F(window_list_threads, focus_moves_a_window_to_the_end_of_the_activation_order) {
    application_window_list* list = make_list();
    edit_window* a = list->create_window();
    edit_window* b = list->create_window();
    edit_window* c = list->create_window();
    EXPECT_EQ(list->windows(), (std::vector<edit_window*>{a, b, c}));
    // From a b c, focusing a gives b c a, focusing c gives b a c, and focusing b gives a c b. The
    // last entry is also the active window.
    for (edit_window* focused : {a, c, b}) list->window_focused(focused);
    EXPECT_EQ(list->windows(), (std::vector<edit_window*>{a, c, b}));
    EXPECT_EQ(list->active_window(), b);
}

TEST_F(window_list_threads, windows_are_found_by_workspace_folder_and_file) {
    application_window_list* list = make_list();
    edit_window* plain = list->create_window();
    edit_window* with_workspace = list->create_window(0, 0, "/p/a.corvane-workspace", nullptr);
    edit_window* with_folder = list->create_window();
    std::string const path = write("shown.txt", "text\n");
    ASSERT_NE(plain->open_file(path, -1, 0), nullptr);
    // The folder need not exist on disk here: the lookups below compare paths only.
    ASSERT_TRUE(with_folder->add_folder("/src/project", false));
    EXPECT_EQ(list->find_window_with_workspace("/p/a.corvane-workspace"), with_workspace);
    EXPECT_EQ(list->find_window_with_workspace("/p/b.corvane-workspace"), nullptr);
    EXPECT_EQ(list->find_window_with_folder("/src/project"), with_folder);
    // A folder lookup wants the very folder that was added, so a parent of it finds nothing.
    EXPECT_EQ(list->find_window_with_folder("/src"), nullptr);
    // No window has a folder above the file yet, so the lookup falls back to the window that has
    // it open.
    EXPECT_EQ(list->find_window_for_file(path), plain);
    // A window whose folders hold the file comes before one that shows it.
    ASSERT_TRUE(with_workspace->add_folder(folder.path(), false));
    EXPECT_EQ(list->find_window_for_file(path), with_workspace);
    // This file was never opened; being anywhere below an added folder is enough, here one level
    // down in "a".
    EXPECT_EQ(list->find_window_for_file("/src/project/a/b.c"), with_folder);
    EXPECT_EQ(list->find_window_for_file("/elsewhere/other.txt"), nullptr);
}

TEST_F(window_list_threads, of_two_windows_holding_the_same_folder_or_file_the_most_recently_focused_is_found) {
    application_window_list* list = make_list();
    edit_window* older = list->create_window();
    edit_window* newer = list->create_window();
    std::string const path = write("both.txt", "text\n");
    // Both windows get the same folder and the same open file. The file lies outside /src/shared,
    // so the lookups below reach a window once through an open sheet and once through a folder.
    for (edit_window* w : {older, newer}) {
        ASSERT_TRUE(w->add_folder("/src/shared", false));
        ASSERT_NE(w->open_file(path, -1, 0), nullptr);
    }
    // No focus was reported, so the order is still that of creation, and the window made last
    // counts as the most recent.
    EXPECT_EQ(list->find_window_with_folder("/src/shared"), newer);
    EXPECT_EQ(list->find_window_for_file(path), newer);
    EXPECT_EQ(list->find_window_for_file("/src/shared/a.c"), newer);
    // Moves the older window to the end of the activation order, which has to turn round all three
    // answers.
    list->window_focused(older);
    EXPECT_EQ(list->find_window_with_folder("/src/shared"), older);
    EXPECT_EQ(list->find_window_for_file(path), older);
    EXPECT_EQ(list->find_window_for_file("/src/shared/a.c"), older);
}

TEST_F(window_list_threads, a_theme_reaches_every_window_and_those_made_later) {
    application_window_list* list = make_list();
    list->create_window();
    list->create_window();
    // Two windows exist before the theme is set and one is made after it, so both ways are
    // covered: handing it to existing windows and giving it to a new one. The check compares
    // pointers, so the windows must hold this very theme and not an equal one.
    SP<theme> t(new test_theme);
    list->set_theme(t);
    list->create_window();
    ASSERT_EQ(factory.made.size(), 3u);
    for (auto const& native : factory.made) EXPECT_EQ(native->root_control()->current_theme(), t.get());
}

TEST_F(window_list_threads, no_native_window_gives_null_and_says_so) {
    application_window_list* list = make_list();
    // The factory still writes the request down but returns null, and the list must pass that on
    // as a null edit_window.
    factory.refuse = true;
    test_support::log_lines log;
    EXPECT_EQ(list->create_window(), nullptr);
    EXPECT_TRUE(log.has("Unable to create window"));
    // A window that failed half-way must not stay behind in the list, where lookups and the
    // activation order would meet it.
    EXPECT_TRUE(list->windows().empty());
}

// Writes down the state each window's add-on is given.
class state_recording_addon final : public app_addon {
public:
    explicit state_recording_addon(std::vector<value>* loaded) : app_addon(addon_find), loaded(loaded) {}
    // Adds one entry for each call, so the size of `loaded` counts the loads, and a window started
    // without a state leaves it empty.
    void load_state(value const& state) override { loaded->push_back(state); }
    std::vector<value>* loaded;
};

// Fixture for what a new window starts from: its list gives each window a recording add-on, and
// the session comes from a JSON text chosen by the case.
class new_window_state_threads : public window_list_threads {
protected:
    // A list of its own for each case: the one before goes as the
    // fixture's would, its native windows first.
    application_window_list* make_recording_list(char const* session_json) {
        // There is no list at the first call in a test; later rows of a table find the previous
        // row's list here and have to take it down first.
        if (list) {
            factory.made.clear();
            list.reset();
        }
        SP<settings> session(new settings);
        value const stored = test_support::json(session_json);
        for (auto const& [key, member] : stored.as_object()) session->set(substring(key), value(member));
        application_window_list::parts parts = list_parts();
        // Each call hands back one new recorder, and all of them write to the same `loaded`. That
        // is why the tests clear it before the window they want to look at.
        parts.make_addons = addon_factory([this](app_window&) {
            return std::vector<SP<app_addon>>{SP<app_addon>(new state_recording_addon(&loaded))};
        });
        return make_list_from(std::move(parts), session);
    }
    // The member's keys, or "-" when it is not an object.
    static std::string keys_of(value const& state, char const* member) {
        value const* part = nullptr;
        // Gives "-" for a missing or non-object member, which keeps it apart from an empty object,
        // whose result is an empty string.
        if (!state.get_object_member(member, &part)) return "-";
        std::string keys;
        // A space follows every key, the last one too, so the expected texts end in a space. They
        // list the keys alphabetically, not in the order the session JSON has them.
        for (auto const& entry : part->as_object()) keys += entry.first + " ";
        return keys;
    }
    std::vector<value> loaded;
};

TEST_F(new_window_state_threads, a_new_window_starts_from_the_stored_state_with_find_histories_only_when_asked) {
    char const* const session = R"({"new_window_settings": {
        "file_history": ["/x/a.txt"],
        "find_state": {"find_history": ["f"], "replace_history": ["r"], "case_sensitive": true},
        "find_in_files": {"where_history": ["/w"], "height": 3}}})";
    struct row {
        bool inherit;
        int flags;
        char const* find_keys;
        char const* find_in_files_keys;
    };
    // The histories are dropped with neither switch on, and kept when either the preference or the
    // flag is. The other keys, case_sensitive and height, stay in every row, so only the histories
    // are filtered.
    for (row const& r : {row{false, 0, "case_sensitive ", "height "},
                         row{true, 0, "case_sensitive find_history replace_history ", "height where_history "},
                         row{false, application_window_list::keep_find_histories,
                             "case_sensitive find_history replace_history ", "height where_history "}}) {
        SCOPED_TRACE(std::to_string(r.inherit) + " " + std::to_string(r.flags));
        // The preferences outlive a row, so the value is set each time: the third row needs it
        // false again after the second, to show that the flag alone is enough.
        preferences->set("inherit_find_history", value::make_bool(r.inherit));
        loaded.clear();
        application_window_list* list = make_recording_list(session);
        edit_window* made = list->create_window(r.flags, 0, "", nullptr);
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(loaded.size(), 1u);
        EXPECT_EQ(keys_of(loaded[0], "find_state"), r.find_keys);
        EXPECT_EQ(keys_of(loaded[0], "find_in_files"), r.find_in_files_keys);
        // The window itself read the state too.
        EXPECT_EQ(made->file_history().to_value().as_array().size(), 1u);
        // The session's copy keeps every history for the next window.
        EXPECT_EQ(keys_of(*list->session_settings().get("new_window_settings"), "find_state"),
                  "case_sensitive find_history replace_history ");
    }
}

TEST_F(new_window_state_threads, a_restored_window_loads_nothing_and_a_new_one_only_a_stored_object) {
    struct row {
        char const* session;
        bool new_window_loads;
    };
    // Only an object counts as a stored state: a missing key and an array both leave the new
    // window without one.
    for (row const& r : {row{R"({"new_window_settings": {"file_history": ["/x/a.txt"]}})", true}, row{"{}", false},
                         row{R"({"new_window_settings": [1]})", false}}) {
        loaded.clear();
        application_window_list* made = make_recording_list(r.session);
        ASSERT_NE(made->create_window(), nullptr);
        EXPECT_EQ(loaded.size(), r.new_window_loads ? 1u : 0u) << r.session;
        loaded.clear();
        // In the first row a stored state exists, and in all rows another window is already open,
        // yet a restored window takes neither.
        ASSERT_NE(made->create_window(application_window_list::restoring, 40, "", nullptr), nullptr);
        EXPECT_TRUE(loaded.empty()) << r.session;
    }
}

TEST_F(new_window_state_threads, a_window_made_while_another_is_focused_starts_from_that_ones_state) {
    // With an empty session the first window has nothing to load, so whatever the second one loads
    // can only come from the first.
    application_window_list* list = make_recording_list("{}");
    edit_window* first = list->create_window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(loaded.empty());
    std::string const path = write("open.txt", "text\n");
    ASSERT_NE(first->open_file(path, -1, 0), nullptr);
    // No focus call is needed before this: a created window goes to the end of the activation
    // order, so the first is the active one.
    edit_window* second = list->create_window();
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(loaded.size(), 1u);
    // The first window's open file is in the history the second starts with.
    value const history = second->file_history().to_value();
    ASSERT_EQ(history.as_array().size(), 1u);
    EXPECT_EQ(history.as_array()[0].as_string(), path);
}

TEST_F(window_list_threads, a_window_with_unsaved_text_may_not_close_unasked_and_leaves_once_gone) {
    application_window_list* list = make_list();
    edit_window* kept = list->create_window();
    edit_window* clean = list->create_window();
    sheet* s = kept->new_file(-1, 0);
    ASSERT_NE(s, nullptr);
    // An empty window may close at once; the check comes before the edit, so the refusal below is
    // down to the text.
    EXPECT_TRUE(list->can_close(clean->window()));
    auto* text = dynamic_cast<text_sheet*>(s);
    ASSERT_NE(text, nullptr);
    text->buffer()->insert(0, U"unsaved", true, true);
    EXPECT_FALSE(list->can_close(kept->window()));
    ::window* gone = clean->window();
    // Stands in for the native window reporting its own end. The edit window behind it is not used
    // again from here on.
    list->closed(gone);
    EXPECT_EQ(list->windows(), std::vector<edit_window*>{kept});
    // The user dropped the text before the window goes unasked.
    kept->sheet_list()->close_sheet(s, remove_notify);
}

TEST_F(window_list_threads, a_window_gone_with_a_project_tells_the_plug_ins_the_project_closes) {
    application_window_list* list = make_list();
    edit_window* kept = list->create_window();
    edit_window* with_project = list->create_window();
    edit_window* without = list->create_window();
    with_project->set_project_path(write("p.corvane-project", "{}"));
    // Setting the project path may have told the plug-ins something already; clearing leaves just
    // what the closings send.
    plugins.project_events.clear();
    // A window without a project goes first and must send nothing, so the single event after the
    // next closing belongs to the project.
    list->closed(without->window());
    EXPECT_EQ(plugins.project_events, std::vector<std::string>{});
    list->closed(with_project->window());
    EXPECT_EQ(plugins.project_events, std::vector<std::string>{"pre_close p.corvane-project"});
    EXPECT_EQ(list->windows(), std::vector<edit_window*>{kept});
}

}  // namespace
