// The reading of syntax test files against an independent model of their
// grammar written in Python (syntax_test_file_model.py), which counts
// columns in characters: random headers and assertion lines built from
// pieces that matter (markers, runs, tabs, characters outside ASCII, line
// endings, a byte-order mark).

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/json_writer.h"
#include "core/string_buffer.h"
#include "tandril/text/services/syntax_test_file.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/services/random_syntax_test_files.h"

namespace {

std::string json(std::string const& text) {
    string_buffer out;
    write_json_string(substring(text), &out);
    return out.str();
}

std::string describe(result<syntax_test_file, std::string> const& read) {
    if (!read.ok()) return "[\"message\"," + json(read.error()) + "]";
    syntax_test_file const& file = read.value();
    std::ostringstream out;
    out << "[\"file\"," << json(file.comment_start) << "," << json(file.comment_end) << ","
        << json(file.syntax_path) << ",[" << file.reindent_unchanged << "," << file.reindent_unindented << ","
        << file.partial_symbols << "],[";
    for (std::size_t i = 0; i < file.assertions.size(); ++i) {
        syntax_test_assertion const& a = file.assertions[i];
        out << (i ? "," : "") << "[" << a.tested_line << "," << a.assertion_line << "," << a.column << ","
            << a.length << "," << a.symbol << "," << json(a.text) << "," << a.text_column << ","
            << a.after_run_column << "]";
    }
    out << "]]";
    return out.str();
}

TEST(syntax_test_file, random_files_read_as_the_model_reads_them) {
    std::vector<std::string> files;
    syntax_test_testing::file_maker maker(20261227, "Packages/A/A.corvane-syntax");
    for (int i = 0; i < 3000; ++i) files.push_back(maker.make());
    files.push_back("");
    std::string input = "[";
    for (std::size_t i = 0; i < files.size(); ++i) input += (i ? "," : "") + json(files[i]);
    input += "]";

    auto const model = test_support::run_command(
        {"python3", test_support::source_dir() + "/tests/tandril/text/services/syntax_test_file_model.py"}, input);
    ASSERT_EQ(model.exit_status, 0);
    std::istringstream lines(model.out);
    int messages = 0;
    for (std::string const& file : files) {
        std::string expected;
        ASSERT_TRUE(std::getline(lines, expected));
        result<syntax_test_file, std::string> const read = read_syntax_test_file("m.test", file);
        messages += !read.ok();
        ASSERT_EQ(describe(read), expected) << "file: " << json(file);
    }
    // Both outcomes must be well represented for the comparison to mean much.
    EXPECT_GT(messages, 300);
    EXPECT_LT(messages, 2700);
}

}  // namespace
