// Saving a buffer: the bytes on disk, the clean state, the threaded and the
// direct write, the completion, the notification and the trimming a save
// asks for.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/main_thread_queue.h"
#include "core/named_notifications.h"
#include "tandril/text/token/encoding/file_out_stream.h"
#include "tests/core/run_queue_until.h"
#include "tests/core/write_bytes.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/token/buffer/text_buffer_fixture.h"
#include "tests/tandril/text/token/source/buffer_io_helpers.h"

namespace {

using namespace buffer_io_testing;
using namespace text_buffer_testing;

// Drives buffer saves and checks what lands on disk and which state the buffer is left in. A save
// fills a save_result from its completion, while a listener collects the file names sent with
// did_write_file; finish runs the main queue until both have arrived. A threaded save stays open
// until that queue runs, so tests can type, drop the buffer, save again or start a load in
// between. Saves that cannot start, with no source or during a load, are checked straight after
// the call without running the queue.
struct save_result {
    // Counted rather than flagged, so a completion that ran twice would show.
    int calls = 0;
    bool written = false;
    std::string error;
    // Starts at a value no test expects, so a code of 0 must have come from the completion.
    int32_t code = -1;
};

struct SavingTest : ::testing::Test {
    // path is built from folder, which works because folder is declared before it and members are
    // initialised in that order.
    SavingTest() : folder(make_folder()), path(std::string(folder->path()) + "/doc.txt") {
        add_notification_listener(this, "did_write_file", [this](void* data) {
            std::string file;
            // A notification without a readable "file" member is ignored, and finish then keeps
            // waiting.
            if (static_cast<value const*>(data)->get_member("file", &file)) notified_files.push_back(file);
        });
    }
    // Runs before the members are destroyed, so the listener, which writes to notified_files
    // through this, is gone by then. The key must be the one used when it was added.
    ~SavingTest() override { remove_notification_listeners(this); }

    // Tests edit the buffer as soon as this returns, without running the queue, so they count on
    // the load being complete by then.
    void load_file(std::string const& bytes) {
        write_bytes(path, bytes);
        f.buffer->load(std::make_unique<file_source>(path));
    }

    // The completion writes through out, perhaps long after this returns, so the caller's
    // save_result has to live until the save is done.
    void save(save_result* out, int flags = file_out_atomic, text_encoding code = 0) {
        f.buffer->save(nullptr, code, flags, [out](bool written, std::string const& error, int32_t error_code) {
            ++out->calls;
            out->written = written;
            out->error = error;
            out->code = error_code;
        });
    }

    // Waits for the completion and the notification, since tests read the results of both. A name
    // left from an earlier save already meets the second half, which is why loops over several
    // saves clear notified_files first.
    bool finish(save_result const& result) {
        return run_until(&px_main_work_queue(), [&] { return result.calls > 0 && !notified_files.empty(); });
    }

    buffer_fixture f;
    std::unique_ptr<tempfile> folder;
    std::string path;
    std::vector<std::string> notified_files;
};

// The fixture again, under the name that labels its tests as threaded.
using SavingThreads = SavingTest;

TEST_F(SavingThreads, load_edit_and_save_writes_the_expected_bytes) {
    std::string const original = "alpha\r\nbeta\r\n";
    load_file(original);
    // Offset 6 counts characters with the line ending as one: "alpha" and its newline take 0 to 5,
    // so the new line goes right before "beta", although that starts at byte 7 on disk.
    f.buffer->insert(6, U"gamma\n", true, true);
    // Created after the edit, so the counts belong to the save alone.
    list_counts counts(*f.buffer);
    save_result result;
    save(&result);
    ASSERT_TRUE(finish(result));

    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.code, 0);
    // The file's line ending is kept for the new line too.
    EXPECT_EQ(read_file_bytes(path), "alpha\r\ngamma\r\nbeta\r\n");
    EXPECT_FALSE(f.buffer->is_dirty());
    EXPECT_EQ(notified_files, std::vector<std::string>{path});
    EXPECT_EQ(counts.pre_save, 1);
    EXPECT_EQ(counts.post_save, 1);
    // The file as loaded stays the reference: the new line is still marked.
    EXPECT_FALSE(f.buffer->hunks(SelectionRegion(0, f.buffer->size())).empty());
}

TEST_F(SavingThreads, the_saved_file_matches_an_independent_encoder) {
    if (!test_support::have_program("iconv")) GTEST_SKIP() << "no iconv";
    // Holds characters of one, two, three and four bytes in UTF-8. The last kind needs a surrogate
    // pair in UTF-16, so the 13 characters become 14 units, or 28 bytes.
    std::string const utf8 = "gr\xc3\xbc\xc3\x9f \xe2\x82\xac\n\xf0\x9f\x98\x80 end\n";
    f.buffer->set_source(std::make_unique<held_source>(path));
    f.buffer->insert(0, u32(utf8), true, true);
    save_result result;
    save(&result, file_out_atomic, encoding_from_name("UTF-16 LE"));
    ASSERT_TRUE(finish(result));
    ASSERT_TRUE(result.written);
    test_support::command_output const expected =
        test_support::run_command({"iconv", "-f", "UTF-8", "-t", "UTF-16LE"}, utf8);
    ASSERT_EQ(expected.exit_status, 0);
    // iconv writes no byte order mark for UTF-16LE, so the saved file must not start with one
    // either.
    EXPECT_EQ(read_file_bytes(path), expected.out);
}

// Lines of 63 letters and a newline, cut to `size` characters.
std::u32string text_of_size(int64_t size) {
    std::u32string line(63, U'x');
    line.push_back(U'\n');
    std::u32string text;
    text.reserve(static_cast<size_t>(size));
    while (static_cast<int64_t>(text.size()) + 64 <= size) text += line;
    // The tail makes the length exact: a size of 200 gives three lines of 64, which is 192, and
    // then eight letters y. The text is plain ASCII, so characters and UTF-8 bytes agree.
    text.append(static_cast<size_t>(size) - text.size(), U'y');
    return text;
}

TEST_F(SavingThreads, documents_up_to_the_limit_save_on_a_thread_and_larger_ones_at_once) {
    struct size_case {
        int64_t size;
        bool threaded;
    };
    // The two sizes sit on either side of the boundary: a document of exactly the limit still goes
    // to a thread, one character more does not.
    for (size_case const c : {size_case{TextBuffer::threaded_save_limit, true},
                              size_case{TextBuffer::threaded_save_limit + 1, false}}) {
        SCOPED_TRACE(c.size);
        buffer_fixture fresh;
        fresh.buffer->set_source(std::make_unique<held_source>(path));
        std::u32string const text = text_of_size(c.size);
        fresh.buffer->insert(0, text, true, true);
        ASSERT_EQ(fresh.buffer->size(), c.size);
        // Without this, the name from the first case would satisfy finish in the second.
        notified_files.clear();
        save_result result;
        fresh.buffer->save(nullptr, 0, file_out_atomic, [&result](bool written, std::string const&, int32_t) {
            ++result.calls;
            result.written = written;
        });
        // A threaded save completes later, from the main queue.
        EXPECT_EQ(fresh.buffer->is_saving(), c.threaded);
        // A direct save has called back before save returns. A threaded one cannot have, as the
        // main queue has not run since.
        EXPECT_EQ(result.calls, c.threaded ? 0 : 1);
        ASSERT_TRUE(finish(result));
        EXPECT_TRUE(result.written);
        EXPECT_FALSE(fresh.buffer->is_dirty());
        // Compared whole, but not printed whole when they differ.
        EXPECT_TRUE(read_file_bytes(path) == convert_utf32_to_utf8(text));
    }
}

TEST_F(SavingThreads, typing_during_a_threaded_save_leaves_the_buffer_dirty) {
    load_file("before\n");
    f.buffer->insert(0, U"1 ", true, true);
    save_result result;
    save(&result);
    // If the save were already over, the next insert would simply be a later edit and the test
    // would prove nothing about typing during a save.
    ASSERT_TRUE(f.buffer->is_saving());
    f.buffer->insert(0, U"2 ", true, true);
    ASSERT_TRUE(finish(result));
    EXPECT_TRUE(result.written);
    EXPECT_TRUE(f.buffer->is_dirty());
    // The file holds the text as it was when save was called. The "2 " typed afterwards is in the
    // buffer alone, which is why it must still be dirty.
    EXPECT_EQ(read_file_bytes(path), "1 before\n");
}

TEST_F(SavingThreads, a_buffer_dropped_during_a_threaded_save_lives_until_the_save_is_done) {
    load_file("text\n");
    f.buffer->insert(0, U"more ", true, true);
    save_result result;
    save(&result);
    // Gives up the fixture's reference while the write is pending, so the save has to keep the
    // buffer alive itself until its completion has run.
    f.buffer = SP<TextBuffer>();
    ASSERT_TRUE(finish(result));
    EXPECT_TRUE(result.written);
    EXPECT_EQ(read_file_bytes(path), "more text\n");
}

TEST_F(SavingThreads, a_second_save_finishes_the_first) {
    load_file("a\n");
    save_result first, second;
    save(&first);
    f.buffer->insert(0, U"b", true, true);
    save(&second);
    // Checked before the test runs the queue: the second call itself must have brought the first
    // save to its end.
    EXPECT_EQ(first.calls, 1);
    // The first save may have left its name in notified_files, so it is the count in second that
    // this wait relies on.
    ASSERT_TRUE(finish(second));
    EXPECT_EQ(read_file_bytes(path), "ba\n");
    EXPECT_FALSE(f.buffer->is_dirty());
}

TEST_F(SavingThreads, a_load_during_a_threaded_save_finishes_the_save_first) {
    load_file("old\n");
    f.buffer->insert(0, U"1", true, true);
    f.buffer->insert(0, U"2", true, true);
    save_result result;
    save(&result);
    ASSERT_TRUE(f.buffer->is_saving());
    std::string const other = std::string(folder->path()) + "/other.txt";
    write_bytes(other, "other\n");
    f.buffer->load(std::make_unique<file_source>(other));
    // The load must complete the save before it replaces the text, or the two inserts would be
    // lost. Both go in at offset 0, so the file reads "21old".
    EXPECT_EQ(result.calls, 1);
    EXPECT_EQ(read_file_bytes(path), "21old\n");
    // The completion has already been counted, so just the notification is left to wait for. Once
    // it has arrived, the end of the old save must not have disturbed the newly loaded text or its
    // clean state.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [&] { return !notified_files.empty(); }));
    EXPECT_EQ(f.text(), U"other\n");
    EXPECT_FALSE(f.buffer->is_dirty());
}

TEST_F(SavingThreads, a_failed_write_reports_the_error_and_keeps_the_buffer_dirty) {
    auto source = std::make_unique<held_source>(path);
    // Set before the move, after which the test no longer owns the source.
    source->fail_writes = true;
    f.buffer->set_source(std::move(source));
    f.buffer->insert(0, U"unsaved", true, true);
    f.buffer->set_unsaved(true);
    save_result result;
    save(&result);
    // finish also needs a notified name, so did_write_file has to arrive for a failed write as
    // well.
    ASSERT_TRUE(finish(result));
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.error, "no space left");
    EXPECT_EQ(result.code, out_stream_failed);
    EXPECT_TRUE(f.buffer->is_dirty());
    // The text a session restored is still in no file.
    EXPECT_TRUE(f.buffer->is_unsaved());
}

TEST_F(SavingThreads, a_written_save_clears_the_sessions_unsaved_flag) {
    f.buffer->set_source(std::make_unique<held_source>(path));
    f.buffer->insert(0, U"kept", true, true);
    f.buffer->set_unsaved(true);
    save_result result;
    save(&result);
    ASSERT_TRUE(finish(result));
    ASSERT_TRUE(result.written);
    EXPECT_FALSE(f.buffer->is_unsaved());
}

TEST_F(SavingTest, without_a_source_the_save_reports_false_and_the_buffer_stays_dirty) {
    f.buffer->insert(0, U"nowhere", true, true);
    save_result result;
    save(&result);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.error, "");
    // The code is 0 here just as after a good save, so a caller has to look at written to tell
    // them apart.
    EXPECT_EQ(result.code, 0);
    EXPECT_TRUE(f.buffer->is_dirty());
}

TEST_F(SavingTest, a_save_while_loading_reports_false_and_does_nothing) {
    auto source = std::make_unique<held_source>(path);
    // Taken before the move hands the source to the buffer, so the test can end the load later.
    held_source* held = source.get();
    f.buffer->load(std::move(source));
    list_counts counts(*f.buffer);
    save_result result;
    save(&result);
    EXPECT_EQ(result.calls, 1);
    EXPECT_FALSE(result.written);
    // The save is turned down before the pre-save listeners are told.
    EXPECT_EQ(counts.pre_save, 0);
    held->finish(U"x");
}

TEST_F(SavingThreads, an_encoding_that_cannot_hold_the_text_falls_back_and_tells_the_info_list) {
    f.buffer->set_source(std::make_unique<held_source>(path));
    f.buffer->insert(0, U"\u4e2d\u6587\n", true, true);
    list_counts counts(*f.buffer);
    save_result result;
    // Windows 1252 has no Chinese characters, so the save goes out as UTF-8 and the buffer's own
    // encoding changes to match the file.
    save(&result, file_out_atomic, encoding_from_name("Western (Windows 1252)"));
    // Told after the write, not before.
    EXPECT_EQ(counts.info, 0);
    ASSERT_TRUE(finish(result));
    EXPECT_TRUE(result.written);
    EXPECT_EQ(f.buffer->encoding(), encoding_from_name("UTF-8"));
    EXPECT_EQ(read_file_bytes(path), "\xe4\xb8\xad\xe6\x96\x87\n");
    EXPECT_EQ(counts.info, 1);
}

TEST_F(SavingThreads, trimming_on_save_follows_the_settings) {
    struct trim_case {
        char const* mode;
        bool only_modified;
        bool ensure_newline;
        std::string expected;
    };
    // The file has trailing blanks on both lines; the edit touches the first.
    std::string const original = "keep \t\nold  ";
    // With "all" and only_modified, the edited first line loses its blank and tab while the
    // untouched "old  " keeps both blanks. With "none" and ensure_newline, the newline is added
    // behind the blanks, which stay.
    trim_case const cases[] = {
        {"none", false, false, "new keep \t\nold  "},
        {"all", false, false, "new keep\nold"},
        {"all", true, false, "new keep\nold  "},
        {"all", false, true, "new keep\nold\n"},
        {"none", false, true, "new keep \t\nold  \n"},
    };
    for (trim_case const& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.only_modified ? " modified" : "") + (c.ensure_newline ? " eof" : ""));
        buffer_fixture fresh;
        fresh.set("trim_trailing_white_space_on_save", value(c.mode));
        fresh.set("trim_only_modified_white_space", value::make_bool(c.only_modified));
        fresh.set("ensure_newline_at_eof_on_save", value::make_bool(c.ensure_newline));
        // Written anew for each case, because the save of the previous one replaced the file.
        write_bytes(path, original);
        fresh.buffer->load(std::make_unique<file_source>(path));
        fresh.buffer->insert(0, U"new ", true, true);
        notified_files.clear();
        save_result result;
        fresh.buffer->save(nullptr, 0, file_out_atomic, [&result](bool, std::string const&, int32_t) { ++result.calls; });
        ASSERT_TRUE(finish(result));
        EXPECT_EQ(read_file_bytes(path), c.expected);
    }
}

TEST_F(SavingTest, trimming_only_modified_lines_trims_nothing_without_tracking) {
    f.set("trim_trailing_white_space_on_save", value("all"));
    f.set("trim_only_modified_white_space", value::make_bool(true));
    f.buffer->insert(0, U"a  \nb  \n", true, true);
    // Nothing was loaded, so the buffer has no record of which lines changed. Asking for modified
    // lines must then select none, not all of them.
    ASSERT_FALSE(f.buffer->is_tracking());
    f.buffer->trim_trailing_white_space(true, nullptr);
    EXPECT_EQ(f.text(), U"a  \nb  \n");
}

TEST_F(SavingTest, not_on_caret_keeps_the_white_space_before_each_caret) {
    // "a  \nb  \nc  ": the blank runs are [1, 3), [5, 7) and [9, 11).
    struct caret_case {
        int64_t caret;
        std::u32string after;
    } const cases[] = {
        {6, U"a\nb \nc"},
        {7, U"a\nb  \nc"},
        {5, U"a\nb\nc"},
        {4, U"a\nb\nc"},
        {11, U"a\nb\nc  "},
        {10, U"a\nb\nc "},
    };
    // Caret 6 lies inside [5, 7): the blank at 5 is before it and stays, the one at 6 goes. Caret
    // 7 keeps both, caret 5 has no blank of the run before it, and caret 4 is outside the run, so
    // both blanks go.
    for (caret_case const& c : cases) {
        SelectionRegion whole(0, f.buffer->size());
        f.buffer->erase(whole);
        f.buffer->insert(0, U"a  \nb  \nc  ", true, true);
        SP<TextBufferView> view = f.buffer->create_view(nullptr, false);
        // Leaves c.caret as the single caret, so no other one can shield white space.
        view->view_selection->selection.clear();
        view->view_selection->selection.add(SelectionRegion(c.caret, c.caret));
        f.buffer->trim_trailing_white_space(false, view.get());
        EXPECT_EQ(f.text(), c.after) << "caret " << c.caret;
    }
}

}  // namespace
