// Replace in files up to the window: the question in each of its forms
// with the skipped files counted, the log of problem files, and which files
// are replaced, in which order, with which flags, once confirmed.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/utf_conversions.h"
#include "file_search/replace_results_handler.h"
#include "tests/file_search/run_search.h"
#include "tests/support/file_texts.h"
#include "tests/support/temporary_folder.h"

namespace {

using test_support::write_whole;

// Turns each call into a line of text, so that a test can compare what the window was told, and in
// what order, with plain string lists.
class recording_window final : public replace_window {
public:
    void log(std::string const& line) override { logged.push_back(line); }
    void show_message(std::string const& text) override { messages.push_back(text); }
    void confirm(std::string const& title, std::string const& ok_label, std::string const& question,
                 std::function<void(bool)> answer) override {
        questions.push_back(title + "|" + ok_label + "|" + question);
        // The answer is kept and not given, which leaves the question open: a test can look at the
        // state in between and then reply with either value.
        pending = std::move(answer);
    }
    void replace_in_file(std::string const& path, std::u32string const& pattern, std::u32string const& replacement,
                         uint32_t flags) override {
        // The flags end the entry as a decimal number, so a change in any flag changes the string
        // compared.
        replaced.push_back(path + "|" + convert_utf32_to_utf8(u32substring(pattern)) + "|" +
                           convert_utf32_to_utf8(u32substring(replacement)) + "|" + std::to_string(flags));
    }

    std::vector<std::string> logged, messages, questions, replaced;
    // Empty until confirm is called, and calling an empty std::function throws, so a test should
    // know that a question was asked before it answers.
    std::function<void(bool)> pending;
};

// Runs the search with a replace handler; the answer stays pending.
void run_replace(std::unique_ptr<search_spec> owned, std::shared_ptr<recording_window> const& window,
                 int* finished_calls) {
    // Taken before the move below empties owned; the search needs the spec while the handler holds
    // it. The pointer is good only as long as the handler keeps the spec.
    search_spec* const spec = owned.get();
    // The callback holds a plain pointer to the counter, so the counter must outlive the handler.
    // In these tests it is a member of the fixture.
    auto* handler = new replace_results_handler(
        U"new", window, [finished_calls](search_spec const&) { ++*finished_calls; }, std::move(owned));
    file_search_test::run_search_with(spec, handler);
}

TEST(replace_question, forms) {
    struct {
        uint32_t occurrences, files, skipped;
        char const* question;
    } const cases[] = {
        {1, 1, 0, "Replace one occurrence in one file?"},
        {3, 1, 0, "Replace 3 occurrences in one file?"},
        {5, 2, 0, "Replace 5 occurrences across 2 files?"},
        {5, 2, 1, "Replace 5 occurrences across 2 files?\n\n1 file was skipped as too large or binary."},
        {1, 1, 4, "Replace one occurrence in one file?\n\n4 files were skipped as too large or binary."},
    };
    // A count of 1 is written as "one" for occurrences and files but as a digit for skipped files,
    // where it also changes "were" to "was". With nothing skipped the second paragraph is left out
    // altogether.
    for (auto const& c : cases) EXPECT_EQ(replace_question(c.occurrences, c.files, c.skipped), c.question);
}

class replace_fixture_threads : public ::testing::Test {
protected:
    void SetUp() override {
        // With an empty path the writes below would go to names such as "/one.txt" in the root
        // folder, so the setup stops here first.
        ASSERT_FALSE(tmp.path().empty());
        // The three files that match hold 1, 3 and 2 occurrences, which gives the "6 occurrences
        // across 3 files" of the questions below; none.txt must not be counted.
        write_whole(tmp.path() + "/one.txt", "old\n");
        write_whole(tmp.path() + "/three.txt", "old old\nold\n");
        write_whole(tmp.path() + "/two.txt", "x old\nold y\n");
        write_whole(tmp.path() + "/none.txt", "nothing\n");
    }

    std::unique_ptr<search_spec> new_spec(char const* pattern) {
        auto spec = std::make_unique<search_spec>();
        spec->pattern = convert_utf8_to_utf32(substring(pattern));
        spec->case_sensitive = true;
        spec->preserve_case = true;
        // Well above the size of the small files made in SetUp, so a test has to add a larger one
        // to see a file skipped.
        spec->max_file_size = 1000;
        spec->add_root(substring(tmp.path()));
        return spec;
    }

    test_support::temporary_folder tmp;
    std::shared_ptr<recording_window> shared_window = std::make_shared<recording_window>();
    // Refers to the object held by shared_window and so must be declared after it, because members
    // are initialised in the order of their declaration.
    recording_window& window = *shared_window;
    int finished_calls = 0;
};

TEST_F(replace_fixture_threads, confirming_replaces_every_matched_file_in_order) {
    run_replace(new_spec("old"), shared_window, &finished_calls);
    // Asserted, not expected, since the next steps call the pending answer, which exists only if
    // the question was asked.
    ASSERT_EQ(window.questions, (std::vector<std::string>{"Confirm Replace|Replace|Replace 6 occurrences across 3 files?"}));
    EXPECT_EQ(finished_calls, 0);  // still running while the question is open
    window.pending(true);
    std::string const root = tmp.path();
    // The order is that of the names: one, three, two. Each file appears once however many
    // occurrences it has, so three.txt with its 3 is a single entry.
    EXPECT_EQ(window.replaced, (std::vector<std::string>{root + "/one.txt|old|new|34", root + "/three.txt|old|new|34",
                                                         root + "/two.txt|old|new|34"}));
    EXPECT_EQ(finished_calls, 1);
    EXPECT_TRUE(window.logged.empty());
}

TEST_F(replace_fixture_threads, cancelling_replaces_nothing) {
    run_replace(new_spec("old"), shared_window, &finished_calls);
    ASSERT_TRUE(window.pending);
    window.pending(false);
    EXPECT_TRUE(window.replaced.empty());
    // Refusing also ends the run, and the finished callback comes exactly once, as it does after a
    // confirmation.
    EXPECT_EQ(finished_calls, 1);
}

TEST_F(replace_fixture_threads, skipped_files_are_logged_and_counted_in_the_question) {
    // 2000 letters and " old\n" make 2005 characters, over the limit of 1000. The match at the end
    // would raise the count to 7 if the file were searched.
    write_whole(tmp.path() + "/big.txt", std::string(2000, 'x') + " old\n");
    // The length is given because a string built from the literal alone would stop at the NUL and
    // hold just "old", an ordinary text file with a match.
    write_whole(tmp.path() + "/bin.dat", std::string("old\0old", 7));
    run_replace(new_spec("old"), shared_window, &finished_calls);
    EXPECT_EQ(window.questions,
              (std::vector<std::string>{"Confirm Replace|Replace|Replace 6 occurrences across 3 files?\n\n"
                                        "2 files were skipped as too large or binary."}));
    EXPECT_EQ(window.logged, (std::vector<std::string>{"File too large, skipping " + tmp.path() + "/big.txt",
                                                       "skipping binary file: " + tmp.path() + "/bin.dat"}));
    window.pending(true);
    EXPECT_EQ(window.replaced.size(), 3u);
}

TEST_F(replace_fixture_threads, a_cancelled_search_asks_nothing_and_replaces_nothing) {
    std::unique_ptr<search_spec> spec = new_spec("old");
    // Set before the search starts, so no result can arrive first. The finished callback is still
    // expected once, although the window hears nothing.
    spec->cancelled = true;
    run_replace(std::move(spec), shared_window, &finished_calls);
    EXPECT_TRUE(window.questions.empty());
    EXPECT_TRUE(window.messages.empty());
    EXPECT_TRUE(window.replaced.empty());
    EXPECT_EQ(finished_calls, 1);
}

TEST_F(replace_fixture_threads, no_match_and_a_bad_expression_end_with_a_message) {
    run_replace(new_spec("absent"), shared_window, &finished_calls);
    EXPECT_EQ(window.messages, (std::vector<std::string>{"No matches found"}));
    EXPECT_TRUE(window.questions.empty());
    EXPECT_EQ(finished_calls, 1);

    std::unique_ptr<search_spec> bad = new_spec("(");
    // A lone "(" is malformed only as a regular expression, where it opens a group that is never
    // closed; as literal text it is an ordinary character.
    bad->regex = true;
    run_replace(std::move(bad), shared_window, &finished_calls);
    // Checked first because the next line indexes the list. The run without matches logged
    // nothing, so the single entry belongs to the bad expression.
    ASSERT_EQ(window.logged.size(), 1u);
    EXPECT_NE(window.logged[0].find(" in regular expression (\n"), std::string::npos);
    // Both runs share the window and the counter, so the totals add up: one message and one
    // finished call from each.
    EXPECT_EQ(window.messages.size(), 2u);
    EXPECT_EQ(finished_calls, 2);
}

}  // namespace
