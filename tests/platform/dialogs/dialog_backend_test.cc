// The confirmation, open, folder and save wrappers reach an installed
// backend, which answers later, and stop reaching it once it is gone.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/dialogs/dialog_wrappers.h"
#include "tests/core/run_main_queue.h"
#include "tests/platform/dialogs/scripted_dialogs.h"

namespace {

TEST(dialog_backend, confirmations_answer_on_a_later_turn_in_script_order) {
    test_support::scripted_dialogs dialogs;
    // Two answers for three dialogs: the third finds the script empty and is answered false.
    dialogs.confirmations = {true, false};
    // The callbacks hold a reference to this vector and run later, so it has to live until the
    // queue has been run.
    std::vector<bool> answers;
    for (int i = 0; i < 3; ++i)
        ok_cancel_dialog(nullptr, "Discard?", "Title", "Discard", [&answers](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "answered before the queue ran";
    run_main_queue();
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    // An ASSERT, because the lines below index into `shown` and must not run on a shorter list.
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].message, "Discard?");
    EXPECT_EQ(dialogs.shown[0].title, "Title");
    EXPECT_EQ(dialogs.shown[0].ok_label, "Discard");
}

TEST(dialog_backend, save_dialogs_answer_with_the_scripted_path_or_cancel) {
    test_support::scripted_dialogs dialogs;
    // One path for two dialogs: the first gets it, and the second is cancelled, which shows as
    // has_value being false.
    dialogs.saved_paths = {"/tmp/a.txt"};
    std::vector<path_result> answers;
    for (int i = 0; i < 2; ++i)
        save_file_dialog(nullptr, {}, "/tmp", "notes", "txt",
                         [&answers](path_result const& result) { answers.push_back(result); });
    run_main_queue();
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_TRUE(answers[0].has_value);
    EXPECT_EQ(answers[0].path, "/tmp/a.txt");
    EXPECT_FALSE(answers[1].has_value);
    ASSERT_EQ(dialogs.shown.size(), 2u);
    // The name, folder and extension reach the backend separately; the wrapper does not join them
    // into "notes.txt".
    EXPECT_EQ(dialogs.shown[0].default_name, "notes");
    EXPECT_EQ(dialogs.shown[0].folder, "/tmp");
    EXPECT_EQ(dialogs.shown[0].extension, "txt");
}

TEST(dialog_backend, open_and_folder_dialogs_answer_with_the_scripted_paths_or_cancel) {
    test_support::scripted_dialogs dialogs;
    // An inner list answers one dialog. File and folder dialogs draw on the same script in the
    // order of the calls: the first call gets two files, the second the folder, and the third
    // finds nothing left and is cancelled.
    dialogs.chosen_paths = {{"/tmp/a.txt", "/tmp/b.txt"}, {"/tmp"}};
    std::vector<path_list_result> answers;
    // A named callback is passed three times, so the calls get copies; the copies share the
    // reference to `answers`.
    auto keep = [&answers](path_list_result const& result) { answers.push_back(result); };
    open_file_dialog(nullptr, {{"Text", {"txt"}}}, "/home", true, keep);
    select_folder_dialog(nullptr, "/srv", false, keep);
    open_file_dialog(nullptr, {}, "", false, keep);
    EXPECT_TRUE(answers.empty()) << "answered before the queue ran";
    run_main_queue();
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_TRUE(answers[0].has_value);
    EXPECT_EQ(answers[0].paths, (std::vector<std::string>{"/tmp/a.txt", "/tmp/b.txt"}));
    EXPECT_EQ(answers[1].paths, (std::vector<std::string>{"/tmp"}));
    EXPECT_FALSE(answers[2].has_value);
    // The dialogs are recorded when they are asked for, including the one that ends up cancelled.
    ASSERT_EQ(dialogs.path_dialogs.size(), 3u);
    EXPECT_FALSE(dialogs.path_dialogs[0].folders);
    EXPECT_EQ(dialogs.path_dialogs[0].folder, "/home");
    ASSERT_EQ(dialogs.path_dialogs[0].file_types.size(), 1u);
    EXPECT_EQ(dialogs.path_dialogs[0].file_types[0].extensions, (std::vector<std::string>{"txt"}));
    EXPECT_TRUE(dialogs.path_dialogs[0].multiple);
    EXPECT_TRUE(dialogs.path_dialogs[1].folders);
    EXPECT_EQ(dialogs.path_dialogs[1].folder, "/srv");
    EXPECT_FALSE(dialogs.path_dialogs[1].multiple);
}

TEST(dialog_backend, a_removed_backend_is_no_longer_installed) {
    // The optional lets the backend's life end in the middle of the test. It is built in place
    // because scripted_dialogs can't be copied.
    std::optional<test_support::scripted_dialogs> dialogs(std::in_place);
    EXPECT_EQ(installed_dialog_backend(), &*dialogs);
    // Runs the destructor, which installs null in place of the backend.
    dialogs.reset();
    EXPECT_EQ(installed_dialog_backend(), nullptr);
}

}  // namespace
