// A text sheet's file changing on disk, told through the watcher's slots
// as the file watcher tells them: a silent reload of a clean buffer, the
// question for a changed one and its three answers, a window in the
// background, the editor's own save, and a file deleted and put back.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <fcntl.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "app/window/sheet_kinds/text_sheet_file_change_listener.h"
#include "catalogue/file_watcher.h"
#include "core/default_file_system.h"
#include "core/file_info.h"
#include "core/path_functions.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/toolkit/fake_window.h"
#include "ui/control/control.h"

namespace {

using text_sheet_test::native_fake_window;

class text_sheet_reloading_threads : public text_sheet_test::text_sheet_fixture {
protected:
    // Sheets are handed this root control, and the root hangs from the fake window, so setting
    // parent.active decides whether a sheet finds itself in the focused window.
    text_sheet_reloading_threads() {
        parent.attach_root(root.get());
        notification_manager()->set_status_callback([this](std::string const& text) { statuses.push_back(text); });
    }
    // Work still queued for the main thread may reach the watcher, the root control or statuses,
    // and these members are destroyed as soon as this body ends. Draining here runs it while they
    // exist.
    ~text_sheet_reloading_threads() override { drain(); }

    // A sheet on the file with its watch announced.
    SP<text_sheet> open(std::string const& path) {
        // Built directly and not through make_sheet, because the sheet needs this fixture's
        // watcher.
        SP<text_sheet> s(new text_sheet(services.get(), &watcher));
        s->set_window_control(root.get());
        s->load_file(path, 0);
        // EXPECT and not ASSERT, since a fatal gtest assertion returns without a value and this
        // function has to return the sheet.
        EXPECT_TRUE(loaded(*s));
        // The listener takes ownership of the record. The drain that follows runs whatever the
        // load and the watch have queued, and then the test itself reports that the check has
        // started.
        s->change_listener()->watch(std::make_unique<file_watch_record>(path));
        drain();
        s->change_listener()->check_started(path);
        return s;
    }

    // Appends as `printf >> f` does and tells the listener.
    void append(text_sheet& s, std::string const& path, std::string const& bytes) {
        // The stream is a temporary, closed and flushed at the end of this statement. Kept open in
        // a variable, it could still hold the bytes when tell_changed reads the file's state.
        std::ofstream(path, std::ios::binary | std::ios::app) << bytes;
        tell_changed(s, path);
    }

    // Returns void so that ASSERT_TRUE can be used. A failed stat leaves just this function, and
    // the calling test goes on.
    static void tell_changed(text_sheet& s, std::string const& path) {
        file_info state;
        ASSERT_TRUE(stat_file(path.c_str(), &state));
        s.change_listener()->file_changed(path, state);
    }

    default_file_system file_system{&px_main_work_queue(), 1};
    // Declared after file_system, whose address it keeps, so that it is destroyed first.
    file_watcher watcher{&file_system};
    native_fake_window parent;
    SP<control> root{new control};
    test_support::scripted_dialogs dialogs;
    std::vector<std::string> statuses;
};

TEST_F(text_sheet_reloading_threads, a_clean_buffer_in_the_focused_window_reloads_silently) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = open(path);
    append(*s, path, "two\n");
    EXPECT_TRUE(loaded(*s));
    EXPECT_EQ(s->buffer()->text_utf8(), "one\ntwo\n");
    // Comparing the whole list also proves that the reload was announced once and that no other
    // status came with it.
    EXPECT_EQ(statuses, std::vector<std::string>{"Reloading " + display_path(path)});
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(s->modified_state(), 0u);
}

TEST_F(text_sheet_reloading_threads, a_changed_buffer_asks_and_each_answer_acts) {
    struct {
        char const* kind;
        dialog_answer answer;
        char const* text;
        // Only "always ignore" ends later reloading. Cancel keeps the edited text too, but a
        // further change would be asked about again.
        bool reloading_after;
    } const cases[] = {
        {"reload", dialog_yes, "one\ntwo\n", true},
        {"always ignore", dialog_no, "edit one\n", false},
        {"cancel", dialog_cancel, "edit one\n", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind);
        std::string const path = write("f.txt", "one\n");
        SP<text_sheet> s = open(path);
        // The buffer now reads "edit one" while the disk gets "one" and "two", so the text at the
        // end tells a reload, which loses the edit, from a refusal, which keeps it.
        s->buffer()->insert(0, U"edit ", true, true);
        // The scripted dialogs outlive a case. Without clearing them the wait below would end at
        // once on the previous case's question.
        dialogs.shown.clear();
        dialogs.answers = {c.answer};
        append(*s, path, "two\n");
        // A second change while the question is out is not asked about.
        append(*s, path, "");
        ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !dialogs.shown.empty(); }));
        // Waiting stops at the first question. Draining afterwards gives a second one the chance
        // to appear, which is what makes the count of 1 below mean something.
        drain();
        EXPECT_TRUE(loaded(*s));
        ASSERT_EQ(dialogs.shown.size(), 1u);
        EXPECT_EQ(dialogs.shown[0].message, display_path(path) + "\n\nHas changed on disk.\nDo you want to reload it?");
        EXPECT_EQ(dialogs.shown[0].ok_label, "Reload");
        EXPECT_EQ(dialogs.shown[0].no_label, "Always Ignore");
        EXPECT_EQ(s->buffer()->text_utf8(), c.text);
        settings const& layer = *s->buffer()->get_settings();
        EXPECT_TRUE(layer.get("allow_quiet_save")->as_bool());
        value const* reload = layer.get_own("reload_file_on_change");
        // Without an entry of its own the buffer goes on reloading. "Always ignore" has to leave
        // false in this layer, and the other two answers may leave nothing or true.
        EXPECT_EQ(!reload || reload->as_bool(), c.reloading_after);
    }
}

TEST_F(text_sheet_reloading_threads, a_background_window_handles_the_change_when_focused_unless_told_at_once) {
    for (char const* preferences : {R"({})", R"({"reload_file_in_background": true})"}) {
        SCOPED_TRACE(preferences);
        start(preferences);
        statuses.clear();
        // Derived from the preference text: only the second case contains "true", the one that
        // reloads in the background.
        bool const at_once = std::string(preferences).find("true") != std::string::npos;
        std::string const path = write("f.txt", "one\n");
        SP<text_sheet> s = open(path);
        parent.active = false;
        append(*s, path, "two\n");
        EXPECT_TRUE(loaded(*s));
        EXPECT_EQ(s->buffer()->text_utf8(), at_once ? "one\ntwo\n" : "one\n");
        EXPECT_EQ(s->change_listener()->has_pending(), !at_once);
        parent.active = true;
        // Changing parent.active informs nobody, so the test delivers the focus event itself. This
        // is the moment at which a pending change is taken up.
        s->window_focused();
        EXPECT_TRUE(loaded(*s));
        EXPECT_EQ(s->buffer()->text_utf8(), "one\ntwo\n");
        // One reload in either case: the deferred one happens on focus, and the one done at once
        // is not repeated on focus.
        EXPECT_EQ(statuses.size(), 1u);
        EXPECT_FALSE(s->change_listener()->has_pending());
    }
}

TEST_F(text_sheet_reloading_threads, the_editors_own_save_changes_nothing) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = open(path);
    s->buffer()->insert(0, U"zero ", true, true);
    std::optional<bool> saved;
    s->save(nullptr, 0, 0, [&saved](bool ok) { saved = ok; });
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&saved] { return saved.has_value(); }));
    // Drops the messages of the save itself, so that whatever is left at the end was caused by the
    // reported change.
    statuses.clear();
    tell_changed(*s, path);
    drain();
    EXPECT_TRUE(statuses.empty());
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(s->modified_state(), 0u);
}

TEST_F(text_sheet_reloading_threads, a_deleted_file_put_back_as_it_was_is_loaded_again_without_reading) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = open(path);
    // Taken before the file is removed, because its times are needed to make the new file pass for
    // the old one.
    struct stat before;
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    ASSERT_EQ(std::remove(path.c_str()), 0);
    s->change_listener()->file_removed(path);
    EXPECT_EQ(s->modified_state(), 4u);

    write("f.txt", "one\n");
    // utimensat expects the access time first and the modification time second. With the same
    // bytes the size matches as well. The inode's change time cannot be set this way, so the sheet
    // has to recognise the file without it.
    struct timespec const stamps[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), stamps, 0), 0);
    s->change_listener()->check_started(path);
    statuses.clear();
    tell_changed(*s, path);
    EXPECT_EQ(s->modified_state(), 0u);
    // Checked right after the report, with no queue run in between: the modified state is already
    // back to 0 and no load is under way.
    EXPECT_FALSE(s->is_loading());
    EXPECT_TRUE(statuses.empty());
}

}  // namespace
