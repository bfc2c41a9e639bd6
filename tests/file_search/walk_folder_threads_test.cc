// The folder walk on several threads against git's own listing: generated
// trees with ignore files at every level (negations, folder rules, anchored
// and nested patterns) give the files `git ls-files -co --exclude-standard`
// lists, the same for one walking thread as for many, and the plain walk
// gives every file.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "core/include_exclude_filter.h"
#include "core/init_core.h"
#include "file_search/walk_folder.h"
#include "tests/support/file_texts.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

using test_support::write_whole;

// Rules a generated ignore file picks from.
char const* const rule_lines[] = {"*.log", "!keep*.log", "build/", "/top_only.txt", "deep/**/x*.c",
                                  "tmp*",  "!tmp_kept",  "*.o",    "sub1/",         "!*.txt"};

// A tree of `folders` folders below `root`, each with a few files and,
// mostly, an ignore file of a few random rules.
void generate_tree(std::string const& root, unsigned seed, int folders) {
    // The standard fixes the sequence this engine gives for a seed, and plain remainders do not
    // vary between libraries as distributions may, so a failing seed builds the same tree again.
    std::mt19937 random(seed);
    char const* const names[] = {"a.c", "x1.c", "b.log", "keep1.log", "top_only.txt", "tmp_kept", "tmp_gone",
                                 "m.o", "n.txt", "plain"};
    char const* const folder_names[] = {"sub1", "sub2", "build", "deep", "tmpdir", "src"};
    std::vector<std::string> made{root};
    for (int i = 0; i < folders; ++i) {
        // The parent is picked from the folders made so far, the root included, so the nesting
        // depth varies.
        std::string const parent = made[random() % made.size()];
        // Every third folder gets the suffix 0, so the same path can come up twice.
        // create_directories accepts a folder that exists; it then stands in the list twice and is
        // filled twice.
        std::string const folder = parent + "/" + folder_names[random() % 6] + std::to_string(i % 3 ? i : 0);
        std::filesystem::create_directories(folder);
        made.push_back(folder);
    }
    for (std::string const& folder : made) {
        for (char const* name : names)
            if (random() % 3) write_whole(folder + "/" + name, "x\n");
        if (random() % 4 == 0) continue;
        std::string rules;
        // The remainder is 0 to 3 and the loop runs down to 0, so one to four rules are written,
        // possibly with repeats. Their order matters, because the last matching rule of an ignore
        // file decides.
        for (int r = int(random() % 4); r >= 0; --r) rules += std::string(rule_lines[random() % 10]) + "\n";
        write_whole(folder + "/.gitignore", rules);
    }
}

std::vector<std::string> walked(std::string const& root, bool use_gitignore, unsigned threads) {
    // A static local is initialised once, so init_core runs before the first walk and is not
    // repeated by later calls.
    static bool const ready = (init_core(), true);
    (void)ready;
    include_exclude_filter const none;
    walk_options options;
    options.folder_filter = &none;
    options.file_filter = &none;
    options.use_gitignore = use_gitignore;
    options.threads = threads;
    memory_arena arena(4096);
    std::vector<substring> found;
    walk_folder(substring(root), options, &found, &arena);
    std::vector<std::string> out;
    // Copying the paths into strings keeps the result independent of the arena, which ends with
    // this function. The extra 1 drops the slash: under /t/repo, /t/repo/sub/a.txt becomes
    // sub/a.txt, the form git prints.
    for (substring path : found) out.push_back(path.str().substr(root.size() + 1));
    return out;
}

std::vector<std::string> lines_of(std::string const& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

TEST(walk_folder_threads, lists_what_git_lists_on_any_number_of_threads) {
    if (!test_support::have_program("git")) GTEST_SKIP() << "git is not installed";
    for (unsigned seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        test_support::temporary_folder tmp;
        ASSERT_FALSE(tmp.path().empty());
        std::string const root = tmp.path() + "/repo";
        std::filesystem::create_directories(root);
        ASSERT_EQ(test_support::run_command({"git", "init", "-q", root}).exit_status, 0);
        generate_tree(root, seed, 60);
        // Nothing is ever added to the index, so the listing comes from the untracked files that
        // the ignore rules leave.
        test_support::command_output const git =
            test_support::run_command({"git", "-C", root, "-c", "core.quotepath=off", "ls-files", "-co",
                                       "--exclude-standard"});
        ASSERT_EQ(git.exit_status, 0);
        std::vector<std::string> expected = lines_of(git.out);
        // Sorting takes the order out of the comparison but keeps duplicates, so a file reported
        // by two threads still fails the test.
        std::sort(expected.begin(), expected.end());
        // If the rules ignored nearly the whole tree, the comparison below would prove little.
        ASSERT_GT(expected.size(), 50u);
        for (unsigned threads : {1u, 2u, 8u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads");
            std::vector<std::string> got = walked(root, true, threads);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, expected);
        }
        // Without the rules, every file, the repository's own included
        // (the settings' folder patterns leave it out).
        std::vector<std::string> every;
        for (auto const& e : std::filesystem::recursive_directory_iterator(root))
            if (e.is_regular_file()) every.push_back(e.path().string().substr(root.size() + 1));
        std::sort(every.begin(), every.end());
        for (unsigned threads : {1u, 8u}) {
            std::vector<std::string> got = walked(root, false, threads);
            std::sort(got.begin(), got.end());
            EXPECT_EQ(got, every);
        }
    }
}

TEST(walk_folder_threads, a_git_file_that_makes_no_repository_leaves_the_folder_in_the_outer_one) {
    test_support::temporary_folder tmp;
    ASSERT_FALSE(tmp.path().empty());
    std::string const root = tmp.path() + "/repo";
    std::filesystem::create_directories(root + "/sub");
    ASSERT_EQ(test_support::run_command({"git", "init", "-q", root}).exit_status, 0);
    write_whole(root + "/.gitignore", "*.log\n");
    // The file points to a folder that does not exist. If sub counted as a repository of its own,
    // the outer *.log rule would not reach b.log and it would be listed; if sub were passed over
    // as a foreign repository, a.txt would be missing.
    write_whole(root + "/sub/.git", "gitdir: /nowhere/at/all\n");
    write_whole(root + "/sub/a.txt", "x\n");
    write_whole(root + "/sub/b.log", "x\n");
    // The result is not sorted here, so the root's own file has to come before the one in sub on
    // four threads as well.
    for (unsigned threads : {1u, 4u})
        EXPECT_EQ(walked(root, true, threads), (std::vector<std::string>{".gitignore", "sub/a.txt"}));
}

TEST(walk_folder_threads, a_cancelled_walk_lists_nothing_more) {
    test_support::temporary_folder tmp;
    ASSERT_FALSE(tmp.path().empty());
    generate_tree(tmp.path(), 5, 40);
    include_exclude_filter const none;
    // The flag is already set when the walk starts, so even the files directly in the root must
    // not be reported.
    std::atomic<bool> cancelled{true};
    walk_options options;
    options.folder_filter = &none;
    options.file_filter = &none;
    options.use_gitignore = true;
    options.cancelled = &cancelled;
    options.threads = 4;
    memory_arena arena(4096);
    std::vector<substring> found;
    walk_folder(substring(tmp.path()), options, &found, &arena);
    EXPECT_TRUE(found.empty());
}

}  // namespace
