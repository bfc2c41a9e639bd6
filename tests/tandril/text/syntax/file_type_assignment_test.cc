// Assigning an extension for good: the previous syntax's user settings file
// loses it, the new one's gains it (read back with Python's json), the
// user's comments and keys survive, and the assignment holds at once and
// after the rescan that the saved files cause.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/tandril/text/syntax/catalogue_fixture.h"

namespace {

using catalogue_test::catalogue_fixture;

char const alpha[] = "Packages/alpha/Alpha.corvane-syntax";
char const beta[] = "Packages/Beta/Beta.corvane-syntax";
char const alpha_user[] = "Packages/User/Alpha.corvane-settings";
char const beta_user[] = "Packages/User/Beta.corvane-settings";

// Python's json, after the comments and trailing commas the settings format
// allows are taken out: the key's value as JSON, or "missing".
std::string python_read_key(std::string const& text, std::string const& key) {
    return test_support::run_python(
        "import json, re, sys\n"
        "text = re.sub(r'//[^\\n]*', '', sys.stdin.read())\n"
        "text = re.sub(r',(\\s*[}\\]])', r'\\1', text)\n"
        "data = json.loads(text)\n"
        "print(json.dumps(data[sys.argv[1]]) if sys.argv[1] in data else 'missing', end='')\n",
        text, {key});
}

class assignment : public catalogue_fixture {
protected:
    assignment() {
        resources.files[alpha_user] = {"// Alpha: mine.\n{\n\t\"extensions\": [\"foo\", \"bar\"], // both\n}\n", 1};
    }
};

TEST_F(assignment, moves_the_extension_between_the_users_settings_files_and_holds_at_once) {
    SyntaxCatalogue& c = start();
    ASSERT_EQ(c.find_syntax_for_file("x.foo").str(), alpha);

    test_support::log_lines log;
    c.assign_extension("foo", beta);
    EXPECT_EQ(log.containing("Assigning foo to syntax Packages/Beta/Beta.corvane-syntax").size(), 1u);
    EXPECT_EQ(c.find_syntax_for_file("x.foo").str(), beta);
    EXPECT_EQ(c.find_syntax_for_file("x.bar").str(), alpha);

    std::string const beta_text = resources.files.at(beta_user).bytes;
    std::string const alpha_text = resources.files.at(alpha_user).bytes;
    EXPECT_EQ(python_read_key(beta_text, "extensions"), "[\"foo\"]");
    EXPECT_EQ(python_read_key(beta_text, "tab_size"), "3");
    EXPECT_NE(beta_text.find("// Beta: my own notes, kept across saves."), std::string::npos) << beta_text;
    EXPECT_NE(beta_text.find("// narrow"), std::string::npos) << beta_text;
    EXPECT_EQ(python_read_key(alpha_text, "extensions"), "[\"bar\"]");
    EXPECT_NE(alpha_text.find("// Alpha: mine."), std::string::npos) << alpha_text;

    // The saves change resources; the rescan they schedule reads the same
    // assignment back from the settings.
    resources.announce({beta_user, alpha_user});
    c.rescan();
    EXPECT_EQ(c.find_syntax_for_file("x.foo").str(), beta);
    EXPECT_EQ(c.find_syntax_for_file("x.bar").str(), alpha);
    EXPECT_EQ(check_syntax_catalogue(c), "");
}

TEST_F(assignment, an_extension_nobody_had_is_only_added) {
    SyntaxCatalogue& c = start();
    c.assign_extension("NEW", beta);
    EXPECT_EQ(c.find_syntax_for_file("x.NEW").str(), beta);
    EXPECT_EQ(c.find_syntax_for_file("x.new").str(), beta);
    EXPECT_EQ(python_read_key(resources.files.at(beta_user).bytes, "extensions"), "[\"NEW\"]");
    EXPECT_EQ(resources.files.at(alpha_user).mtime, 1);
}

TEST_F(assignment, an_empty_extension_changes_nothing) {
    SyntaxCatalogue& c = start();
    std::string const before = resources.files.at(beta_user).bytes;
    c.assign_extension("", beta);
    EXPECT_EQ(resources.files.at(beta_user).bytes, before);
    EXPECT_EQ(c.find_syntax_for_file("x.foo").str(), alpha);
}

TEST_F(assignment, an_unwritable_settings_file_keeps_the_assignment_until_the_rescan_and_loses_no_file) {
    SyntaxCatalogue& c = start();
    std::string const alpha_before = resources.files.at(alpha_user).bytes;
    std::string const beta_before = resources.files.at(beta_user).bytes;
    resources.refused_prefixes = {"Packages/User/"};
    test_support::log_lines log;
    c.assign_extension("foo", beta);
    EXPECT_EQ(log.containing("Unable to write settings file: Packages/User/Beta.corvane-settings").size(), 1u);
    EXPECT_EQ(log.containing("Unable to write settings file: Packages/User/Alpha.corvane-settings").size(), 1u);
    EXPECT_EQ(resources.files.at(alpha_user).bytes, alpha_before);
    EXPECT_EQ(resources.files.at(beta_user).bytes, beta_before);
    EXPECT_EQ(c.find_syntax_for_file("x.foo").str(), beta);
}

}  // namespace
