// Staged changes against `git diff --cached --raw`, every field.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "tests/zgit/status/status_harness.h"

namespace {

using zgit_test::git_fixture;
using zgit_test::init_repo;

// Six octal digits, as git prints them: 0100644 gives "100644", and the zero mode of a missing
// side gives "000000". Eight bytes hold that and the terminator.
std::string octal_mode(uint32_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%06o", mode);
    return text;
}

// ":old new old-id new-id X path" lines.
std::set<std::string> reader_raw(zgit_test::status_result const& r, zgit::object_format format) {
    std::set<std::string> lines;
    for (zgit::change const& c : r.staged) {
        // An addition has no old path and a deletion no new one. With both present the modes
        // decide: 100644 to 120000 gives T, 100644 to 100755 gives M.
        char const letter = c.old_path.empty() ? 'A' : c.new_path.empty() ? 'D' : zgit_test::change_letter(c.old_mode, c.new_mode);
        std::string const& path = c.new_path.empty() ? c.old_path : c.new_path;
        lines.insert(":" + octal_mode(c.old_mode) + " " + octal_mode(c.new_mode) + " " + zgit::oid_to_hex(c.old_id, format) +
                     " " + zgit::oid_to_hex(c.new_id, format) + " " + letter + " " + path);
    }
    return lines;
}

// With -z the modes, ids and letter form one field and the path the next, so two fields make one
// line. The pairing holds because --no-renames leaves one path a record, where a rename would
// bring two. Ids are asked for in full to match the reader's.
std::set<std::string> git_raw(git_fixture const& f, std::string const& repo) {
    std::vector<std::string> const fields =
        zgit_test::nul_fields(f.git_ok(repo, {"diff", "--cached", "--raw", "--no-renames", "-z", "--no-abbrev"}));
    std::set<std::string> lines;
    for (size_t i = 0; i + 1 < fields.size(); i += 2) {
        if (fields[i].ends_with(" U")) continue;  // conflicts are not staged changes here
        lines.insert(fields[i] + " " + fields[i + 1]);
    }
    return lines;
}

// The names d-x and d.y sort before "d/" because '-' and '.' come before '/', so a walk that
// compares folder names without their slash would pair index and tree wrongly.
void committed_tree(git_fixture const& f) {
    init_repo(f, "repo");
    f.write("repo/a", "a\n");
    f.write("repo/d/e/f", "f\n");
    f.write("repo/d/g", "g\n");
    f.write("repo/d-x/h", "h\n");
    f.write("repo/d.y", "y\n");
    f.write("repo/z/last", "l\n");
    f.symlink("a", "repo/link");
    f.git_ok("repo", {"add", "-A"});
    f.git_ok("repo", {"commit", "-q", "-m", "one"});
}

struct staged_case {
    // Becomes part of the test's name, so it has to be unique and made of letters, digits and
    // underscores.
    char const* name;
    std::function<void(git_fixture const&)> make;
};

std::vector<staged_case> const& staged_cases() {
    static std::vector<staged_case> const cases = {
        {"unchanged", [](git_fixture const& f) { committed_tree(f); }},
        {"added_deleted_modified",
         [](git_fixture const& f) {
             committed_tree(f);
             f.write("repo/a", "new a\n");
             f.write("repo/d/e/new", "n\n");
             f.write("repo/d-x/i", "i\n");
             f.git_ok("repo", {"add", "a", "d/e/new", "d-x/i"});
             // z/last is the one file in z, so the whole folder leaves the index. The files stay
             // on disk, which this comparison does not look at.
             f.git_ok("repo", {"rm", "-q", "--cached", "d/g", "z/last"});
         }},
        {"folder_replaced_by_file",
         [](git_fixture const& f) {
             committed_tree(f);
             // As a folder d sorts after d.y, as a file before d-x, so the deletions below d and
             // the addition of d stand at different places in the order.
             f.git_ok("repo", {"rm", "-q", "-r", "d"});
             f.write("repo/d", "a file now\n");
             f.git_ok("repo", {"add", "d"});
         }},
        {"file_replaced_by_folder",
         [](git_fixture const& f) {
             committed_tree(f);
             f.git_ok("repo", {"rm", "-q", "a"});
             f.write("repo/a/inside", "i\n");
             f.git_ok("repo", {"add", "a"});
         }},
        {"mode_and_type_only",
         [](git_fixture const& f) {
             committed_tree(f);
             chmod(f.path("repo/a").c_str(), 0755);
             // A link's blob is its target text, so a plain file holding "a" without a newline
             // keeps the id, and just the mode goes from 120000 to 100644.
             std::filesystem::remove(f.path("repo/link"));
             f.write("repo/link", "a");
             f.git_ok("repo", {"add", "a", "link"});
         }},
        {"no_head",
         [](git_fixture const& f) {
             // Without a commit HEAD has no tree; reader_status then passes an empty id, and both
             // files are additions.
             init_repo(f, "repo");
             f.write("repo/a", "a\n");
             f.write("repo/d/b", "b\n");
             f.git_ok("repo", {"add", "-A"});
         }},
        {"intent_to_add_and_conflict",
         [](git_fixture const& f) {
             committed_tree(f);
             f.git_ok("repo", {"checkout", "-q", "-b", "other"});
             f.write("repo/d/g", "theirs\n");
             f.git_ok("repo", {"commit", "-q", "-am", "theirs"});
             f.git_ok("repo", {"checkout", "-q", "main"});
             f.write("repo/d/g", "ours\n");
             f.write("repo/d/e/f", "staged beside\n");
             f.git_ok("repo", {"commit", "-q", "-am", "ours"});
             // The merge has to stop, since the case needs d/g left in its conflict stages. d/e/f
             // changed on one side alone and merges without one.
             EXPECT_NE(f.git("repo", {"merge", "-q", "other"}).exit_status, 0);
             f.write("repo/later", "l\n");
             f.git_ok("repo", {"add", "-N", "later"});
             f.write("repo/z/last", "staged\n");
             f.git_ok("repo", {"add", "z/last"});
         }},
        {"without_cache_tree",
         [](git_fixture const& f) {
             committed_tree(f);
             f.write("repo/d/e/f", "changed\n");
             f.git_ok("repo", {"add", "d/e/f"});
             // read-tree writes no cache tree, so every folder is compared.
             f.git_ok("repo", {"read-tree", "HEAD"});
             // read-tree has put HEAD's entry back, so the change has to be staged again.
             f.git_ok("repo", {"add", "d/e/f"});
         }},
    };
    return cases;
}

class staged_against_git_threads : public testing::TestWithParam<staged_case> {};

TEST_P(staged_against_git_threads, equals_git_diff_cached_raw) {
    git_fixture f;
    GetParam().make(f);
    zgit_test::status_result const ours = zgit_test::reader_status(f, "repo");
    ASSERT_EQ(ours.failure, "");
    EXPECT_EQ(reader_raw(ours, zgit::object_format::sha1), git_raw(f, "repo"));
    EXPECT_TRUE(ours.errors.empty());
}

INSTANTIATE_TEST_SUITE_P(cases, staged_against_git_threads, testing::ValuesIn(staged_cases()),
                         [](testing::TestParamInfo<staged_case> const& info) { return std::string(info.param.name); });

TEST(staged_changes_threads, a_missing_tree_object_gives_nothing_for_its_folder_and_one_error) {
    git_fixture f;
    committed_tree(f);
    f.write("repo/d/g", "changed\n");
    f.write("repo/a", "changed\n");
    f.git_ok("repo", {"add", "d/g", "a"});
    // Git's answer is taken while the tree is still there, then cut down to what can be known
    // without it.
    std::set<std::string> expected = git_raw(f, "repo");
    std::erase_if(expected, [](std::string const& line) { return line.find(" d/") != std::string::npos; });
    ASSERT_EQ(expected.size(), 1u) << "only a stays";
    std::string tree = f.git_ok("repo", {"rev-parse", "HEAD:d"});
    tree.pop_back();
    // A loose object lies in a folder named by the first two digits of its id, in a file named by
    // the other 38.
    std::filesystem::remove(f.path("repo/.git/objects/" + tree.substr(0, 2) + "/" + tree.substr(2)));
    zgit_test::status_result const ours = zgit_test::reader_status(f, "repo");
    EXPECT_EQ(reader_raw(ours, zgit::object_format::sha1), expected);
    size_t tree_errors = 0;
    // Each matching message adds one, so the same tree reported twice fails as well.
    for (basic_error const& e : ours.errors) tree_errors += e.message.find(tree) != std::string::npos;
    EXPECT_EQ(tree_errors, 1u);
}

}  // namespace
