// A text sheet's diff base against git on fixture repositories: the base is
// the blob `git rev-parse` names for the index or HEAD, the marks are
// `git diff -U0`'s hunks, and staging, committing and unstaging move only the
// sheets that diff against what changed.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window/sheet_kinds/text_sheet_diff_base.h"
#include "tests/tandril/text/token/buffer/buffer_hunks.h"
#include "tests/vcs/tracker/git_diff_hunks.h"

namespace {

// Registered while the program starts, so the platform is set up before the first test runs.
// GoogleTest owns the object, and the pointer is kept only because a namespace-level call needs
// something to initialise.
[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

using namespace vcs_test;
using namespace zgit_test;
using namespace git_diff_hunks;

TEST(text_sheet_diff_base, the_target_is_head_in_any_case_and_the_index_otherwise) {
    struct row {
        char const* value;
        bool head;
    };
    // The whole value has to match, apart from case: "heads" and "hea" show that a prefix is not
    // enough, " head" that spaces are not trimmed. Whatever is not head, the empty value included,
    // means the index.
    for (row const& r : std::vector<row>{{"head", true}, {"HEAD", true}, {"HeAd", true}, {"", false},
                                         {"index", false}, {"heads", false}, {" head", false}, {"hea", false}})
        EXPECT_EQ(diff_target_is_head(r.value), r.head) << '"' << r.value << '"';
}

TEST(text_sheet_diff_base, blobs_decode_in_the_buffers_encoding_with_line_feeds_only) {
    std::string const utf16 = std::string("a\0\r\0\n\0\xE9\0\r\0b\0", 12);
    struct row {
        std::string bytes;
        text_encoding encoding;
        std::u32string text;
    };
    for (row const& r : std::vector<row>{{"one\r\ntwo\rthree\n", encoding_from_name("UTF-8"), U"one\ntwo\nthree\n"},
                                         {"caf\xC3\xA9", encoding_from_name("UTF-8"), U"caf\u00E9"},
                                         {utf16, encoding_from_name("UTF-16 LE"), U"a\n\u00E9\nb"},
                                         {"", encoding_from_name("UTF-8"), U""}}) {
        std::optional<std::u32string> const text = decode_diff_base(r.bytes, r.encoding);
        // An empty blob has to give an empty text, not an empty optional, which is why the last
        // row passes through this check too.
        ASSERT_TRUE(text);
        EXPECT_TRUE(*text == r.text);
    }
}

// Holds a repository where the commit, the index and the working file all differ, so a base taken
// from the wrong one shows at once in the blob id or the marks.
class text_sheet_diff_base_threads : public testing::Test {
protected:
    void SetUp() override {
        init_repo(f, "r");
        for (int i = 1; i <= 30; ++i) original += "line " + std::to_string(i) + "\n";
        f.write("r/f.txt", original);
        f.git_ok("r", {"add", "-A"});
        f.git_ok("r", {"commit", "-q", "-m", "one"});
        staged = original;
        staged.replace(staged.find("line 3\n"), 7, "line three\n");
        f.write("r/f.txt", staged);
        f.git_ok("r", {"add", "f.txt"});
        working = staged;
        working.erase(working.find("line 20\n"), 16);
        f.write("r/f.txt", working);
        registry = SP<git_repo_registry>(new git_repo_registry(&file_system));
    }
    void TearDown() override {
        // Each sheet is unwatched while the registry still exists, then the references go. The
        // loop runs last, so work still queued can finish before the file system is destroyed with
        // the fixture.
        for (SP<text_sheet_diff_base> const& s : sheets) registry->unwatch_sheet(s->proxy());
        sheets.clear();
        registry = nullptr;
        run_loop_for(50);
    }

    // A sheet on f.txt holding the working text, bound to its repository.
    SP<text_sheet_diff_base> open_sheet(text_buffer_testing::buffer_fixture& b, char const* target) {
        // The buffer holds the same text as the file on disk. Git measures the file and the sheet
        // measures the buffer, so the two can only agree while these match.
        b.buffer->insert(0, text_buffer_testing::u32(working), true, true);
        SP<text_sheet_diff_base> const s(new text_sheet_diff_base(f.path("r/f.txt"), b.buffer));
        s->set_target(target);
        registry->watch_sheet(s->proxy(), nullptr);
        // Waits in two stages: first for the registry to bind the proxy to its repository, then
        // for the first scan to end. The scan count is asked as well, because no scan is in flight
        // before the first one starts either.
        EXPECT_TRUE(run_loop_until([&] { return registry->pending_requests() == 0 && s->proxy()->repo(); }));
        SP<git_repo> const repo = s->proxy()->repo();
        EXPECT_TRUE(run_loop_until([&] { return repo->scans_started() > 0 && !repo->scan_in_flight(); }));
        s->refresh();
        sheets.push_back(s);
        return s;
    }

    // Asks git for the expected blob and hunks once, then waits until the sheet shows both. The
    // file must already hold the buffer's text when this is called.
    void expect_git_marks(text_buffer_testing::buffer_fixture& b, SP<text_sheet_diff_base> const& s) {
        bool const head = s->against_head();
        // ":f.txt" names the blob in the index and "HEAD:f.txt" the one in the commit. The line
        // below cuts off the line feed git prints after the id.
        std::string const blob = f.git_ok("r", {"rev-parse", head ? "HEAD:f.txt" : ":f.txt"});
        std::string const want_id = blob.substr(0, blob.find('\n'));
        std::vector<std::string> diff{"diff", "-U0"};
        // Without HEAD, git diff compares the file with the index; with it, with the last commit.
        if (head) diff.push_back("HEAD");
        diff.insert(diff.end(), {"--", "f.txt"});
        std::string const want = text_of(git_hunks(f, diff));
        // The id and the marks are awaited together, since the base can be known before the text
        // has been measured against it.
        EXPECT_TRUE(run_loop_until([&] { return oid_to_hex(s->base_id()) == want_id && text_of(buffer_hunks(b)) == want; }))
            << "base " << oid_to_hex(s->base_id()) << " for " << want_id << ", marks " << text_of(buffer_hunks(b))
            << " for " << want;
    }

    // Waits for the repository to see an outside change and apply it.
    void await_scan(SP<text_sheet_diff_base> const& s, uint64_t before) {
        SP<git_repo> const repo = s->proxy()->repo();
        ASSERT_TRUE(repo);
        // The count from before tells a new scan from an earlier one that has also ended. The
        // short run after it gives the sheets time to take up the result.
        ASSERT_TRUE(run_loop_until([&] { return repo->scans_started() > before && !repo->scan_in_flight(); }));
        run_loop_for(100);
    }

    text_buffer_testing::core_ready ready;
    git_fixture f;
    // Declared before the registry, which holds a pointer to it, so it is destroyed after it.
    default_file_system file_system{&px_main_work_queue(), 2};
    SP<git_repo_registry> registry;
    // The sheets keep their buffers, so these outlive them.
    text_buffer_testing::buffer_fixture first, second;
    std::vector<SP<text_sheet_diff_base>> sheets;
    std::string original, staged, working;
};

TEST_F(text_sheet_diff_base_threads, the_base_is_gits_blob_and_the_marks_gits_hunks_for_either_target) {
    text_buffer_testing::buffer_fixture& b = first;
    SP<text_sheet_diff_base> const s = open_sheet(b, "");
    expect_git_marks(b, s);
    s->set_target("HEAD");
    EXPECT_TRUE(s->against_head());
    expect_git_marks(b, s);
    s->set_target("index");
    expect_git_marks(b, s);
}

TEST_F(text_sheet_diff_base_threads, staging_moves_only_index_sheets_and_committing_moves_head_sheets) {
    text_buffer_testing::buffer_fixture &on_index = first, &on_head = second;
    SP<text_sheet_diff_base> const index_sheet = open_sheet(on_index, "");
    SP<text_sheet_diff_base> const head_sheet = open_sheet(on_head, "head");
    expect_git_marks(on_index, index_sheet);
    expect_git_marks(on_head, head_sheet);
    SP<git_repo> const repo = index_sheet->proxy()->repo();

    // The lookup counts tell a sheet that was left alone from one that looked again and found the
    // same base, which the marks alone could not show.
    uint64_t const head_lookups = head_sheet->lookups(), index_lookups = index_sheet->lookups();
    // Puts the working text into the index, so the index sheet gets a new base and loses its
    // marks. The blob in HEAD is still the old one, so the head sheet has nothing to look up.
    f.git_ok("r", {"add", "f.txt"});
    await_scan(index_sheet, repo->scans_started());
    expect_git_marks(on_index, index_sheet);
    EXPECT_GT(index_sheet->lookups(), index_lookups);
    EXPECT_EQ(head_sheet->lookups(), head_lookups);

    // Now HEAD holds the working text too, so the head sheet gets a new base and has no marks
    // left.
    f.git_ok("r", {"commit", "-q", "-m", "two"});
    await_scan(head_sheet, repo->scans_started());
    expect_git_marks(on_head, head_sheet);
    EXPECT_GT(head_sheet->lookups(), head_lookups);
    EXPECT_TRUE(text_of(buffer_hunks(on_head)).empty());
}

TEST_F(text_sheet_diff_base_threads, a_file_leaving_the_index_resets_the_reference) {
    text_buffer_testing::buffer_fixture& b = first;
    SP<text_sheet_diff_base> const s = open_sheet(b, "");
    expect_git_marks(b, s);
    // There have to be marks first, or finding none at the end would show nothing.
    ASSERT_FALSE(text_of(buffer_hunks(b)).empty());
    SP<git_repo> const repo = s->proxy()->repo();
    // With --cached the file stays on disk and leaves only the index. The -f is needed because the
    // staged text differs from both HEAD and the file, a case in which git otherwise refuses.
    f.git_ok("r", {"rm", "-q", "-f", "--cached", "f.txt"});
    await_scan(s, repo->scans_started());
    EXPECT_TRUE(run_loop_until([&] { return s->base_id().is_zero(); }));
    EXPECT_EQ(text_of(buffer_hunks(b)), "");
}

TEST_F(text_sheet_diff_base_threads, text_edited_while_git_measures_it_is_measured_again) {
    text_buffer_testing::buffer_fixture& b = first;
    SP<text_sheet_diff_base> const s = open_sheet(b, "");
    expect_git_marks(b, s);
    // The tracker forgets git's base, a read starts with the text as it
    // is, and typing changes it before the answer comes.
    b.buffer->reset_reference_document();
    s->reload();
    b.buffer->insert(0, U"typed first\n", true, true);
    b.buffer->insert(b.buffer->size(), U"typed last\n", true, true);
    // Writes the edited text to disk, so git's hunks include the two typed lines and can be
    // compared with the buffer's marks.
    f.write("r/f.txt", b.buffer->text_utf8());
    expect_git_marks(b, s);
}

TEST_F(text_sheet_diff_base_threads, a_sheet_closed_before_the_answer_is_skipped) {
    text_buffer_testing::buffer_fixture& b = first;
    SP<text_sheet_diff_base> s = open_sheet(b, "");
    SP<vcs_sheet_proxy> const proxy = s->proxy();
    // open_sheet ends with a refresh and runs no loop after it, so the sheet goes while that
    // request is open. Both the fixture's reference and the local one have to be dropped before
    // the sheet is destroyed.
    registry->unwatch_sheet(proxy);
    sheets.clear();
    s = nullptr;
    // Gives a late answer time to arrive. The buffer outlives the sheet, so a base set by mistake
    // would be seen in it.
    run_loop_for(200);
    EXPECT_FALSE(b.buffer->reference_document_set());
}

TEST_F(text_sheet_diff_base_threads, the_status_listener_hears_only_changes_of_the_files_status) {
    text_buffer_testing::buffer_fixture& b = first;
    SP<text_sheet_diff_base> const s = open_sheet(b, "");
    int told = 0;
    // Set after open_sheet has waited for the first scan, so the count begins with the status
    // already known.
    s->set_status_listener([&told] { ++told; });
    SP<git_repo> const repo = s->proxy()->repo();
    uint64_t const staged_and_changed = s->proxy()->status();

    // Another file changes: f.txt's status stays as it was.
    f.write("r/other.txt", "other\n");
    await_scan(s, repo->scans_started());
    EXPECT_EQ(told, 0);
    EXPECT_EQ(s->proxy()->status(), staged_and_changed);

    // Staging leaves nothing changed between the file and the index, so the status is no longer
    // the one noted above and the listener is told once.
    f.git_ok("r", {"add", "f.txt"});
    await_scan(s, repo->scans_started());
    EXPECT_TRUE(run_loop_until([&] { return told == 1; })) << told;
    EXPECT_NE(s->proxy()->status(), staged_and_changed);
}

}  // namespace
