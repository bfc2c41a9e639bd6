// Sheets following their files through the real watcher: inotify on the
// GLib loop after a headless start reports what shell commands do to the
// files, with no listener slot called by hand.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/window/sheet_kinds/image_sheet.h"
#include "app/window/sheet_kinds/text_sheet_file_change_listener.h"
#include "catalogue/file_watcher.h"
#include "core/default_file_system.h"
#include "core/path_functions.h"
#include "render/texture_loader.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/platform/headless_platform.h"
#include "ui/control/control.h"

namespace {

// Runs text and image sheets against a live file watcher and checks how they follow changes made
// by shell commands. The environment registered here starts the headless platform before the tests
// run. A test opens a sheet, lets the watch settle, alters the file, then turns the event loop
// until the sheet's text, state or load count shows the change. Where nothing is supposed to
// happen, the loop runs for a fixed time first, since silence can't be waited for.
[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

void shell(std::string const& command) { ASSERT_EQ(std::system(command.c_str()), 0) << command; }

// Single quotes keep spaces and most special characters from the shell; a path that itself holds a
// single quote would end the quoting early.
std::string quoted(std::string const& path) { return "'" + path + "'"; }

class sheet_watch_threads : public text_sheet_test::text_sheet_fixture {
protected:
    sheet_watch_threads() {
        parent.attach_root(root.get());
        notification_manager()->set_status_callback([this](std::string const& text) { statuses.push_back(text); });
    }
    // The destructor body runs before the members are destroyed, so work still queued gets its
    // turn while the watcher, the file system and the root control exist.
    ~sheet_watch_threads() override { run_loop_for(50); }

    // A loaded sheet whose watch has begun and told its first state.
    SP<text_sheet> open(std::string const& path) {
        SP<text_sheet> s(new text_sheet(services.get(), &watcher));
        s->set_window_control(root.get());
        s->load_file(path, 0);
        EXPECT_TRUE(run_loop_until([&] { return !s->is_loading(); }));
        // Loading ends independently of the watch, so both are awaited. A change made before the
        // folder is watched might go unreported, and the extra 800 ms lets the first notice pass
        // so that it isn't taken for a change.
        EXPECT_TRUE(run_loop_until([&] { return watcher.watched_dir_count() == 1; }));
        run_loop_for(800);
        return s;
    }

    // Declared before the watcher that holds its address: members are destroyed in reverse, so the
    // watcher goes first.
    default_file_system file_system{&px_main_work_queue(), 2};
    file_watcher watcher{&file_system};
    text_sheet_test::native_fake_window parent;
    SP<control> root{new control};
    test_support::scripted_dialogs dialogs;
    std::vector<std::string> statuses;
};

TEST_F(sheet_watch_threads, an_append_reloads_a_clean_buffer_and_asks_for_a_changed_one) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = open(path);
    shell("printf 'two\\n' >> " + quoted(path));
    ASSERT_TRUE(run_loop_until([&] { return s->buffer()->text_utf8() == "one\ntwo\n"; }));
    // Comparing the whole list also proves that one append leads to one reload message and to no
    // other status text.
    EXPECT_EQ(statuses, std::vector<std::string>{"Reloading " + display_path(path)});
    EXPECT_TRUE(dialogs.shown.empty());

    s->buffer()->insert(0, U"edit ", true, true);
    // The answer has to be in place before the file changes, because the dialog is asked from
    // inside the event loop.
    dialogs.answers = {dialog_cancel};
    shell("printf 'three\\n' >> " + quoted(path));
    ASSERT_TRUE(run_loop_until([&] { return !dialogs.shown.empty(); }));
    EXPECT_EQ(dialogs.shown[0].message, display_path(path) + "\n\nHas changed on disk.\nDo you want to reload it?");
    // Gives a reload that ignored the cancel time to show itself; the text must still have the
    // edit and lack "three".
    run_loop_for(100);
    EXPECT_EQ(s->buffer()->text_utf8(), "edit one\ntwo\n");
}

TEST_F(sheet_watch_threads, the_editors_own_save_prompts_nothing) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = open(path);
    s->buffer()->insert(0, U"edit ", true, true);
    bool saved = false;
    s->save(nullptr, 0, 0, [&saved](bool ok) { saved = ok; });
    ASSERT_TRUE(run_loop_until([&] { return saved; }));
    // The save changes the file like any other write, so its notice needs time to arrive before
    // the absence of a prompt means anything.
    run_loop_for(1500);
    EXPECT_TRUE(dialogs.shown.empty());
    // Status lines of other kinds are let through; just a message starting with "Reloading " would
    // mean that the sheet took its own save for an outside change.
    EXPECT_TRUE(std::none_of(statuses.begin(), statuses.end(),
                             [](std::string const& status) { return status.starts_with("Reloading "); }));
    EXPECT_EQ(s->buffer()->text_utf8(), "edit one\n");
    EXPECT_EQ(s->modified_state(), 0u);
}

TEST_F(sheet_watch_threads, a_deleted_file_marks_the_sheet_and_its_return_loads_it_again) {
    std::string const path = write("f.txt", "one\n");
    SP<text_sheet> s = open(path);
    // Moving the file away and back keeps its text, so the sheet has to react to the path
    // vanishing (state 4) and reappearing (state 0), not to different contents.
    shell("mv " + quoted(path) + " " + quoted(path + ".away"));
    ASSERT_TRUE(run_loop_until([&] { return s->modified_state() == 4; }));
    shell("mv " + quoted(path + ".away") + " " + quoted(path));
    ASSERT_TRUE(run_loop_until([&] { return s->modified_state() == 0; }));
    EXPECT_EQ(s->buffer()->text_utf8(), "one\n");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(sheet_watch_threads, an_image_rewritten_on_disk_is_read_again) {
    if (!test_support::have_program("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    texture_loader textures;
    // The texture loader is shared by the whole process, so the previous one is kept and put back
    // before the local loader goes out of scope.
    texture_loader* const previous = process_texture_loader();
    set_process_texture_loader(&textures);
    std::string const path = folder.path() + "/p.png";
    shell("convert -size 7x3 xc:red " + quoted(path));
    int loads = 0;
    {
        // The inner block ends the sheet's life before the loop is turned once more and the loader
        // is replaced.
        SP<image_sheet> s(new image_sheet({&file_system, &watcher, nullptr}, 0xffffffffu, path));
        s->set_load_callback([&loads] { ++loads; });
        ASSERT_TRUE(run_loop_until([&] { return !s->is_loading(); }));
        EXPECT_EQ(s->image_size().width, 7);
        // The watch's first notice reads nothing again.
        run_loop_for(1200);
        EXPECT_EQ(loads, 1);
        // Both dimensions differ from the first image, so a size left over from 7x3 can't pass for
        // the new 4x9.
        shell("convert -size 4x9 xc:blue " + quoted(path));
        ASSERT_TRUE(run_loop_until([&] { return loads == 2; }));
        EXPECT_EQ(s->image_size().width, 4);
        EXPECT_EQ(s->image_size().height, 9);
        shell("rm " + quoted(path));
        // A failed read also runs the load callback: the count goes to 3 while the size becomes
        // unknown.
        ASSERT_TRUE(run_loop_until([&] { return loads == 3; }));
        EXPECT_FALSE(s->image_size().known);
    }
    run_loop_for(50);
    set_process_texture_loader(previous);
}

}  // namespace
