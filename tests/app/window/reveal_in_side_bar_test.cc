// Revealing a file or a linked folder's target in the side bar's folder
// section: the row selected and the side bar shown, the messages for what
// lies outside the folders, and a window without folders left alone.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/window/folders/folder_list.h"
#include "app/window/folders/folder_list_data_source.h"
#include "core/notification_manager.h"
#include "tests/app/window/window_fixture.h"

namespace {

// Collects status messages and lays out real directories below the temporary folder, as the tests
// need actual paths and links on disk.
class reveal_threads : public window_test::made_window_fixture {
protected:
    void SetUp() override {
        made_window_fixture::SetUp();
        // A skip in the base's SetUp does not end this one, so nothing may be touched before this
        // check.
        if (IsSkipped()) return;
        notification_manager()->set_status_callback([this](std::string const& text) { statuses.push_back(text); });
        // "two" has to come before "two/inner", since mkdir does not create missing parents.
        for (char const* dir : {"one", "two", "two/inner", "outside"}) mkdir((folder.path() + "/" + dir).c_str(), 0700);
    }
    std::string at(char const* name) { return folder.path() + "/" + name; }
    std::vector<int> selected() { return window->folder_list()->data_source()->selected_rows(); }

    std::vector<std::string> statuses;
};

TEST_F(reveal_threads, a_file_inside_a_folder_selects_its_folder_s_row_and_expands_it) {
    window->folder_list()->add_folder(at("one"));
    window->folder_list()->add_folder(at("two"));
    statuses.clear();  // the folders' "Adding folder" messages
    write("two/inner/f.txt", "x");
    window->reveal_in_side_bar(at("two/inner/f.txt"), false);
    // Rows and folder indexes differ by one here: the first folder has row 1 and index 0. With
    // "one" collapsed, "two" is at row 2 and has index 1.
    EXPECT_EQ(selected(), std::vector<int>{2});
    EXPECT_TRUE(window->folder_list()->folder_at(1).expanded);
    EXPECT_FALSE(window->folder_list()->folder_at(0).expanded);
    EXPECT_TRUE(statuses.empty());
}

TEST_F(reveal_threads, outside_the_folders_the_message_shows_unless_quiet) {
    window->folder_list()->add_folder(at("one"));
    statuses.clear();  // the folders' "Adding folder" messages
    // The second argument asks for quiet: the same path gives no message with true and one with
    // false.
    window->reveal_in_side_bar(at("outside/f.txt"), true);
    EXPECT_TRUE(statuses.empty());
    window->reveal_in_side_bar(at("outside/f.txt"), false);
    EXPECT_EQ(statuses, std::vector<std::string>{"File not found in open folders"});
    EXPECT_TRUE(selected().empty());
}

TEST_F(reveal_threads, link_source_messages_and_the_target_s_row) {
    window->folder_list()->add_folder(at("one"));
    window->folder_list()->add_folder(at("two"));
    statuses.clear();  // the folders' "Adding folder" messages
    // The links' targets matter: "two/inner" lies inside an added folder, while "outside" belongs
    // to none.
    ASSERT_EQ(symlink(at("two/inner").c_str(), at("one/to_inner").c_str()), 0);
    ASSERT_EQ(symlink(at("outside").c_str(), at("one/to_outside").c_str()), 0);
    struct row {
        char const* dir;
        char const* message;
    };
    // A missing path, a real directory inside the folders and one outside all get the same answer,
    // so being a link is decided first. Only an actual link goes on to the search for its target.
    for (row const& r : {row{"one/plain_missing", "Dir is not a symlink"}, row{"two/inner", "Dir is not a symlink"},
                         row{"outside", "Dir is not a symlink"},
                         row{"one/to_outside", "Dir source not found in open folders"}}) {
        statuses.clear();
        window->reveal_link_source(at(r.dir));
        EXPECT_EQ(statuses, std::vector<std::string>{r.message}) << r.dir;
    }
    statuses.clear();
    window->reveal_link_source(at("one/to_inner"));
    EXPECT_TRUE(statuses.empty());
    // The row selected is that of "two", the folder that holds the link's target, and not that of
    // "one", where the link itself lies.
    EXPECT_EQ(selected(), std::vector<int>{2});
}

TEST_F(reveal_threads, focus_side_bar_selects_the_first_folder_when_nothing_is_selected) {
    window->focus_side_bar();
    EXPECT_TRUE(selected().empty()) << "no folders: nothing";
    window->folder_list()->add_folder(at("one"));
    window->folder_list()->add_folder(at("two"));
    statuses.clear();  // the folders' "Adding folder" messages
    // An unsaved sheet has no file to reveal, so the focus falls back to the first folder, at row
    // 1.
    window->new_file(-1, 0);
    window->focus_side_bar();
    EXPECT_EQ(selected(), std::vector<int>{1});
    EXPECT_TRUE(statuses.empty()) << "an unsaved sheet reveals nothing, quietly";
}

TEST_F(reveal_threads, a_window_without_folders_ignores_every_reveal) {
    write("outside/f.txt", "x");
    // With a folder added, this path gives "File not found in open folders", and the directory
    // below, being no link, "Dir is not a symlink". Without folders, both calls stay silent.
    window->reveal_in_side_bar(at("outside/f.txt"), false);
    window->reveal_link_source(at("outside"));
    EXPECT_TRUE(statuses.empty());
}

}  // namespace
