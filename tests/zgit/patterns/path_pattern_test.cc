// Parsing pattern lines into their shapes, matching each shape, and the
// verdict of whole lists.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>

#include "tests/zgit/files/scratch_dir.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/patterns/path_pattern_list.h"

namespace {

using zgit::path_pattern;
using zgit::path_pattern_kind;

// An empty optional and a parsed pattern both become text, so one string comparison in the table
// covers refusal, pattern text and shape together. The shape digits come from the pattern's own
// stream operator.
std::string described(std::optional<path_pattern> const& p) {
    if (!p) return "(none)";
    std::ostringstream out;
    out << *p;
    return out.str();
}

struct parse_case {
    char const* line;
    // The folder that holds the rule file, relative to the work tree, as walk_ignores passes it;
    // empty for rules that apply from the top.
    char const* base;
    bool ignore_case;
    char const* expected;  // the diagnostic form, "(none)" for no pattern
};

TEST(parse_path_pattern, shapes_and_texts) {
    parse_case const cases[] = {
        {"*.o\n", "", false, "*.o (2:0)"},
        {"/build", "", false, "build (1:1)"},
        {"/build", "sub", false, "sub/build (1:1)"},
        {"build/", "sub", false, "build/ (1:0)"},
        {"!build/", "", false, "!build/ (1:0)"},
        {"doc/*.txt", "", false, "doc/*.txt (3:1)"},
        {"doc/**", "", false, "doc/** (4:1)"},
        {"a/**/b", "", false, "a/**/b (4:1)"},
        {"**/foo", "", false, "**/foo (4:1)"},
        {"***", "", false, "** (4:0)"},
        {"a***b", "", false, "a*b (3:0)"},
        {"**x", "", false, "*x (2:0)"},
        {"*\\x*", "", false, "*\\x* (0:0)"},
        {"foo?", "", false, "foo? (0:0)"},
        {"a/b/c*d", "x", false, "x/a/b/c*d (3:1)"},
        {"Build/", "", true, "build/ (1:0)"},
        {"trail\\ ", "", false, "trail\\  (0:0)"},
        {"trail  ", "", false, "trail (1:0)"},
        {"trail\\\\ ", "", false, "trail\\\\ (0:0)"},
        {"crlf\r\n", "", false, "crlf (1:0)"},
        {"\\#hash", "", false, "\\#hash (0:0)"},
        {"\\!bang", "", false, "\\!bang (0:0)"},
        {" #x", "", false, " #x (1:0)"},
        {"#x", "", false, "(none)"},
        {"", "", false, "(none)"},
        {"\n", "", false, "(none)"},
        {"!", "", false, "(none)"},
        {"/", "", false, "(none)"},
        {"   ", "", false, "(none)"},
        {"ends\\", "", false, "ends (1:0)"},
        // A glob byte in the folder is literal: escaped for the matcher.
        {"/x?", "a[b]", false, "a\\[b]/x? (0:1)"},
    };
    for (parse_case const& c : cases) {
        auto const parsed = zgit::parse_path_pattern(c.line, c.base, c.ignore_case);
        EXPECT_EQ(described(parsed), c.expected) << "line \"" << c.line << "\" base \"" << c.base << "\"";
        // The consistency check needs a pattern, so rows that expect "(none)" end with the text
        // comparison. An empty string from the check means that it found nothing wrong.
        if (parsed) {
            EXPECT_EQ(zgit::check_path_pattern(*parsed), "") << c.line;
        }
    }
}

struct match_case {
    char const* pattern;
    char const* base;
    char const* path;
    // Given by the caller, since the paths here exist on no disk. It decides rows such as "logs/",
    // which matches the directory "x/logs" but not a file "logs".
    bool is_directory;
    bool expected;
};

TEST(path_patterns, each_shape_matches_what_it_should) {
    match_case const cases[] = {
        {"*.o", "", "src/a.o", false, true},
        {"*.o", "", "a.o", false, true},
        {"*.o", "", "a.oo", false, false},
        {"*", "", "anything/at/all", false, true},
        {"/build", "", "build", true, true},
        {"/build", "", "src/build", true, false},
        {"/build", "sub", "sub/build", false, true},
        {"doc/*.txt", "", "doc/a.txt", false, true},
        {"doc/*.txt", "", "doc/x/a.txt", false, false},
        {"doc/**", "", "doc/x/y", false, true},
        {"doc/**", "", "doc", true, false},
        {"a/**/b", "", "a/b", false, true},
        {"a/**/b", "", "a/x/y/b", false, true},
        {"a/**/b", "", "ab", false, false},
        {"**/foo", "", "foo", false, true},
        {"**/foo", "", "x/foo", false, true},
        {"**/foo", "", "xfoo", false, false},
        {"**/foo", "sub", "sub/foo", false, true},
        {"**/foo", "sub", "sub/q/foo", false, true},
        {"**/foo", "sub", "other/foo", false, false},
        {"logs/", "", "x/logs", true, true},
        {"logs/", "", "logs", false, false},
        {"foo*", "", "x/foobar", false, true},
        {"foo*", "", "x/barfoo", false, false},
        {"f?o", "", "d/fxo", false, true},
        {"/x?", "a[b]", "a[b]/xy", false, true},
        {"/x?", "a[b]", "ab/xy", false, false},
        {"Build/", "", "build", true, false},
        {"**//", "", "a", true, false},
        {"**//", "", "a/b", true, false},
    };
    for (match_case const& c : cases) {
        // A fresh list for each row keeps an earlier pattern from deciding a later path.
        zgit::path_pattern_list list;
        auto parsed = zgit::parse_path_pattern(c.pattern, c.base, false);
        // The pattern is dereferenced next, so a line that does not parse must end the test here.
        ASSERT_TRUE(parsed) << c.pattern;
        list.push_back(*parsed);
        EXPECT_EQ(zgit::match_path_patterns(list, c.path, c.is_directory), c.expected)
            << "pattern \"" << c.pattern << "\" base \"" << c.base << "\" path " << c.path;
    }
}

TEST(path_patterns, the_last_matching_line_decides) {
    // Dereferences each parse result unchecked, so pass only lines that give a pattern.
    auto list_of = [](std::initializer_list<char const*> lines) {
        zgit::path_pattern_list list;
        for (char const* line : lines) list.push_back(*zgit::parse_path_pattern(line, "", false));
        return list;
    };
    // Both lines match keep.txt, and the later "!" line takes the ignore back. With the two lines
    // swapped below, the same path is ignored again.
    EXPECT_FALSE(zgit::match_path_patterns(list_of({"*.txt", "!keep.txt"}), "keep.txt", false));
    EXPECT_TRUE(zgit::match_path_patterns(list_of({"*.txt", "!keep.txt"}), "other.txt", false));
    EXPECT_TRUE(zgit::match_path_patterns(list_of({"!keep.txt", "*.txt"}), "keep.txt", false));
    EXPECT_TRUE(zgit::match_path_patterns(list_of({"*.txt", "!keep.txt", "keep*"}), "keep.txt", false));
}

TEST(load_path_patterns, reads_lines_skips_a_mark_and_refuses_links_when_asked) {
    zgit_test::scratch_dir dir;
    zgit::posix_file_system fs;
    // The literal is split after the byte order mark because "f" is a hex digit: joined, "\xBF"
    // and "first" would be read as one longer escape. The text also covers a CRLF ending, a
    // comment, an empty line and a last line without a line end.
    dir.write("rules", "\xEF\xBB\xBF" "first\r\n#comment\n\nsecond/\nlast");
    zgit::path_pattern_list list;
    zgit::load_path_patterns(&fs, dir / "rules", "", false, &list, true);
    std::vector<std::string> texts;
    for (auto const& p : list) texts.push_back(p.text);
    // The slash of "second/" is not part of the stored text; the pattern keeps the directory-only
    // rule apart from it.
    EXPECT_EQ(texts, (std::vector<std::string>{"first", "second", "last"}));

    dir.write("bom-only", "\xEF\xBB\xBF");
    list.clear();
    zgit::load_path_patterns(&fs, dir / "bom-only", "", false, &list, true);
    EXPECT_TRUE(list.empty());

    ASSERT_EQ(symlink((dir / "rules").c_str(), (dir / "link").c_str()), 0);
    list.clear();
    zgit::load_path_patterns(&fs, dir / "link", "", false, &list, false);
    EXPECT_TRUE(list.empty()) << "a linked rule file inside the work tree adds nothing";
    // The final argument allows a linked rule file. The list is still empty from the refused load,
    // so the count of 3 comes from this call alone.
    zgit::load_path_patterns(&fs, dir / "link", "", false, &list, true);
    EXPECT_EQ(list.size(), 3u);

    // Opening a FIFO for reading normally blocks until a writer appears, so a loader that did so
    // would hang this test instead of failing it.
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    list.clear();
    zgit::load_path_patterns(&fs, dir / "fifo", "", false, &list, true);  // must not wait for a writer
    zgit::load_path_patterns(&fs, dir.path(), "", false, &list, true);
    zgit::load_path_patterns(&fs, dir / "missing", "", false, &list, true);
    // Loading appends to the list, so one check at the end covers the FIFO, the directory and the
    // missing file.
    EXPECT_TRUE(list.empty());
}

TEST(load_path_patterns, overlong_lines_are_skipped) {
    zgit_test::scratch_dir dir;
    zgit::posix_file_system fs;
    // The limit is inclusive: a line of exactly this length is kept, and one byte more drops the
    // whole line instead of cutting it. The "short" line then shows that reading resumes at the
    // next line end.
    std::string const longest(zgit::longest_pattern_line, 'a');
    dir.write("rules", longest + "\n" + longest + "b\nshort\n");
    zgit::path_pattern_list list;
    zgit::load_path_patterns(&fs, dir / "rules", "", false, &list, true);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].text, longest);
    EXPECT_EQ(list[1].text, "short");
}

}  // namespace

namespace {

TEST(parse_path_pattern, a_nul_byte_ends_the_line_as_in_git) {
    // The length is given because a string built from the bare literal would stop at the NUL. The
    // 7 bytes are a, ?, NUL, b, space, CR and LF, and only the first two may reach the pattern.
    std::string const line("a?\0b \r\n", 7);
    auto const parsed = zgit::parse_path_pattern(line, "", false);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->text, "a?");
    EXPECT_EQ(zgit::check_path_pattern(*parsed), "");
    zgit::path_pattern_list list{*parsed};
    EXPECT_TRUE(zgit::match_path_patterns(list, "ab", false));
}

}  // namespace
