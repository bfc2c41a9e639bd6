// The loaded index against git's own listing of it, every field, in every
// form git writes; the cache tree against the trees git wrote.

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "tests/zgit/index/index_repos.h"
#include "tests/zgit/index/ls_files_debug.h"

namespace {

using zgit_test::git_fixture;
using zgit_test::index_form;

class every_index_form_threads : public testing::TestWithParam<index_form> {};

TEST_P(every_index_form_threads, entries_equal_git_ls_files_debug) {
    index_form const form = GetParam();
    git_fixture f;
    zgit_test::lay_out_index_repo(f, "repo", form);
    if (form.split) {
        bool has_shared = false;
        for (auto const& e : std::filesystem::directory_iterator(f.path("repo/.git")))
            has_shared |= e.path().filename().string().starts_with("sharedindex.");
        // Had git written one whole index, the comparison below would pass without any merge with
        // a shared file.
        ASSERT_TRUE(has_shared) << "git kept the index split";
    }
    auto const load = zgit_test::load_index(f.path("repo/.git"), zgit_test::format_of(form));
    ASSERT_TRUE(load.index) << load.failure;
    // Checked for each form, so a mark that is seen where none was asked for fails as well.
    EXPECT_EQ(load.had_eoie, form.eoie);

    std::vector<zgit_test::listed_entry> const expected = zgit_test::git_ls_files_debug(f, "repo");
    std::vector<zgit_test::listed_entry> got;
    for (zgit::index_entry const* e : load.index->entries) got.push_back(zgit_test::listed(*e, zgit_test::format_of(form)));
    // Stops the test on a difference, since the loop below uses one index for both lists.
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(got[i], expected[i]) << i;

    // The forms the fixture promises are all there.
    std::set<unsigned> stages;
    bool intent_to_add = false, skip_worktree = false, gitlink = false, long_path = false;
    for (zgit::index_entry const* e : load.index->entries) {
        stages.insert(e->stage());
        intent_to_add |= e->intent_to_add();
        skip_worktree |= e->skip_worktree();
        gitlink |= e->is_gitlink();
        // The length field in an entry's flags has 12 bits and cannot say more than 4095, so a
        // longer path has to be measured by its end mark.
        long_path |= e->path_length > 4095;
    }
    EXPECT_EQ(stages, (std::set<unsigned>{0, 1, 2, 3}));
    // Guards the fixture: if git stopped making one of these kinds, the comparison above would
    // still pass but no longer cover it.
    EXPECT_TRUE(intent_to_add && skip_worktree && gitlink && long_path);

    // The conflicts are git's unmerged entries, one record a path.
    ASSERT_EQ(load.conflicts.size(), 1u);
    zgit::index_conflict const& c = load.conflicts[0];
    EXPECT_EQ(c.path, "conflict.txt");
    // Git prints a line for each stage of the path, and the ids of all three sides must appear in
    // that text.
    std::string const unmerged = f.git_ok("repo", {"ls-files", "-u"});
    for (auto const* side : {&c.base, &c.ours, &c.theirs})
        EXPECT_NE(unmerged.find(zgit::oid_to_hex(side->id, zgit_test::format_of(form))), std::string::npos);
}

TEST_P(every_index_form_threads, tree_list_ids_equal_the_written_trees) {
    index_form const form = GetParam();
    git_fixture f;
    zgit_test::lay_out_committed_tree(f, "repo", form.sha256);
    if (form.split) f.git_ok("repo", zgit_test::form_git(form, {"update-index", "--split-index"}));
    // The new file makes the cached trees of d/e, d and the root out of date, so write-tree has to
    // work them out again.
    f.write("repo/d/e/new", "n\n");
    f.git_ok("repo", zgit_test::form_git(form, {"add", "d/e/new"}));
    if (form.version)
        f.git_ok("repo", zgit_test::form_git(form, {"update-index", "--index-version", std::to_string(form.version)}));
    // Besides printing the root's id, write-tree stores the ids of the trees in the index. It must
    // therefore run after the last change and before the load. The newline that ends the output is
    // cut off below.
    std::string tree = f.git_ok("repo", zgit_test::form_git(form, {"write-tree"}));
    tree.pop_back();

    auto const load = zgit_test::load_index(f.path("repo/.git"), zgit_test::format_of(form));
    ASSERT_TRUE(load.index) << load.failure;
    // The root is put in by hand, because ls-tree lists only what is inside the tree it is given.
    std::set<std::string> expected_folders = {""};
    for (std::string const& line : zgit_test::nul_fields(f.git_ok("repo", {"ls-tree", "-r", "-d", "-z", "--name-only", tree})))
        expected_folders.insert(line);
    std::set<std::string> got_folders;
    for (zgit::index_tree_entry const& t : load.index->tree_list) {
        std::string const path = t.path.str();
        got_folders.insert(path);
        ASSERT_FALSE(t.id.is_zero()) << "write-tree left the cache tree valid: " << path;
        // Git names a folder's tree as the root's id, a colon and the path; the root itself is
        // asked for by its id alone.
        std::string id = f.git_ok("repo", {"rev-parse", path.empty() ? tree : tree + ":" + path});
        id.pop_back();
        EXPECT_EQ(zgit::oid_to_hex(t.id, zgit_test::format_of(form)), id) << path;
    }
    // Comparing whole sets finds a folder that is missing as well as one too many.
    EXPECT_EQ(got_folders, expected_folders);
}

INSTANTIATE_TEST_SUITE_P(forms, every_index_form_threads, testing::ValuesIn(zgit_test::index_forms()),
                         [](testing::TestParamInfo<index_form> const& info) { return std::string(info.param.name); });

}  // namespace
