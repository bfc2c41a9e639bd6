// The application's session headless, over fake native windows: a session
// restored and written back (read by Python's json), which stored copy
// start-up takes, the shut-down in each hot-exit setting, and a session
// that cannot be written keeping every window open.

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/session/deferred_contents.h"
#include "app/session/session_files.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/windows/application_window_list.h"
#include "core/indexing_log_switch.h"
#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tests/app/windows/window_list_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/json_values.h"
#include "tests/support/oracle.h"
#include "tests/support/toolkit/fake_window.h"

namespace {

class session_threads : public window_test::window_list_fixture {
protected:
    application_window_list* make_list() {
        application_window_list::parts parts = list_parts();
        parts.services.file_system = &file_system;
        parts.state_folder = state;
        parts.build_number = 4215;
        make_list_from(std::move(parts), SP<settings>(new settings));
        list->show_error = [this](std::string const& message) { shown.push_back(message); };
        return list.get();
    }
    void wait_for_sheets() {
        for (edit_window* w : list->windows())
            for (SP<sheet> const& s : w->sheets())
                ASSERT_TRUE(run_until(&px_main_work_queue(), [&s] { return !s->is_loading(); }));
        drain();
    }
    // What Python's json reads of a session file (tests/app/session/session_sheets.py).
    std::string sheets_of(char const* name) {
        return test_support::run_command({"python3", test_support::source_dir() + "/tests/app/session/session_sheets.py",
                                          session_path(state, name), "files"})
            .out;
    }
    std::string session_text(char const* name) {
        std::string bytes;
        read_file(session_path(state, name).c_str(), &bytes, 1 << 24, nullptr);
        return bytes;
    }
    bool exists(char const* name) {
        struct stat info;
        return stat(session_path(state, name).c_str(), &info) == 0;
    }
    // Takes the windows the shut-down closed out of the list, as their
    // native windows' ends would.
    void end_closed_windows() {
        for (auto const& native : factory.made) list->closed(native.get());
    }
    void type_into(edit_window* w, std::u32string const& text) {
        auto* s = dynamic_cast<text_sheet*>(w->active_sheet() ? w->active_sheet() : w->new_file(-1, 0));
        ASSERT_NE(s, nullptr);
        s->buffer()->begin_edit("insert");
        s->buffer()->insert(0, text, true, true);
        s->buffer()->end_edit(s->view().get(), false, false);
    }

    std::string const state = folder.path() + "/Local";
    std::vector<std::string> shown;
    // The native windows go before the list, as before the program ends.
    void drop_list() {
        factory.made.clear();
        list.reset();
    }
};

TEST_F(session_threads, a_restored_session_with_unsaved_text_is_written_back_whole) {
    std::string const file = write("f.txt", "line\n");
    application_window_list* windows = make_list();
    std::string const stored = R"({"windows": [{"window_id": 4, "buffers": [{"contents": "xyz"},
        {"file": ")" + file + R"(", "contents": "abcline\n"}], "groups": [{"sheets": [{"buffer": 0, "type": "text"},
        {"buffer": 1, "type": "text", "file": ")" + file + R"(", "selected": true}]}]}],
        "last_window_id": 4, "file_history": ["/a/b.txt"], "settings": {"new_window_width": 900},
        "workspaces": {"recent_workspaces": ["/w/one.corvane-workspace", 7, "/w/two.corvane-workspace"]}})";
    ASSERT_TRUE(windows->restore_session(value(), test_support::json(stored.c_str())));
    ASSERT_EQ(windows->windows().size(), 1u);
    EXPECT_EQ(windows->windows()[0]->window_id(), 4);
    EXPECT_EQ(windows->create_window()->window_id(), 5) << "new ids go on from the session's";
    wait_for_sheets();
    // The second window is empty; the first holds both sheets.
    windows->save_session(session_file, 2, nullptr);
    windows->stop_background_work(false);
    EXPECT_EQ(sheets_of(session_file),
              "|xyz|no undo\nf.txt|abcline\n|no undo\nfiles: b.txt\n");
    struct stat info;
    ASSERT_EQ(stat(session_path(state, session_file).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(stat(state.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_FALSE(exists("Session.corvane_session.tmp"));
    value const written = test_support::json(session_text(session_file).c_str());
    value const* width = nullptr;
    ASSERT_TRUE(written.find_member("settings", &width));
    EXPECT_TRUE(width->has_member("new_window_width"));
    value const* workspaces = nullptr;
    ASSERT_TRUE(written.find_member("workspaces", &workspaces));
    EXPECT_EQ(*workspaces,
              test_support::json(R"({"recent_workspaces": ["/w/one.corvane-workspace", "/w/two.corvane-workspace"]})"))
        << "the recent list in its order, without what was not a path";
    // Mode 1 keeps the file and leaves out what cannot be reopened from disk.
    windows->save_session(session_file, 1, nullptr);
    windows->stop_background_work(false);
    EXPECT_EQ(sheets_of(session_file),
              "f.txt|-|no undo\nfiles: b.txt\n");
    // Mode 0 keeps no sheet, but the file joins the history.
    windows->save_session(session_file, 0, nullptr);
    windows->stop_background_work(false);
    EXPECT_EQ(sheets_of(session_file), "files: f.txt b.txt\n");
    // The texts go unasked before the windows do.
    for (edit_window* w : windows->windows())
        for (SP<sheet> const& s : w->sheets()) w->sheet_list()->close_sheet(s.get(), 0);
}

TEST_F(session_threads, start_up_takes_the_auto_save_only_when_it_holds_windows) {
    char const session[] = R"({"windows": [{"window_id": 1}], "last_window_id": 1})";
    struct {
        char const* auto_save;
        int id;
    } const cases[] = {
        {"null", 1},
        {"{}", 1},
        {"[]", 1},
        {R"({"windows": []})", 1},
        {R"({"windows": [{"window_id": 9}], "last_window_id": 9})", 9},
        {R"([{"window_id": 8}])", 8},
    };
    for (auto const& c : cases) {
        application_window_list* windows = make_list();
        ASSERT_TRUE(windows->restore_session(test_support::json(c.auto_save), test_support::json(session))) << c.auto_save;
        ASSERT_EQ(windows->windows().size(), 1u) << c.auto_save;
        EXPECT_EQ(windows->windows()[0]->window_id(), c.id) << c.auto_save;
        EXPECT_FALSE(windows->restore_session(value(), test_support::json(session))) << "only once";
        drop_list();
    }
    application_window_list* windows = make_list();
    EXPECT_FALSE(windows->restore_session(value(), test_support::json(R"({"file_history": ["/x"]})")));
    EXPECT_EQ(windows->file_history().size(), 1) << "a session without windows still gives its histories";
    EXPECT_FALSE(windows->restore_session(value(), test_support::json("17")));
}

TEST_F(session_threads, the_session_keeps_the_process_s_indexing_log_switch) {
    struct kept {
        char const* stored;
        bool before, after;  // the switch before the restore, and after it
    } const cases[] = {
        {R"({"log_indexing": true})", false, true},
        {R"({"log_indexing": false})", true, false},
        {R"({"log_indexing": "yes"})", true, true},  // not a bool: left as it was
        {R"({})", false, false},
    };
    for (kept const& c : cases) {
        set_log_indexing(c.before);
        application_window_list* windows = make_list();
        windows->restore_session(value(), test_support::json(c.stored));
        EXPECT_EQ(log_indexing(), c.after) << c.stored;
        value const* written = nullptr;
        value const session = windows->build_session(2);
        ASSERT_TRUE(session.find_member("log_indexing", &written)) << c.stored;
        EXPECT_EQ(*written, value::make_bool(c.after)) << c.stored;
        drop_list();
    }
    set_log_indexing(false);
}

TEST_F(session_threads, hot_exit_settings_choose_the_mode_and_whether_a_quit_asks) {
    struct {
        char const* preferences;
        int hot_exit_mode;
        int quit_mode;
        bool can_quit;
    } const cases[] = {
        {"{}", 1, 2, true},
        {R"({"hot_exit": "always"})", 1, 2, true},
        {R"({"hot_exit": "only_on_quit"})", 2, 2, true},
        {R"({"hot_exit": "disabled"})", 0, 0, false},
        {R"({"hot_exit": "disabled", "remember_open_files": true})", 0, 1, false},
        {R"({"hot_exit": false})", 0, 0, false},
        {R"({"hot_exit": true})", 1, 2, true},
        {R"({"hot_exit": "sometimes"})", 1, 2, true},
        {R"({"hot_exit": 3})", 1, 2, true},
    };
    for (auto const& c : cases) {
        preferences->clear();
        value const v = test_support::json(c.preferences);
        for (auto const& [key, member] : v.as_object()) preferences->set(substring(key), value(member));
        application_window_list* windows = make_list();
        type_into(windows->create_window(), U"unsaved");
        EXPECT_EQ(windows->hot_exit_mode(), c.hot_exit_mode) << c.preferences;
        EXPECT_EQ(windows->session_mode_for_quit(windows->hot_exit_mode() != 0), c.quit_mode) << c.preferences;
        EXPECT_EQ(windows->can_quit(), c.can_quit) << c.preferences;
        // The text goes unasked before the next case's list.
        for (SP<sheet> const& s : windows->windows()[0]->sheets()) windows->windows()[0]->sheet_list()->close_sheet(s.get(), 0);
        drop_list();
    }
}

TEST_F(session_threads, a_hot_exit_writes_the_unsaved_text_closes_every_window_and_drops_the_auto_save) {
    application_window_list* windows = make_list();
    type_into(windows->create_window(), U"kept");
    windows->create_window();
    // An auto-save from earlier, which a successful quit no longer needs.
    windows->schedule_auto_save_soon();
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return exists(auto_save_session_file); }));
    int answers = 0;
    bool outcome = false;
    windows->quit([&](bool done) {
        ++answers;
        outcome = done;
    });
    EXPECT_EQ(answers, 1);
    EXPECT_TRUE(outcome);
    EXPECT_TRUE(windows->quitting());
    EXPECT_FALSE(exists(auto_save_session_file));
    EXPECT_NE(session_text(session_file).find("\"contents\": \"kept\""), std::string::npos);
    end_closed_windows();
}

TEST_F(session_threads, a_session_that_cannot_be_written_keeps_every_window_open) {
    application_window_list* windows = make_list();
    edit_window* w = windows->create_window();
    type_into(w, U"kept");
    windows->schedule_auto_save_soon();
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return exists(auto_save_session_file); }));
    // A folder where the temporary file goes: no write can replace it, not even root's.
    std::string const temporary = session_path(state, session_file) + ".tmp";
    ASSERT_EQ(mkdir(temporary.c_str(), 0700), 0);
    bool outcome = true;
    windows->quit([&outcome](bool done) { outcome = done; });
    EXPECT_FALSE(outcome);
    EXPECT_FALSE(windows->quitting()) << "the program goes on, with auto-saves";
    EXPECT_EQ(shown, std::vector<std::string>{"Unable to write to session file: " + temporary});
    EXPECT_EQ(windows->windows().size(), 1u);
    EXPECT_TRUE(w->window()) << "the window is still open";
    EXPECT_FALSE(exists(session_file));
    // The last auto-save is kept aside for recovery, whole.
    EXPECT_FALSE(exists(auto_save_session_file));
    EXPECT_NE(session_text(backup_auto_save_session_file).find("\"contents\": \"kept\""), std::string::npos);
    // The next change is auto-saved again.
    ASSERT_EQ(rmdir(temporary.c_str()), 0);
    type_into(w, U"more ");
    ASSERT_TRUE(run_until(&px_main_work_queue(), [this] { return exists(auto_save_session_file); }));
    EXPECT_NE(session_text(auto_save_session_file).find("more kept"), std::string::npos);
    for (SP<sheet> const& s : w->sheets()) w->sheet_list()->close_sheet(s.get(), 0);
}

TEST_F(session_threads, unsaved_text_beyond_what_a_session_may_hold_is_asked_about_at_quit) {
    test_support::scripted_dialogs dialogs;
    application_window_list* windows = make_list();
    // Room for two of the three texts (each 20 bytes and its quotes).
    windows->session_contents_limit = 50;
    edit_window* w = windows->create_window();
    for (char32_t c : {U'a', U'b', U'c'}) {
        w->new_file(-1, 0);
        type_into(w, std::u32string(20, c));
    }
    // The one left out is asked about; a cancel keeps the window and every text.
    dialogs.answers = {dialog_cancel};
    bool outcome = true;
    windows->quit([&outcome](bool done) { outcome = done; });
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&dialogs] { return !dialogs.shown.empty(); }));
    drain();
    EXPECT_FALSE(outcome);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(w->sheets().size(), 3u);
    // The session written holds the two that fit, and reads back whole.
    EXPECT_EQ(sheets_of(session_file), "|" + std::string(20, 'a') + "|undo\n|" + std::string(20, 'b') + "|undo\nfiles: \n");
    // Answered "don't save", the quit goes on and closes the window.
    dialogs.answers = {dialog_no};
    windows->quit([&outcome](bool done) { outcome = done; });
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&dialogs] { return dialogs.shown.size() == 2; }));
    drain();
    EXPECT_TRUE(outcome);
    end_closed_windows();
    EXPECT_TRUE(windows->windows().empty());
}

TEST_F(session_threads, a_text_above_the_per_buffer_cap_is_asked_about_and_one_at_the_cap_is_kept_whole) {
    test_support::scripted_dialogs dialogs;
    application_window_list* windows = make_list();
    edit_window* w = windows->create_window();
    int64_t const cap = text_sheet::session_text_limit;
    w->new_file(-1, 0);
    type_into(w, std::u32string(size_t(cap), U'k'));
    w->new_file(-1, 0);
    type_into(w, std::u32string(size_t(cap) + 1, U'x'));
    dialogs.answers = {dialog_cancel};
    bool outcome = true;
    windows->quit([&outcome](bool done) { outcome = done; });
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&dialogs] { return !dialogs.shown.empty(); }));
    drain();
    EXPECT_FALSE(outcome);
    EXPECT_EQ(dialogs.shown.size(), 1u) << "only the text above the cap is asked about";
    EXPECT_EQ(w->sheets().size(), 2u);
    // Python reads the session back whole: the text at the cap, every character of it.
    std::string const lengths = test_support::run_python(
        "import json, sys\n"
        "s = json.load(open(sys.argv[1]))\n"
        "for b in s['windows'][0]['buffers']:\n"
        "    c = b.get('contents')\n"
        "    print('-' if c is None else '%d %s' % (len(c), set(c) == {'k'}))\n",
        "", {session_path(state, session_file)});
    EXPECT_NE(lengths.find(std::to_string(cap) + " True\n"), std::string::npos) << lengths;
    EXPECT_EQ(lengths.find(std::to_string(cap + 1)), std::string::npos) << lengths;
    for (edit_window* e : windows->windows()) e->sheet_list()->clear();
}

// The auto-save only snapshots the texts on the main thread: what it writes
// is what the buffers held when it began, however they change or close
// before the writer encodes them, and equals the session built at once.
TEST_F(session_threads, an_auto_save_writes_the_texts_as_they_were_when_it_began) {
    application_window_list* windows = make_list();
    std::u32string const texts[] = {U"h\u00e9llo \u4e2d\U0001F600\n\t\"q\"\\", std::u32string(3000, U'w') + U"\n", U"\x01 ctl"};
    edit_window* first = windows->create_window();
    for (std::u32string const& t : {texts[0], texts[1]}) {
        first->new_file(-1, 0);
        type_into(first, t);
    }
    edit_window* second = windows->create_window();
    second->new_file(-1, 0);
    type_into(second, texts[2]);
    value const at_once = windows->build_session(2);

    std::vector<deferred_contents> deferred;
    value later = windows->build_session(2, &deferred);
    EXPECT_EQ(deferred.size(), 3u) << "every text is left to the writer";
    // Typed into, and one closed, before the writer gets to them.
    type_into(first, U"typed after ");
    type_into(second, U"more ");
    second->sheet_list()->clear();
    fill_deferred_contents(&later, std::move(deferred));
    EXPECT_EQ(later, at_once);

    // Through the writer thread, the edits right after it started.
    first->new_file(-1, 0);
    type_into(first, U"kept");
    value const before = windows->build_session(2);
    windows->save_session(auto_save_temp_session_file, 2, nullptr, true);
    type_into(first, U"not yet ");
    windows->stop_background_work(false);
    EXPECT_EQ(test_support::json(session_text(auto_save_temp_session_file).c_str()), before);
    for (edit_window* w : windows->windows()) w->sheet_list()->clear();
}

// Near the session's limit the texts are measured at once, so that an
// auto-save keeps the same texts as a session built at once, and leaves out
// the same.
TEST_F(session_threads, an_auto_save_near_the_session_limit_keeps_what_a_session_built_at_once_keeps) {
    application_window_list* windows = make_list();
    edit_window* w = windows->create_window();
    for (char32_t c : {U'a', U'b', U'c'}) {
        w->new_file(-1, 0);
        type_into(w, std::u32string(20, c));
    }
    struct limit_case {
        int64_t limit;
        size_t deferred;
    };
    // 20 characters take 22 bytes, at most 122.
    for (limit_case const c : {limit_case{50, 0}, limit_case{122 + 2 * 22, 0}, limit_case{3 * 122 - 1, 0},
                               limit_case{3 * 122, 3}, limit_case{0, 0}}) {
        windows->session_contents_limit = c.limit;
        value const at_once = windows->build_session(2);
        std::vector<deferred_contents> deferred;
        value later = windows->build_session(2, &deferred);
        EXPECT_EQ(deferred.size(), c.deferred) << c.limit;
        fill_deferred_contents(&later, std::move(deferred));
        EXPECT_EQ(later, at_once) << c.limit;
    }
    w->sheet_list()->clear();
}

}  // namespace
