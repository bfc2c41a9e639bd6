// The line diff against git: for each algorithm, with and without ignoring
// whitespace, the unified output equals git's hunks, and the hunk lists
// equal the runs of changed lines in them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/line_diff/diff_lines.h"
#include "core/line_diff/line_diff.h"
#include "tests/core/line_diff/git_diff_oracle.h"
#include "tests/core/line_diff/random_text_pairs.h"
#include "tests/support/property_iterations.h"

namespace {

using line_diff_testing::changed_runs;
using line_diff_testing::git_diff_oracle;
using line_diff_testing::text_pair;

struct algorithm_case {
    zgit::diff_algorithm algorithm;
    char const* git_option;  // null for the default
};

// Each entry must name the git flag of the same algorithm, because the two outputs are compared
// byte for byte. Where the flag is null, nothing is added to git's command line.
algorithm_case const algorithms[] = {
    {zgit::diff_algorithm::myers, nullptr},
    {zgit::diff_algorithm::minimal, "--minimal"},
    {zgit::diff_algorithm::patience, "--patience"},
    {zgit::diff_algorithm::histogram, "--histogram"},
};

// priv must point to the std::string that collects the output. Appending by size keeps NUL bytes,
// which the hand cases contain.
int append_buffers(void* priv, zgit::diff_buffer const* buffers, int count) {
    for (int i = 0; i < count; ++i) static_cast<std::string*>(priv)->append(buffers[i].data, buffers[i].size);
    return 0;
}

// Our hunks with git's context, or "failed".
std::string our_hunks(text_pair const& pair, zgit::diff_algorithm algorithm, bool ignore_whitespace) {
    // Plain Myers goes through unified_diff, so that wrapper is held to git's output as well. The
    // other combinations call diff_lines with the same context values that the oracle uses.
    if (algorithm == zgit::diff_algorithm::myers && !ignore_whitespace) {
        std::string const text = zgit::unified_diff("old", "new", pair.old_text, pair.new_text);
        if (text.empty()) return text;
        // The inner find gives the end of the "---" line and the outer one the end of the "+++"
        // line. What follows starts at the first hunk header, as the oracle's output does.
        size_t const second_newline = text.find('\n', text.find('\n') + 1);
        return text.substr(second_newline + 1);
    }
    std::string body;
    zgit::diff_output_config config;
    config.context_lines = 3;
    config.inter_hunk_context_lines = 3;
    zgit::diff_text const old_text{pair.old_text.data(), static_cast<int64_t>(pair.old_text.size())};
    zgit::diff_text const new_text{pair.new_text.data(), static_cast<int64_t>(pair.new_text.size())};
    // "failed" can't equal a result of the oracle, which is either empty or starts with "@@ ", so
    // an error here always shows up as a mismatch.
    if (zgit::diff_lines(old_text, new_text, zgit::diff_params_for(algorithm, ignore_whitespace), config,
                         {&body, append_buffers}) < 0)
        return "failed";
    return body;
}

std::vector<zgit::line_hunk> as_line_hunks(std::vector<zgit::text_hunk> const& hunks) {
    return {hunks.begin(), hunks.end()};
}

// The bytes of lines [start, start + count) of a text.
std::string lines_of(std::string const& text, int64_t start, int64_t count) {
    size_t begin = 0;
    // start must not exceed the number of newlines, since npos + 1 wraps to 0. For "a\nb\nc\n"
    // with start 1 and count 1, begin is 2 and end becomes 4, which gives "b\n".
    for (int64_t i = 0; i < start; ++i) begin = text.find('\n', begin) + 1;
    size_t end = begin;
    for (int64_t i = 0; i < count; ++i) {
        size_t const newline = text.find('\n', end);
        // A last line without newline ends at the end of the text.
        end = newline == std::string::npos ? text.size() : newline + 1;
    }
    return text.substr(begin, end - begin);
}

// The null span of an empty side becomes an empty string, which matches lines_of with a count of
// 0.
std::string span(char const* begin, char const* end) { return begin ? std::string(begin, end) : std::string(); }

void compare_with_git(git_diff_oracle& git, text_pair const& pair) {
    for (algorithm_case const& a : algorithms) {
        for (bool const ignore_whitespace : {false, true}) {
            SCOPED_TRACE(std::string(a.git_option ? a.git_option : "default") + (ignore_whitespace ? " -w" : ""));
            std::vector<std::string> options;
            if (a.git_option) options.push_back(a.git_option);
            if (ignore_whitespace) options.push_back("-w");
            std::string expected;
            ASSERT_TRUE(git.diff(pair.old_text, pair.new_text, options, &expected)) << "git failed";
            // A fatal failure leaves only this function, so the runs are not derived from output
            // that already differs. The caller has to look for the failure itself.
            ASSERT_EQ(our_hunks(pair, a.algorithm, ignore_whitespace), expected);

            // The hunk lists carry no context, while one printed hunk can hold several changes
            // with context between them. Splitting git's hunks into runs makes the two comparable.
            std::vector<zgit::line_hunk> const runs = changed_runs(expected);
            EXPECT_EQ(zgit::diff_line_ranges(pair.old_text, pair.new_text, a.algorithm, ignore_whitespace), runs);
            // The diff_lines overload used below takes no whitespace setting, so its hunks can be
            // compared only with the runs of a plain diff.
            if (ignore_whitespace) continue;
            std::vector<zgit::text_hunk> const hunks = zgit::diff_lines(pair.old_text, pair.new_text, a.algorithm);
            EXPECT_EQ(as_line_hunks(hunks), runs);
            for (zgit::text_hunk const& h : hunks) {
                EXPECT_EQ(span(h.old_begin, h.old_end), lines_of(pair.old_text, h.old_start, h.old_count));
                EXPECT_EQ(span(h.new_begin, h.new_end), lines_of(pair.new_text, h.new_start, h.new_count));
            }
        }
    }
}

class line_diff_git : public testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp also keeps the test body from running, so a machine without git reports
        // a skip and not a failure.
        if (!test_support::have_program("git")) GTEST_SKIP() << "git is not installed";
        ASSERT_TRUE(git.ready());
    }
    // The oracle overwrites the same two files for each diff, so one object must not serve two
    // comparisons at once.
    git_diff_oracle git;
};

TEST_F(line_diff_git, hand_cases_equal_git) {
    // The byte counts 13 and 14 carry the text past its NUL. The repeated braces and x lines allow
    // several equally short diffs, and ours must choose the same place as git.
    text_pair const cases[] = {
        {"", ""},
        {"", "a\nb\n"},
        {"a\nb\n", ""},
        {"a\nb\nc\n", "a\nb\nc"},
        {"a b\n", "ab"},
        {"x\nx\nx\n", "x\nx\nx\nx\n"},
        {"one\r\ntwo\r\nthree\r\n", "one\r\ntwo\nthree\r\n"},
        {"a\rb\rc\n", "a\rB\rc\n"},
        {std::string("nul\0byte\nend\n", 13), std::string("nul\0bytes\nend\n", 14)},
        {"\xff\xfe bad\n\xc3\n", "\xff\xfe bad\n\xc3\xa9\n"},
        {"\n\n\n\n", "\n\n\nx\n\n"},
        {"{\n}\n{\n}\n", "{\n}\n{\n}\n{\n}\n"},
        {"a\n\tb\nc\n", "a\n    b\nc\n"},
        {"same\n", "same\n"},
    };
    for (text_pair const& pair : cases) {
        SCOPED_TRACE("old: " + pair.old_text + "\nnew: " + pair.new_text);
        compare_with_git(git, pair);
    }
}

TEST_F(line_diff_git, random_pairs_equal_git) {
    line_diff_testing::text_pair_generator generator(20261227);
    int const rounds = token_testing::property_iterations(60);
    for (int round = 0; round < rounds; ++round) {
        text_pair const pair = generator.next(round % 10 == 9 ? 20000 : 400);
        SCOPED_TRACE("round " + std::to_string(round));
        compare_with_git(git, pair);
        // Without this check the loop would go on after a fatal failure and report later rounds
        // too. The hand cases do go on, so each failing pair is listed.
        if (HasFatalFailure()) return;
    }
}

}  // namespace
