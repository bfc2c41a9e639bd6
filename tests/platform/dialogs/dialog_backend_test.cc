// The confirmation and save wrappers reach an installed backend, which
// answers later, and stop reaching it once it is gone.

#include <gtest/gtest.h>

#include <optional>

#include "platform/dialogs/dialog_wrappers.h"
#include "tests/core/run_main_queue.h"
#include "tests/platform/dialogs/scripted_dialogs.h"

namespace {

TEST(dialog_backend, confirmations_answer_on_a_later_turn_in_script_order) {
    test_support::scripted_dialogs dialogs;
    dialogs.confirmations = {true, false};
    std::vector<bool> answers;
    for (int i = 0; i < 3; ++i)
        ok_cancel_dialog(nullptr, "Discard?", "Title", "Discard", [&answers](bool ok) { answers.push_back(ok); });
    EXPECT_TRUE(answers.empty()) << "answered before the queue ran";
    run_main_queue();
    EXPECT_EQ(answers, (std::vector<bool>{true, false, false}));
    ASSERT_EQ(dialogs.shown.size(), 3u);
    EXPECT_EQ(dialogs.shown[0].message, "Discard?");
    EXPECT_EQ(dialogs.shown[0].title, "Title");
    EXPECT_EQ(dialogs.shown[0].ok_label, "Discard");
}

TEST(dialog_backend, save_dialogs_answer_with_the_scripted_path_or_cancel) {
    test_support::scripted_dialogs dialogs;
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
    EXPECT_EQ(dialogs.shown[0].default_name, "notes");
    EXPECT_EQ(dialogs.shown[0].folder, "/tmp");
    EXPECT_EQ(dialogs.shown[0].extension, "txt");
}

TEST(dialog_backend, a_removed_backend_is_no_longer_installed) {
    std::optional<test_support::scripted_dialogs> dialogs(std::in_place);
    EXPECT_EQ(installed_dialog_backend(), &*dialogs);
    dialogs.reset();
    EXPECT_EQ(installed_dialog_backend(), nullptr);
}

}  // namespace
