// Closing text sheets: which sheets close without asking, the question for
// a changed, an untitled and a deleted file, and what each answer does.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/toolkit/fake_window.h"

namespace {

// Drives a text sheet's close with scripted dialog answers and checks whether a question appeared,
// what it said and whether the sheet reported itself closed. Each test makes its sheets through
// the base fixture, edits them, queues answers in the shared dialogs object and then closes
// through one helper that runs the main queue until the callback arrives. The dialogs object also
// collects what was shown over a whole test, so a count is only meaningful from a known empty
// start.
class text_sheet_closing_threads : public text_sheet_test::text_sheet_fixture {
protected:
    // The close's answer once the dialog has answered; none when it never
    // called back.
    std::optional<bool> close(text_sheet& s) {
        std::optional<bool> result;
        s.close(&parent, [&result](bool closed) { result = closed; });
        // The callback may come on a later turn of the main queue, so the queue is run until it
        // does. If the wait gives up, the empty optional equals neither true nor false, and a
        // comparison with either one fails.
        run_until(&px_main_work_queue(), [&result] { return result.has_value(); });
        return result;
    }

    test_support::scripted_dialogs dialogs;
    fake_window parent;
};

TEST_F(text_sheet_closing_threads, saved_files_and_empty_untitled_buffers_close_without_asking) {
    SP<text_sheet> saved = opened(write("saved.txt", "text\n"));
    SP<text_sheet> untitled = make_sheet();
    untitled->new_file(text_sheet_test::plain_syntax);

    for (text_sheet* s : {saved.get(), untitled.get()}) {
        EXPECT_TRUE(s->can_close_without_prompt());
        EXPECT_EQ(close(*s), true);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(text_sheet_closing_threads, the_question_names_the_file_and_each_answer_decides) {
    std::string const path = write("notes.txt", "text\n");
    // Nothing is ever written at this path, so loading it gives a sheet whose file does not exist.
    std::string const gone = folder.path() + "/gone.txt";
    struct {
        char const* kind;
        dialog_answer answer;
        bool closed;
    } const answers[] = {
        {"close without saving", dialog_no, true},
        {"cancel", dialog_cancel, false},
    };
    // Sheets are made anew for each answer. Neither answer saves, so notes.txt still holds its
    // first text when the second round opens it.
    for (auto const& a : answers) {
        SCOPED_TRACE(a.kind);
        SP<text_sheet> changed = opened(path);
        changed->buffer()->insert(0, U"more ", true, true);

        SP<text_sheet> untitled = make_sheet();
        untitled->new_file(text_sheet_test::plain_syntax);
        untitled->buffer()->insert(0, U"draft", true, true);
        // A name of its own does not name an untitled buffer in the question.
        untitled->set_name("Draft");

        SP<text_sheet> deleted = opened(gone);
        // No edit has been made to this sheet, yet it must still ask below; the missing file alone
        // puts it in this state.
        ASSERT_EQ(deleted->modified_state(), 4u);

        struct {
            text_sheet* s;
            std::string message;
            std::string title;
            std::string save_label;
        } const sheets[] = {
            {changed.get(), "Save changes to notes.txt before closing?", "", ""},
            {untitled.get(), "Save changes to New file before closing?", "", ""},
            {deleted.get(), "The file gone.txt was deleted. Save it before closing?", "Save Deleted File?",
             "Save As\u2026"},
        };
        for (auto const& c : sheets) {
            // Clearing here makes the size check below count this close alone, and exactly one
            // answer is queued for the one question expected.
            dialogs.shown.clear();
            dialogs.answers = {a.answer};
            EXPECT_FALSE(c.s->can_close_without_prompt());
            EXPECT_EQ(close(*c.s), a.closed) << c.message;
            ASSERT_EQ(dialogs.shown.size(), 1u);
            EXPECT_EQ(dialogs.shown[0].message, c.message);
            EXPECT_EQ(dialogs.shown[0].title, c.title);
            EXPECT_EQ(dialogs.shown[0].ok_label, c.save_label);
        }
    }
}

TEST_F(text_sheet_closing_threads, the_save_answer_closes_once_the_file_is_written) {
    std::string const path = write("kept.txt", "text\n");
    SP<text_sheet> s = opened(path);
    s->buffer()->insert(0, U"more ", true, true);
    dialogs.answers = {dialog_yes};
    EXPECT_EQ(close(*s), true);
    std::ifstream in(path, std::ios::binary);
    // The insert at 0 puts "more " before "text\n". The file is read only after the close has
    // answered, so the write must be finished by the time the callback runs.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "more text\n");
}

TEST_F(text_sheet_closing_threads, saving_on_focus_loss_saves_quietly_before_it_would_ask) {
    // This replaces the services, so it has to come before any sheet is made over them.
    start(R"({"save_on_focus_lost": true})");
    std::string const path = write("kept.txt", "text\n");
    SP<text_sheet> s = opened(path);
    s->buffer()->insert(0, U"more ", true, true);
    EXPECT_EQ(close(*s), true);
    EXPECT_TRUE(dialogs.shown.empty());
    std::ifstream in(path, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "more text\n");

    // A file that is gone cannot be saved quietly: the question comes.
    SP<text_sheet> deleted = opened(folder.path() + "/gone.txt");
    deleted->buffer()->insert(0, U"x", true, true);
    // No answer is scripted here, yet the callback must still come and say false; a close that
    // never answered would fail this too.
    EXPECT_EQ(close(*deleted), false);
    EXPECT_EQ(dialogs.shown.size(), 1u);
}

}  // namespace
