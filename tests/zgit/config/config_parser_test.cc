// The configuration syntax: every failure message, the values git gives the
// same text, and the lookups.

#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "core/init_core.h"
#include "tests/zgit/files/git_fixture.h"
#include "zgit/config/load_config.h"

namespace {

// Gives the same configuration text to parse_config_text and to git, and expects both to read the
// same values or both to refuse it. entries_of and git_reading bring the two results into one
// form, a map from key to last value, so they can be compared whole. The remaining tests cover the
// lookups on a parsed configuration and the list of files to read. Those last tests change
// environment variables step by step, so their order within a test matters.
std::map<std::string, std::string> entries_of(zgit::config const& c) {
    std::map<std::string, std::string> out;
    for (auto const& e : c.entries()) out[e.first] = e.second.value;
    return out;
}

// What git makes of the same text as a whole file: the last value of each
// key, or nothing when it refuses the file.
std::optional<std::map<std::string, std::string>> git_reading(zgit_test::git_fixture const& f,
                                                              std::string const& text) {
    // The same file is overwritten for each text, and --file makes git read it alone, without the
    // system or global settings.
    f.write("case.config", text);
    auto const out = test_support::run_command({"git", "config", "--file", f.path("case.config"), "--list", "-z"});
    if (out.exit_status != 0) return std::nullopt;
    std::map<std::string, std::string> entries;
    for (std::string const& field : zgit_test::nul_fields(out.out)) {
        // With -z git prints the key, a newline and the value. Splitting at the first newline
        // keeps later ones in the value, as with the \n escape in one of the texts below.
        size_t const newline = field.find('\n');
        if (newline == std::string::npos) entries[field] = "true";  // a bare name
        else entries[field.substr(0, newline)] = field.substr(newline + 1);
    }
    return entries;
}

// A text the parser must refuse, with the function and the message that the log entry must carry.
struct failure_case {
    char const* text;
    char const* function;
    char const* message;
};

TEST(parse_config_text, each_syntax_error_gives_its_message_and_git_refuses_the_text_too) {
    zgit_test::git_fixture f;
    // A space after the section name already starts a subsection, so "[core ]" complains of
    // missing quotes and not of a malformed header. Messages are compared letter by letter,
    // spelling included.
    failure_case const cases[] = {
        {"[core", "parse_section_header", "Failed to parse config header: reached end of file"},
        {"[]\n", "parse_section_header", "Failed to parse config header: empty section"},
        {"[my_section]\n", "parse_section_header", "Failed to parse config header: malformed header"},
        {"[core\n]\n", "parse_section_header", "Failed to parse config header: malformed header"},
        {"[core ]\n", "parse_section_header_subsection", "Failed to parse config header subsection: missing quotes"},
        {"[core x]\n", "parse_section_header_subsection", "Failed to parse config header subsection: missing quotes"},
        {"[core \"a\nb\"]\n", "parse_section_header_subsection",
         "Failed to parse config header subsection: reached end of line unexepectedly"},
        {"[core \"a\\", "parse_section_header_subsection",
         "Failed to parse config header subsection: reached end of file unexepectedly"},
        {"[core \"a\\\nb\"]\n", "parse_section_header_subsection",
         "Failed to parse config header subsection: malformed escape sequence"},
        {"[core \"a\"", "parse_section_header_subsection",
         "Failed to parse config header subsection: missing closing bracket"},
        {"[core \"a\" ]\n", "parse_section_header_subsection",
         "Failed to parse config header subsection: missing closing bracket"},
        {"[core]\n1x = y\n", "parse_variable",
         "Failed to parse variable: variable name starts with non-alphabet character: '1'"},
        {"[core]\n  =y\n", "parse_variable",
         "Failed to parse variable: variable name starts with non-alphabet character: '='"},
        {"[core]\nname # note\n", "parse_variable", "Failed to parse variable: missing separator after variable name"},
        {"[core]\nmy_name = x\n", "parse_variable", "Failed to parse variable: missing separator after variable name"},
        {"[core]\nx = a\\qb\n", "parse_variable", "Failed to parse variable: invalid escape sequence"},
        {"[core]\nx = \"open", "parse_variable", "Failed to parse variable: missing end quote"},
        {"[core]\nx = \"open\ny = 1\n", "parse_variable", "Failed to parse variable: missing end quote"},
    };
    for (failure_case const& c : cases) {
        // A new log for each text, so the count of one below shows that parsing stops at its first
        // error.
        SP<zgit::error_log> log(new zgit::error_log(4));
        EXPECT_FALSE(zgit::parse_config_text(c.text, log.get())) << c.text;
        std::vector<basic_error> const errors = log->entries();
        ASSERT_EQ(errors.size(), 1u) << c.text;
        EXPECT_EQ(errors[0].message, c.message) << c.text;
        // Compares the characters, as two equal C strings need not share an address.
        EXPECT_STREQ(errors[0].location.function, c.function) << c.text;
        EXPECT_STREQ(errors[0].location.file, "src/zgit/config_parser");
        EXPECT_FALSE(git_reading(f, c.text)) << "git accepts " << c.text;
    }
}

TEST(parse_config_text, values_equal_what_git_reads) {
    zgit_test::git_fixture f;
    // Some results: a backslash before CRLF joins the lines into "ab"; in a subsection name the
    // backslash before x is dropped, leaving a plain x; of two assignments to v the second stays.
    char const* const texts[] = {
        "[Remote \"Origin\"]\n\tURL = x\n",
        "[core]\nbare\nempty =\n",
        "[a]\nv =   \"quoted  text\"  b  # comment\n",
        "[a]\nv = a\\\nb\n",
        "[a]\nv = a\\\r\nb\r\n",
        "\xEF\xBB\xBF[a]\nv = bom\n",
        "[a]v = same line\n",
        "[sec.Sub]\nv = old style\n",
        "[sec \"with \\\"quote\\\" and \\\\ and \\x\"]\nv = 1\n",
        "[a]\nv = \"tab\\there\" \\n \\b\n",
        "[a]\nv = first\nv = second\n",
        "; only a comment\n# and another\n",
        "[a]\nv = x ; trailing\nw = \"in ; quotes\"\n",
        "[a]\r\nv = crlf\r\nw=\r\n",
        "[a]\n\tv\t=\tinner\t\ttabs\t\n",
        "[a \"sub\"]\nv-name = dashed\nV2 = upper\n",
        "[a]\nv = ends with backslash\\",
        "[a]\nv = \"\" x\n",
    };
    for (char const* text : texts) {
        auto const expected = git_reading(f, text);
        // A text that git refuses would prove nothing here, so it stops the test instead of being
        // compared.
        ASSERT_TRUE(expected) << "git refuses " << text;
        SP<zgit::config> const parsed = zgit::parse_config_text(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(entries_of(*parsed), *expected) << text;
    }
}

TEST(config_lookups, keys_normalise_their_ends_and_booleans_take_six_words) {
    init_core();
    SP<zgit::config> const c = zgit::parse_config_text(
        "[Remote \"Origin\"]\nURL = u\n[b]\nyes = YES\nno = off\nbare\nempty =\nother = 1\n");
    ASSERT_TRUE(c);
    std::string value;
    // Section and variable name ignore case, the subsection does not: this key becomes
    // remote.Origin.url and is found, while remote.origin.url is a different key.
    EXPECT_TRUE(zgit::get_string(*c, "REMOTE.Origin.URL", &value));
    EXPECT_EQ(value, "u");
    EXPECT_FALSE(zgit::get_string(*c, "remote.origin.url", &value));
    // Only the parts before the first dot and after the last one are lowered; the middle, dots
    // included, stays as written.
    EXPECT_EQ(zgit::normalize_key("A.B.C.D"), "a.B.C.d");
    EXPECT_EQ(zgit::normalize_key("Core.Bare"), "core.bare");
    bool flag = false;
    EXPECT_TRUE(zgit::get_bool(*c, "b.yes", &flag) && flag);
    EXPECT_TRUE(zgit::get_bool(*c, "b.no", &flag) && !flag);
    // A name without a value reads as true, but one with an empty value, like b.empty below, is no
    // boolean.
    EXPECT_TRUE(zgit::get_bool(*c, "b.bare", &flag) && flag);
    // Set to true so that a failed lookup that cleared it would be noticed.
    flag = true;
    EXPECT_FALSE(zgit::get_bool(*c, "b.empty", &flag));
    EXPECT_FALSE(zgit::get_bool(*c, "b.other", &flag));
    EXPECT_TRUE(flag) << "an unparsed value leaves the out value alone";
    zgit::config_entry entry;
    EXPECT_TRUE(zgit::get_entry(*c, "b.other", &entry));
    // Text parsed without naming a level counts as repository configuration.
    EXPECT_EQ(entry.level, zgit::config_level_local);

    std::ostringstream text;
    zgit::config_to_text(text, *zgit::parse_config_text("[a]\nb = c\n"));
    // The separator follows each entry, so it also stands after the last one.
    EXPECT_EQ(text.str(), "{a.b (5) = c, }");
}

TEST(config_file_list, names_the_pinned_files_in_reading_order) {
    zgit_test::git_fixture f;
    setenv("GIT_CONFIG_SYSTEM", "/nowhere/system", 1);
    auto const pinned = zgit::config_file_list("/opt/none/bin/git");
    // The fixture has already pinned the global file, so only two entries are expected. The size
    // is asserted first because the lines below index the list.
    ASSERT_EQ(pinned.size(), 2u) << "a pinned global file replaces the XDG one";
    EXPECT_EQ(pinned[0].path, "/nowhere/system");
    EXPECT_EQ(pinned[0].level, zgit::config_level_system);
    EXPECT_EQ(pinned[1].path, f.home(".gitconfig"));
    EXPECT_EQ(pinned[1].level, zgit::config_level_global);

    // Without the pin both personal files return, the XDG one first, so that ~/.gitconfig, read
    // later, overrides it.
    unsetenv("GIT_CONFIG_GLOBAL");
    auto const files = zgit::config_file_list("/opt/none/bin/git");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[1].path, f.path("xdg/git/config"));
    EXPECT_EQ(files[1].level, zgit::config_level_xdg);
    EXPECT_EQ(files[2].path, f.home(".gitconfig"));
    EXPECT_EQ(files[2].level, zgit::config_level_global);

    // With no variables left the paths fall back to fixed places: the system file under /etc and
    // the XDG file under ~/.config.
    unsetenv("GIT_CONFIG_SYSTEM");
    unsetenv("XDG_CONFIG_HOME");
    auto const unpinned = zgit::config_file_list("/opt/none/bin/git");
    EXPECT_EQ(unpinned[0].path, "/etc/gitconfig");
    EXPECT_EQ(unpinned[1].path, f.home(".config/git/config"));
    f.mkdir("prefix/bin");
    f.mkdir("prefix/etc");
    // For a git in prefix/bin the system file is taken from prefix/etc, once that folder exists.
    // Neither the git program nor the gitconfig file is there, so the list names files without
    // requiring them.
    EXPECT_EQ(zgit::config_file_list(f.path("prefix/bin/git"))[0].path, f.path("prefix/etc/gitconfig"));
}

TEST(config_file_list, a_git_on_path_places_the_system_file_and_relative_entries_are_skipped) {
    zgit_test::git_fixture f;
    unsetenv("GIT_CONFIG_SYSTEM");
    // An empty file is enough, because the search only looks for it and nothing runs it.
    f.write("tool/bin/git", "");
    f.mkdir("tool/etc");
    char const* old_path = std::getenv("PATH");
    // Copied because setenv may invalidate the pointer that getenv returned; a PATH that was not
    // set is kept as an empty string.
    std::string const saved = old_path ? old_path : "";
    setenv("PATH", ("relative/bin:" + f.path("tool/bin")).c_str(), 1);
    EXPECT_EQ(zgit::find_git_executable("git"), f.path("tool/bin/git"));
    EXPECT_EQ(zgit::config_file_list("git")[0].path, f.path("tool/etc/gitconfig"));
    // Both entries are relative and so are skipped, which leaves the fallback /usr/bin/git.
    setenv("PATH", "usr/bin:bin", 1);
    EXPECT_EQ(zgit::find_git_executable("git"), "/usr/bin/git");
    // Later tests in this process start git by name and need the real PATH. The checks above are
    // EXPECT and not ASSERT, so a failure does not return before this line.
    setenv("PATH", saved.c_str(), 1);
}

}  // namespace
