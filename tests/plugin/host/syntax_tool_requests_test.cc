// The syntax authors' tools asked over the wire, against the text services
// of the catalogue's fixture packages: a syntax test file read from the
// packages answers what the in-process runner answers, and its failures;
// the regexes the own engine cannot compile; a syntax that cannot be read
// shows its error and lists nothing; a load is timed.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/notification_manager.h"
#include "plugin/host/plugin_host_services.h"
#include "tandril/text/lexer/compiler/incompatible_syntax_patterns.h"
#include "tandril/text/services/run_syntax_test_resource.h"
#include "tandril/text/syntax/symbol_settings.h"
#include "tests/app/window/window_services_fixture.h"
#include "tests/plugin/host/runner_answers.h"
#include "tests/support/temporary_folder.h"

namespace {

using messages = std::vector<std::string>;

// At namespace scope because record_error is handed over as a plain function and can't carry a
// fixture with it. The list therefore outlives a test, and SetUp empties it.
std::vector<std::string> shown_errors;
void record_error(std::string const& text) { shown_errors.push_back(text); }

// The requests and in_process() work on the same text services and the same resources, which is
// what lets a test compare their answers directly.
class syntax_tool_requests_threads : public ::testing::Test, public window_test::window_services_fixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(ask.runners.created) << ask.runners.error;
        // A borrowed pointer: the fixture keeps the text services, and TearDown takes the pointer
        // back so that later tests don't find it dangling.
        plugin_services().text = text.get();
        // In place of the fixture's manager, one that records what it shows.
        destroy_notification_manager();
        set_notification_manager(new NotificationManager(false, &record_error));
        shown_errors.clear();
    }
    void TearDown() override { plugin_services().text = nullptr; }

    // Runs the syntax test without the wire and reduces the result to the pair request 48 answers
    // with: the assertion count, then the failure messages.
    std::pair<int32_t, messages> in_process(std::string const& path) {
        SymbolSettings symbols(*text->meta_info, *text->catalogue);
        syntax_test_result result = run_syntax_test_resource(resources, path, *text->meta_info,
                                                             *text->syntax_loader, text->color_schemes.get(), symbols);
        return {result.assertion_count, result.messages};
    }

    host_testing::runner_answers ask;
    test_support::temporary_folder folder;
};

TEST_F(syntax_tool_requests_threads, a_syntax_test_answers_its_count_and_failures) {
    std::string const header = "# SYNTAX TEST \"Packages/Python/Python.corvane-syntax\"\n";
    resources.touch("Packages/Tests/passing.py", header + "word other\n# <- source.python word.fixture\n");
    // The second line is wrong on purpose: "word" is not a quoted string. The carets stand at
    // columns 5 to 9, right under "other", and that assertion holds, so exactly one failure is
    // expected.
    resources.touch("Packages/Tests/failing.py", header + "word other\n# <- string.quoted\n#    ^^^^^ word.fixture\n");
    auto const passing = ask.answer<48>(std::string("Packages/Tests/passing.py"));
    EXPECT_EQ(passing, (std::pair<int32_t, messages>(1, {})));
    auto const failing = ask.answer<48>(std::string("Packages/Tests/failing.py"));
    // Only a lower bound, as the exact count is compared with the in-process run below.
    EXPECT_GE(failing.first, 2);
    EXPECT_EQ(failing.second.size(), 1u);
    for (char const* path : {"Packages/Tests/passing.py", "Packages/Tests/failing.py"})
        EXPECT_EQ(ask.answer<48>(std::string(path)), in_process(path)) << path;
    // Unreadable, and names that climb out, read nothing.
    for (std::string path : {"Packages/Tests/missing.py", "Packages/../Tests/passing.py"})
        EXPECT_EQ(ask.answer<48>(path), (std::pair<int32_t, messages>(1, {path + ": unable to read file"})));
}

TEST_F(syntax_tool_requests_threads, incompatible_patterns_are_listed_and_an_unreadable_syntax_shows_its_error) {
    std::string const path = "Packages/Tests/Odd.corvane-syntax";
    // One pattern has a lookbehind of unbounded length, the other is an ordinary one.
    resources.touch(path, "%YAML 1.2\n---\nname: Odd\nscope: source.odd\ncontexts:\n  main:\n"
                          "    - match: '(?<=a+)b'\n      scope: odd\n    - match: '\\w+'\n      scope: word\n");
    auto const listed = ask.answer<50>(path);
    // Kept in a named local because the compile context takes its address.
    syntax_scope_table const scopes = text->catalogue->scope_paths();
    SyntaxCompileContext context(&resources, &scopes);
    auto const expected = incompatible_syntax_patterns(&context, substring(path));
    // The result has to be good before value() is read, and the sizes equal before one index walks
    // both lists.
    ASSERT_TRUE(expected.ok());
    ASSERT_EQ(listed.size(), expected.value().size());
    for (size_t i = 0; i < listed.size(); ++i) {
        // The answer is a tuple in this order: the place of the regex, the place of the problem,
        // the message.
        EXPECT_EQ(std::get<0>(listed[i]), expected.value()[i].regex_place);
        EXPECT_EQ(std::get<1>(listed[i]), expected.value()[i].problem_place);
        EXPECT_EQ(std::get<2>(listed[i]), expected.value()[i].message);
    }

    std::string const missing = "Packages/Tests/Missing.corvane-syntax";
    // An empty list is also what a syntax without such patterns would give, so the error shown is
    // the only sign of the failure.
    EXPECT_TRUE(ask.answer<50>(missing).empty());
    // The error turns up while the main work queue runs, so the queue is run until it does. This
    // is an ASSERT because the next line reads the first element.
    ASSERT_TRUE(run_until(&px_main_work_queue(), [] { return !shown_errors.empty(); }));
    // rfind from position 0 can only match at the start, so this compares the beginning of the
    // message and leaves the reason after the colon open.
    EXPECT_EQ(shown_errors[0].rfind("Error loading syntax file \"" + missing + "\": ", 0), 0u) << shown_errors[0];
}

TEST_F(syntax_tool_requests_threads, profiling_loads_the_file_under_the_syntax_and_times_it) {
    std::string const text_file = folder.path() + "/sample.py";
    std::string words;
    // Comes to 188,890 bytes on a single line, which gives the timer real work to measure.
    for (int i = 0; i < 20000; ++i) words += "word" + std::to_string(i) + " ";
    // The stream is a temporary, closed at the end of this statement, so the text is on disk
    // before the request reads it.
    std::ofstream(text_file) << words;
    double const seconds = ask.answer<49>(text_file, std::string("Packages/Python/Python.corvane-syntax"));
    // Infinity would pass the check for more than zero, so it is ruled out here.
    EXPECT_TRUE(std::isfinite(seconds));
    EXPECT_GT(seconds, 0.0);
}

}  // namespace
