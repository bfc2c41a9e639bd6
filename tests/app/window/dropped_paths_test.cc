// Paths dropped onto the window: files open once the file system has said
// what they are; folders are not opened as files.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "platform/interfaces/input_event.h"
#include "tests/app/window/window_fixture.h"

namespace {

using strings = std::vector<std::string>;

class dropped_paths_threads : public window_test::made_window_fixture {
protected:
    strings tabs() {
        strings out;
        for (SP<sheet> const& s : window->sheet_list()->group_at(0)->tabs())
            out.push_back(leaf_name(s->file_name()).str());
        return out;
    }
    void drop(std::string const& path, bool several) {
        input_event event;
        event.kind = drop_files;
        event.data.drop_files.path = path.c_str();
        event.data.drop_files.several = several;
        EXPECT_TRUE(window->on_input(event));
    }
    // Until the stats have answered and what they opened is there.
    void settle(size_t tabs_expected) {
        run_until(&px_main_work_queue(), [&] { return window->sheet_list()->group_at(0)->tab_count() >= int64_t(tabs_expected); });
        drain();
    }
};

TEST_F(dropped_paths_threads, dropped_files_open_and_folders_do_not) {
    std::string const file = write("dropped.txt", "text\n");
    std::string const sub = folder.path() + "/sub";
    ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
    drop(sub, false);
    drop(file, true);
    settle(1);
    EXPECT_EQ(tabs(), strings{"dropped.txt"});
}

TEST_F(dropped_paths_threads, a_path_whose_stat_fails_opens_as_a_new_file) {
    window->open_dropped_path(folder.path() + "/not_there.txt", 0);
    settle(1);
    EXPECT_EQ(tabs(), strings{"not_there.txt"});
}

TEST_F(dropped_paths_threads, folders_only_leaves_files_unopened) {
    std::string const file = write("ignored.txt", "text\n");
    window->open_dropped_path(file, drop_folders_only);
    // Then one that opens, to know the first answer came.
    window->open_dropped_path(write("opened.txt", "x\n"), 0);
    settle(1);
    EXPECT_EQ(tabs(), strings{"opened.txt"});
}

}  // namespace
