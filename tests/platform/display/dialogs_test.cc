// The desktop's dialogs in this process on the rig's display, answered with
// keys typed by xdotool from inside GTK's loop (the blocking forms run a
// loop of their own). GTK starts threads of its own, hence the suite name.

#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dialogs/dialog_wrappers.h"
#include "platform/dialogs/font_dialog.h"
#include "tests/platform/display/dialog_answerer.h"
#include "tests/platform/display/gtk_in_process.h"
#include "tests/support/log_lines.h"
#include "tests/support/temporary_folder.h"

namespace {

// Opens the desktop's dialogs, has a timer inside GTK's loop type the answers, and counts the
// callbacks along with the last value they gave. With a parent window the calls return at once and
// the test runs the loop until the callback comes; without one, or in the sync forms, the call
// itself runs the loop until the dialog is answered. The answerer therefore has to exist before a
// blocking call. After an answer the loop runs a little longer, so that a second callback would be
// counted.
template <class Result>
struct recorded {
    int calls = 0;
    Result last{};
};

TEST(dialogs_threads, the_save_dialog_proposes_a_name_with_the_asked_extension) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::temporary_folder folder;
    test_support::shown_window parent(rig, "Save parent");
    struct name_case {
        char const* default_name;
        char const* extension;
        char const* chosen;
    };
    // The extension only completes an empty name: "" with txt gives untitled.txt, while notes.md
    // keeps its own ending despite txt, and plain stays bare when no extension is asked for.
    for (name_case c : {name_case{"", "txt", "untitled.txt"}, {"notes.md", "txt", "notes.md"}, {"plain", "", "plain"}}) {
        recorded<path_result> answer;
        // Made anew for each case, because a plan is used up once its keys are sent.
        test_support::dialog_answerer answerer(rig, test_support::keys({"Return"}));
        save_file_dialog(parent.window, {}, folder.path(), c.default_name, c.extension, [&](path_result const& r) {
            ++answer.calls;
            answer.last = r;
        });
        // With a parent the dialog does not block, so no callback may have run yet.
        EXPECT_EQ(answer.calls, 0) << "the save dialog returned before it was answered";
        ASSERT_TRUE(test_support::run_gtk_until([&] { return answer.calls > 0; })) << c.default_name;
        test_support::settle_gtk(200);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.last.has_value);
        EXPECT_EQ(answer.last.path, folder.path() + "/" + c.chosen) << c.default_name << " with " << c.extension;
    }
}

TEST(dialogs_threads, the_open_dialog_returns_a_list_of_one_path_and_nothing_when_cancelled) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::temporary_folder folder;
    std::string const file = folder.path() + "/chosen.txt";
    std::ofstream(file) << "x";
    for (bool cancel : {false, true}) {
        // Ctrl+L brings up the chooser's field for typing a path. The path and the Return follow
        // as separate xdotool commands, run in this order.
        std::vector<std::vector<std::string>> commands = test_support::keys({"ctrl+l"});
        if (cancel) {
            commands = test_support::keys({"Escape"});
        } else {
            commands.push_back({"type", "--delay", "30", file});
            commands.push_back({"key", "--delay", "200", "Return"});
        }
        test_support::dialog_answerer answerer(rig, commands);
        recorded<path_list_result> answer;
        // The null parent selects the blocking form, so no loop is run here afterwards.
        open_file_dialog(nullptr, {{"Text", {"txt"}}}, folder.path(), false, [&](path_list_result const& r) {
            ++answer.calls;
            answer.last = r;
        });
        // Blocking: answered before it returned.
        EXPECT_EQ(answer.calls, 1);
        if (cancel) {
            EXPECT_FALSE(answer.last.has_value);
            EXPECT_TRUE(answer.last.paths.empty());
        } else {
            EXPECT_TRUE(answer.last.has_value);
            EXPECT_EQ(answer.last.paths, std::vector<std::string>{file});
        }
    }
}

TEST(dialogs_threads, confirmation_keys_give_their_answers) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::shown_window parent(rig, "Confirm parent");
    struct key_case {
        char const* dialog;
        char const* key;
        int expected;  // a dialog_answer, or 1/0 for a confirmation
    };
    // Return does not mean the same in each dialog: it saves in the unsaved changes dialog, but
    // picks cancel in the yes/no/cancel dialog and agrees in the ok/cancel one. Escape cancels in
    // all three.
    for (key_case c : {key_case{"unsaved", "Escape", dialog_cancel},
                       {"unsaved", "Return", dialog_yes},
                       {"unsaved", "alt+w", dialog_no},
                       {"yes/no/cancel", "Return", dialog_cancel},
                       {"yes/no/cancel", "Escape", dialog_cancel},
                       {"ok/cancel", "Return", 1},
                       {"ok/cancel", "Escape", 0}}) {
        test_support::dialog_answerer answerer(rig, test_support::keys({c.key}));
        recorded<int> answer;
        // One recorder serves the three dialogs: a dialog_answer converts to int by itself, and
        // the ok/cancel dialog's bool is mapped to 1 or 0 below.
        auto note = [&](int value) {
            ++answer.calls;
            answer.last = value;
        };
        std::string const dialog = c.dialog;
        if (dialog == "unsaved")
            show_unsaved_changes_dialog(parent.window, "Save changes to <notes>?", "", nullptr, note);
        else if (dialog == "yes/no/cancel")
            yes_no_cancel_dialog(parent.window, "Reload?", "", nullptr, nullptr, note);
        else
            ok_cancel_dialog(parent.window, "Go on?", "", nullptr, [&](bool ok) { note(ok ? 1 : 0); });
        ASSERT_TRUE(test_support::run_gtk_until([&] { return answer.calls > 0; })) << c.dialog << " " << c.key;
        test_support::settle_gtk(200);
        EXPECT_EQ(answer.calls, 1) << c.dialog << " " << c.key;
        EXPECT_EQ(answer.last, c.expected) << c.dialog << " " << c.key;
    }
}

// Each block ends its answerer before the next one starts, so only one timer at a time types keys.
// No loop is run by the test, since the calls do not return before they have an answer.
TEST(dialogs_threads, the_blocking_forms_answer_before_they_return) {
    REQUIRE_DIALOG_RIG(rig);
    {
        test_support::dialog_answerer answerer(rig, test_support::keys({"Return"}));
        // Return falls on cancel even with both button labels given.
        EXPECT_EQ(px_yes_no_cancel_dialog_sync(nullptr, "Reload?", "", "_Reload", "_Keep"), dialog_cancel);
    }
    {
        // The underscore in a label marks the letter that works with Alt: "_Keep" answers to alt+k
        // and "_Reload" to alt+r.
        test_support::dialog_answerer answerer(rig, test_support::keys({"alt+k"}));
        EXPECT_EQ(px_yes_no_cancel_dialog_sync(nullptr, "Reload?", "", "_Reload", "_Keep"), dialog_no);
    }
    {
        test_support::dialog_answerer answerer(rig, test_support::keys({"alt+r"}));
        EXPECT_EQ(px_yes_no_cancel_dialog_sync(nullptr, "Reload?", "", "_Reload", "_Keep"), dialog_yes);
    }
    {
        test_support::dialog_answerer answerer(rig, test_support::keys({"Return"}));
        EXPECT_TRUE(px_ok_cancel_dialog_sync(nullptr, "Go on?", "", "Go"));
    }
    {
        test_support::dialog_answerer answerer(rig, test_support::keys({"Escape"}));
        // A null label is accepted for the confirming button.
        EXPECT_FALSE(px_ok_cancel_dialog_sync(nullptr, "Go on?", "", nullptr));
    }
    {
        test_support::dialog_answerer answerer(rig, test_support::keys({"Return"}));
        px_message_box(nullptr, "Done.");
        // The message box returns no value. That the keys were already sent shows that the call
        // waited for them.
        EXPECT_TRUE(answerer.plan.done);
    }
}

TEST(dialogs_threads, unsaved_changes_without_a_window_is_logged_and_cancelled) {
    REQUIRE_DIALOG_RIG(rig);
    // Set up before the call, so that the message logged during it is caught.
    test_support::log_lines log;
    recorded<dialog_answer> answer;
    show_unsaved_changes_dialog(nullptr, "Save?", "", nullptr, [&](dialog_answer a) {
        ++answer.calls;
        answer.last = a;
    });
    // The callback has run by the time the call returns; no loop is run and no dialog is answered
    // in between.
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.last, dialog_cancel);
    EXPECT_TRUE(log.has("nullptr px_window_t passed to px_show_unsaved_changes_dialog"));
    EXPECT_TRUE(test_support::shown_dialogs().empty());
}

TEST(dialogs_threads, the_chosen_font_size_is_kept_only_within_4_to_100_points) {
    REQUIRE_DIALOG_RIG(rig);
    test_support::shown_window parent(rig, "Font parent");
    // 110 and 3 lie outside the range, 4 is its lower end and 12 lies inside it.
    for (int32_t const size : {110, 4, 3, 12}) {
        // GTK leaves the list without a selection: pick the family first.
        test_support::dialog_answerer answerer(rig, {{"type", "--delay", "30", "DejaVu Sans"}, {"key", "--delay", "300", "Down", "alt+s"}});
        recorded<font_result> answer;
        px_choose_font(parent.window, "DejaVu Sans", size, [&](font_result const& r) {
            ++answer.calls;
            answer.last = r;
        });
        ASSERT_TRUE(test_support::run_gtk_until([&] { return answer.calls > 0; })) << size;
        test_support::settle_gtk(200);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_TRUE(answer.last.has_value);
        // A size out of range still counts as given: has_size stays true and the size itself
        // becomes 0, as for 110 and 3.
        EXPECT_TRUE(answer.last.has_size);
        EXPECT_EQ(answer.last.family, "DejaVu Sans");
        EXPECT_EQ(answer.last.size, size >= 4 && size <= 100 ? size : 0) << "chosen " << size;
    }
}

TEST(dialogs_threads, every_callback_runs_once_when_the_parent_closes_first) {
    REQUIRE_DIALOG_RIG(rig);
    // Declared outside the block because the choosers' callbacks still write to it after the
    // parent is gone. A name that was never called reads as 0 and fails the check for 1.
    std::map<std::string, int> calls;
    {
        test_support::shown_window parent(rig, "Closing parent");
        show_unsaved_changes_dialog(parent.window, "Save?", "", nullptr, [&](dialog_answer) { ++calls["unsaved"]; });
        ok_cancel_dialog(parent.window, "Go on?", "", nullptr, [&](bool) { ++calls["ok/cancel"]; });
        yes_no_cancel_dialog(parent.window, "Reload?", "", nullptr, nullptr, [&](dialog_answer) { ++calls["yes/no"]; });
        save_file_dialog(parent.window, {}, "", "a.txt", "", [&](path_result const&) { ++calls["save"]; });
        px_choose_font(parent.window, nullptr, std::nullopt, [&](font_result const&) { ++calls["font"]; });
        // All five dialogs must be on screen before the block ends and closes the parent, or a
        // dialog could miss the case under test.
        ASSERT_TRUE(test_support::run_gtk_until([&] { return test_support::shown_dialogs().size() >= 5; }));
    }
    // The message dialogs go with their parent and answer cancel on going.
    test_support::settle_gtk(300);
    for (char const* name : {"unsaved", "ok/cancel", "yes/no"}) EXPECT_EQ(calls[name], 1) << name;
    // The choosers outlive their parent and are still answered, once.
    ASSERT_TRUE(test_support::run_gtk_until([&] {
        // Each pass answers the newest chooser with Escape in a nested run of the loop, for at
        // most 5 seconds. The result tells what was open before that, so with two choosers the
        // third pass is the first that can find none and end the wait.
        std::vector<void*> const left = test_support::shown_dialogs();
        if (!left.empty()) {
            test_support::dialog_answerer answerer(rig, test_support::keys({"Escape"}));
            test_support::run_gtk_until([&] { return answerer.plan.done; }, 5000);
        }
        return left.empty();
    }));
    test_support::settle_gtk(300);
    // The message dialogs are checked again, since closing the choosers must not bring them a
    // second callback.
    for (char const* name : {"unsaved", "ok/cancel", "yes/no", "save", "font"}) EXPECT_EQ(calls[name], 1) << name;
}

}  // namespace
