// Ignore verdicts through the walk's lists, against git check-ignore on the
// same files.

#include <gtest/gtest.h>

#include <map>

#include "tests/zgit/files/git_fixture.h"
#include "tests/zgit/patterns/ignore_walk.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/repository/discovery.h"
#include "zgit/repository/global_ignore_rules.h"

namespace {

using zgit_test::git_fixture;

// Makes rules at each level where git looks for them, plus files for which these rules agree,
// clash or just miss. No verdict is written down here, since git_verdicts() supplies the expected
// ones.
void lay_out_ignore_tree(git_fixture const& f) {
    f.git_ok("", {"init", "-q", "repo"});
    f.write(f.home("global-excludes"), "*.global\n!kept.global\n");
    f.write(f.home(".gitconfig"), "[core]\n\texcludesFile = " + f.home("global-excludes") + "\n");
    f.write("repo/.git/info/exclude", "*.excluded\n!sub/*.global\n");
    // The file starts with a byte order mark and mixes "\r\n" with "\n". If the mark were taken as
    // part of the first pattern, "*.log" would match nothing.
    f.write("repo/.gitignore",
            "\xEF\xBB\xBF*.log\r\n"
            "!keep.log\r\n"
            "/root-only\n"
            "build/\n"
            "doc/**/tmp\n"
            "\\#hash\n"
            "\\!bang\n"
            "trail\\ \n"
            "spaces   \n"
            "**/deep\n"
            "a?c\n"
            "[xy].o\n"
            "sub/anchored\n"
            "*.tmp\n"
            "# a comment\n"
            "\n"
            "logs/\n"
            "foo/**\n"
            "**/name.*\n"
            "kept.global\n");
    // Many names come in pairs that differ in one respect. For example, sub/build is a file, so
    // the folder rule "build/" must not match it, and "trail " and "trail" tell an escaped
    // trailing space from none.
    for (char const* file :
         {"keep.log", "x.log", "root-only", "sub/root-only", "build/inner/x.c", "build/.gitignore", "sub/build",
          "doc/tmp", "doc/a/b/tmp", "doc/a/tmp2", "#hash", "!bang", "trail ", "trail", "spaces", "a?c", "abc",
          "a/c", "x.o", "z.o", "sub/anchored", "anchored", "sub/sub/anchored", "sub/x.log", "sub/local",
          "sub/deeper/local", "sub/nested/file", "sub/important.tmp", "sub/a.tmp", "sub/deep/z", "q/deep",
          "logs", "x/logs/file", "foo/bar/baz", "foo2/bar", "d/name.txt", "d/name", "a.global", "sub/b.global",
          "kept.global", "f.excluded", "linked/file.txt", "linked/other", "crlf/one", "crlf/two", "crlf/three "}) {
        f.write(std::string("repo/") + file, "x");
    }
    // Overwrites the file made in the loop. Since build/ itself is ignored, git does not let a
    // rule inside it bring x.c back.
    f.write("repo/build/.gitignore", "!x.c\n");
    // Deeper rules outrank those above, so sub/x.log is kept despite "*.log". The leading slash
    // ties /local to this folder: it matches sub/local but not sub/deeper/local.
    f.write("repo/sub/.gitignore", "!x.log\r\n/local\r\nnested/\n*.tmp\n!important.tmp\n");
    // The space after "three" stands before the "\r", so it becomes a trailing space once the line
    // ending is removed. The file "crlf/three " tells whether it is trimmed.
    f.write("repo/crlf/.gitignore", "one\r\nthree \r\n");
    f.write("linked-rules", "*\n");
    // If the link were followed, its "*" would ignore linked/file.txt and linked/other.
    f.symlink(f.path("linked-rules"), "repo/linked/.gitignore");
}

// The verdict git gives each path: ignored when the matching line is not a
// "!" line.
std::map<std::string, bool> git_verdicts(git_fixture const& f, std::vector<std::string> const& paths) {
    std::string input;
    // With -z git expects a zero byte after each path, so names with spaces need no quoting.
    for (auto const& p : paths) input += p + '\0';
    // The options -v and -n make git report paths that match no rule too, and --no-index makes it
    // judge by the rules alone, without regard to tracked files.
    auto const out = f.git("repo", {"check-ignore", "--no-index", "-v", "-n", "-z", "--stdin"}, input);
    // An exit status of 1 means that no path is ignored, which is an answer and not an error.
    EXPECT_TRUE(out.exit_status == 0 || out.exit_status == 1);
    std::vector<std::string> const fields = zgit_test::nul_fields(out.out);
    std::map<std::string, bool> verdicts;
    // Each path gives four fields: source, line number, pattern and path. The condition i + 3
    // drops an incomplete group at the end.
    for (size_t i = 0; i + 3 < fields.size(); i += 4) {
        std::string const& pattern = fields[i + 2];
        // An empty pattern means that no rule matched. The rule for the file "!bang" is printed
        // with its backslash first, so it is not mistaken for a "!" line.
        verdicts[fields[i + 3]] = !pattern.empty() && pattern[0] != '!';
    }
    return verdicts;
}

TEST(ignore_rules, the_walk_gives_git_check_ignore_verdicts) {
    git_fixture f;
    lay_out_ignore_tree(f);
    zgit::posix_file_system fs;
    std::string const work_tree = zgit::find_repository_root(&fs, f.path("repo/sub"));
    ASSERT_EQ(work_tree, f.path("repo"));
    auto const location = zgit::resolve_repository(&fs, work_tree);
    ASSERT_TRUE(location);
    SP<zgit::config> const c = zgit::load_config(&fs, nullptr, zgit::config_file_list("git"), location->git_dir,
                                                 location->work_tree);
    ASSERT_TRUE(c);
    bool ignore_case = false;
    zgit::get_bool(*c, "core.ignorecase", &ignore_case);
    zgit::path_pattern_list rules;
    // The global rules go into the list before the walk because they rank lowest. The same
    // ignore_case value goes to both, so that all rules match alike.
    zgit::add_global_ignore_rules(&fs, location->git_dir, location->work_tree, ignore_case, *c, &rules);
    ASSERT_FALSE(rules.empty()) << "the excludes file and info/exclude give rules";

    std::vector<zgit_test::walked_path> walked;
    zgit_test::walk_ignores(&fs, location->work_tree, ignore_case, &rules,
                            [&](zgit_test::walked_path const& p) { walked.push_back(p); });
    std::vector<std::string> paths;
    for (auto const& p : walked) paths.push_back(p.path);
    std::map<std::string, bool> const expected = git_verdicts(f, paths);
    // The map holds each path once, so a path walked twice would also fail here.
    ASSERT_EQ(expected.size(), walked.size()) << "git judged every path";
    int ignored = 0;
    for (auto const& p : walked) {
        auto const it = expected.find(p.path);
        // Must come before the iterator is used, since reading through end() is undefined.
        ASSERT_NE(it, expected.end()) << p.path;
        EXPECT_EQ(p.ignored, it->second) << p.path << (p.is_directory ? " (folder)" : "");
        ignored += p.ignored;
    }
    // Both kinds of verdict occur, so neither side can pass by giving one.
    EXPECT_GT(ignored, 10);
    EXPECT_LT(ignored, static_cast<int>(walked.size()) - 10);
}

TEST(ignore_rules, excludes_file_falls_back_and_relative_paths_start_at_the_work_tree) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    zgit::posix_file_system fs;
    std::string const git_dir = f.path("repo/.git");
    // Returns the rule texts in list order. The excludes file comes before info/exclude, because
    // later rules outrank earlier ones.
    auto rules_with = [&](std::string const& config_text) {
        SP<zgit::config> const c = zgit::parse_config_text(config_text);
        EXPECT_TRUE(c);
        zgit::path_pattern_list rules;
        zgit::add_global_ignore_rules(&fs, git_dir, f.path("repo"), false, *c, &rules);
        std::vector<std::string> texts;
        for (auto const& r : rules) texts.push_back(r.text);
        return texts;
    };
    f.write("xdg/git/ignore", "from-xdg\n");
    f.write("repo/.git/info/exclude", "from-info\n");
    f.write("repo/.myignore", "from-work-tree\n");
    // With no excludesfile set, the first rule comes from git/ignore below the xdg folder.
    EXPECT_EQ(rules_with(""), (std::vector<std::string>{"from-xdg", "from-info"}));
    // The file .myignore exists only in the work tree, so its rule shows that the relative path
    // was taken from there. Setting a file also replaces the fallback, and from-xdg is gone.
    EXPECT_EQ(rules_with("[core]\nexcludesfile = .myignore\n"),
              (std::vector<std::string>{"from-work-tree", "from-info"}));
    EXPECT_EQ(rules_with("[core]\nexcludesfile = " + f.path("xdg/git/ignore") + "\n"),
              (std::vector<std::string>{"from-xdg", "from-info"}));
}

}  // namespace
