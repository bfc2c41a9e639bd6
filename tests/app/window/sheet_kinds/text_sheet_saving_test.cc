// Saving text sheets: the bytes of an edited UTF-16 file as iconv encodes
// them, atomically or in place, with the status naming path and encoding;
// a save while one runs, a file that did not exist yet, a deleted file that
// asks for a path, and the Save As that gives the buffer its new file.

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/read_file.h"
#include "core/text_encoding.h"
#include "tandril/text/token/encoding/out_stream.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "tests/app/window/sheet_kinds/text_sheet_fixture.h"
#include "tests/platform/dialogs/scripted_dialogs.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"

namespace {

// A file whose writes fail with a code until the save flags carry a bit.
class refusing_source : public FileBufferSource {
public:
    refusing_source(std::string const& path, int code, int passing_flag, std::vector<int>* attempts)
        : FileBufferSource(path, 0, 0), code(code), passing_flag(passing_flag), attempts(attempts) {}

    // The flags are recorded before the decision, so refused attempts appear in the list as well.
    std::unique_ptr<OutStream> create_out_stream(int flags) override {
        attempts->push_back(flags);
        // With a passing flag of 2, flags 0 and 4 are refused and 2 goes through. With a passing
        // flag of 0 the rule turns round: whatever lacks bit 1 goes through, so 1 is refused and 0
        // is written.
        bool const passes = passing_flag ? (flags & passing_flag) : !(flags & 1);
        if (passes) return FileBufferSource::create_out_stream(flags);
        return std::make_unique<refusing_stream>(code);
    }

private:
    struct refusing_stream : OutStream {
        explicit refusing_stream(int code) : code(code) {}
        // Claims to have taken every byte, so that the failure comes from commit, together with
        // its code.
        size_t write(void const*, size_t size) override { return size; }
        bool commit(std::string* error, int* out) override {
            *error = "refused";
            *out = code;
            return false;
        }
        int code;
    };
    int code;
    // Zero is not "no bit needed" but selects the other rule, under which bit 1 is what makes a
    // write fail.
    int passing_flag;
    // Not owned. It is written to only when a stream is created, so the test's list has to last
    // until the final save, not as long as the sheet.
    std::vector<int>* attempts;
};

class text_sheet_saving_threads : public text_sheet_test::text_sheet_fixture {
protected:
    text_sheet_saving_threads() {
        notification_manager()->set_status_callback([this](std::string const& text) { statuses.push_back(text); });
    }

    // Starts a save and runs the main queue until it answers. If no answer comes the result stays
    // empty, which equals neither true nor false, so a comparison with either one fails.
    std::optional<bool> save(text_sheet& s, unsigned caller_flags = 0) {
        std::optional<bool> result;
        s.save(nullptr, caller_flags, 0, [&result](bool saved) { result = saved; });
        run_until(&px_main_work_queue(), [&result] { return result.has_value(); });
        return result;
    }

    static std::string bytes_of(std::string const& path) {
        std::string bytes;
        EXPECT_TRUE(read_file(path.c_str(), &bytes, 1 << 20, nullptr)) << path;
        return bytes;
    }

    test_support::scripted_dialogs dialogs;
    std::vector<std::string> statuses;
};

TEST_F(text_sheet_saving_threads, an_edited_utf16_file_is_written_as_iconv_encodes_it) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "iconv is missing";
    std::string const original = "caf\u00e9\r\nline two\r\n";
    std::string const edited = "\u00fcber caf\u00e9\r\nline two\r\n";
    // iconv writes no byte order mark when the target names its byte order, so the mark is put in
    // front by hand, both in the file and in the expected bytes.
    std::string const bom = "\xff\xfe";
    std::string const expected =
        bom + test_support::run_command({"iconv", "-f", "UTF-8", "-t", "UTF-16LE"}, edited).out;
    for (char const* preferences : {R"({"atomic_save": true})", R"({"atomic_save": false})"}) {
        SCOPED_TRACE(preferences);
        start(preferences);
        statuses.clear();
        std::string const path =
            write("wide.txt", bom + test_support::run_command({"iconv", "-f", "UTF-8", "-t", "UTF-16LE"}, original).out);
        SP<text_sheet> s = opened(path);
        // In the buffer the lines end in a bare newline and the mark is gone. Saving therefore has
        // to bring back both the CR LF endings and the mark to match the expected bytes.
        ASSERT_EQ(s->buffer()->text_utf8(), "caf\u00e9\nline two\n");
        s->buffer()->insert(0, U"\u00fcber ", true, true);
        EXPECT_EQ(save(*s), true);
        EXPECT_EQ(bytes_of(path), expected);
        EXPECT_EQ(s->modified_state(), 0u);
        // Fatal, because back() on an empty list is undefined.
        ASSERT_FALSE(statuses.empty());
        EXPECT_EQ(statuses.back(),
                  "Saved " + display_path(path) + " (" + encoding_name(s->buffer()->encoding()).str() + ")");
        EXPECT_TRUE(dialogs.shown.empty());
    }
}

TEST_F(text_sheet_saving_threads, a_second_save_while_one_runs_answers_false) {
    std::string const path = write("busy.txt", "text\n");
    SP<text_sheet> s = opened(path);
    s->buffer()->insert(0, U"more ", true, true);
    std::optional<bool> first, second;
    s->save(nullptr, 0, 0, [&first](bool saved) { first = saved; });
    s->save(nullptr, 0, 0, [&second](bool saved) { second = saved; });
    // Compared before the main queue runs: the second call has to answer from within save itself,
    // while the first is still waiting for its completion.
    EXPECT_EQ(second, false);
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&first] { return first.has_value(); }));
    EXPECT_EQ(first, true);
    EXPECT_EQ(bytes_of(path), "more text\n");
}

TEST_F(text_sheet_saving_threads, a_deleted_file_asks_for_a_path_and_takes_the_chosen_one) {
    std::string const path = write("gone.txt", "text\n");
    std::string const chosen = folder.path() + "/kept.json";
    SP<text_sheet> s = opened(path);
    s->buffer()->insert(0, U"[1]", true, true);
    // What the file watcher reports once the file is gone.
    ASSERT_EQ(std::remove(path.c_str()), 0);
    // The cast relies on the sheet having been opened from a path, which gives its buffer a file
    // source. Removing the file tells the source nothing, so the missing state is set by hand.
    static_cast<FileBufferSource*>(s->buffer()->source())->set_file_info(false, {});
    EXPECT_EQ(s->modified_state(), 4u);

    // Cancelled, nothing is written.
    EXPECT_EQ(save(*s), false);
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].default_name, "gone.txt");
    EXPECT_EQ(dialogs.shown[0].extension, "txt");

    dialogs.saved_paths = {chosen};
    EXPECT_EQ(save(*s), true);
    EXPECT_EQ(bytes_of(chosen), "[1]text\n");
    EXPECT_EQ(s->file_name(), chosen);
    // The chosen name ends in .json, so the syntax changes along with the path, although the file
    // was opened as .txt.
    EXPECT_EQ(syntax_of(*s), "Packages/JSON/JSON.corvane-syntax");
    EXPECT_EQ(s->modified_state(), 0u);
}

TEST_F(text_sheet_saving_threads, a_file_opened_before_it_existed_is_saved_to_its_path_without_asking) {
    std::string const path = folder.path() + "/new.txt";
    SP<text_sheet> s = opened(path);
    // This mark sets the case apart from the deleted file above. There is no file on disk in
    // either, but here the path is one the user asked for, so the save creates it with no dialog.
    s->buffer()->set_unsaved(true);
    s->buffer()->insert(0, U"fresh\n", true, true);
    EXPECT_EQ(save(*s), true);
    EXPECT_EQ(bytes_of(path), "fresh\n");
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(text_sheet_saving_threads, a_failed_save_reports_once_unless_quiet) {
    // The parent folders do not exist, so creating the file fails whoever runs the test, root
    // included.
    std::string const path = folder.path() + "/no/such/folder/file.txt";
    SP<text_sheet> s = opened(path);
    s->buffer()->insert(0, U"x", true, true);
    // Bit 1 of the caller's flags is the quiet one. The quiet save goes first and must log
    // nothing, and the plain one must log one error.
    for (unsigned flags : {1u, 0u}) {
        // The buffer forgets the flag at every write, written or not.
        s->buffer()->set_unsaved(true);
        // Made anew for each save, so that the count below covers that save alone.
        test_support::log_lines log;
        EXPECT_EQ(save(*s, flags), false);
        EXPECT_EQ(log.containing("Unable to save " + display_path(path) + "\nError: ").size(), flags ? 0u : 1u);
    }
    EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(text_sheet_saving_threads, a_write_protected_file_is_overwritten_only_when_the_user_agrees) {
    std::string const path = write("locked.txt", "text\n");
    struct {
        char const* kind;
        unsigned caller_flags;
        std::deque<bool> confirmations;
        bool saved;
        // The flags of each write in order. Agreeing gives 0 and then 2, the second write being
        // the one allowed to overwrite. Declining stops after 0 and logs an error. A quiet save
        // makes one attempt with 4 and neither asks nor logs, even though a confirmation lies
        // ready.
        std::vector<int> attempts;
        size_t dialogs_shown;
        size_t errors;
    } const cases[] = {
        {"overwrite", 0, {true}, true, {0, 2}, 1, 0},
        {"cancel", 0, {false}, false, {0}, 1, 1},
        {"quiet", 1, {true}, false, {4}, 0, 0},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.kind);
        // The overwrite case leaves "more text" on disk, so the file is put back before each case.
        write("locked.txt", "text\n");
        SP<text_sheet> s = opened(path);
        std::vector<int> attempts;
        // Swapped in after loading, so the text was read through the ordinary source and only the
        // writing is refused.
        s->buffer()->set_source(std::make_unique<refusing_source>(path, out_stream_own_file_readonly, 2, &attempts));
        s->buffer()->insert(0, U"more ", true, true);
        dialogs.shown.clear();
        dialogs.confirmations = c.confirmations;
        test_support::log_lines log;
        EXPECT_EQ(save(*s, c.caller_flags), c.saved);
        EXPECT_EQ(attempts, c.attempts);
        EXPECT_EQ(bytes_of(path), c.saved ? "more text\n" : "text\n");
        ASSERT_EQ(dialogs.shown.size(), c.dialogs_shown);
        if (c.dialogs_shown) {
            EXPECT_EQ(dialogs.shown[0].message, "Overwrite write-protected file\n " + display_path(path) + "?");
            EXPECT_EQ(dialogs.shown[0].title, "File is write-protected");
            EXPECT_EQ(dialogs.shown[0].ok_label, "Overwrite");
        }
        // The word "refused" is the text that the stream's commit handed back, so this also shows
        // that the writer's own message reaches the log.
        EXPECT_EQ(log.containing("Unable to save " + display_path(path) + "\nError: refused").size(), c.errors);
    }
}

TEST_F(text_sheet_saving_threads, a_failed_atomic_write_is_retried_in_place_once) {
    start(R"({"atomic_save": true})");
    std::string const path = write("atomic.txt", "text\n");
    // Both codes fail the atomic write in the same way, but only 3 leads to a second attempt.
    // After 4 the save gives up and the file keeps its old text.
    for (int code : {3, 4}) {
        SCOPED_TRACE(code);
        write("atomic.txt", "text\n");
        SP<text_sheet> s = opened(path);
        std::vector<int> attempts;
        // The passing flag of 0 refuses the atomic write, which carries bit 1, and lets the one in
        // place through.
        s->buffer()->set_source(std::make_unique<refusing_source>(path, code, 0, &attempts));
        s->buffer()->insert(0, U"more ", true, true);
        test_support::log_lines log;
        bool const retried = code == 3;
        EXPECT_EQ(save(*s), retried);
        // For code 3 the atomic attempt with flag 1 is followed by one with 0, which succeeds. A
        // longer list would mean that the save had gone on retrying.
        std::vector<int> const expected_attempts = retried ? std::vector<int>{1, 0} : std::vector<int>{1};
        EXPECT_EQ(attempts, expected_attempts);
        EXPECT_EQ(log.containing("Atomic save failed, writing in place: refused").size(), retried ? 1u : 0u);
        EXPECT_EQ(bytes_of(path), retried ? "more text\n" : "text\n");
    }
}

}  // namespace
