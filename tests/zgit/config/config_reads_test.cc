// Hostile shapes of includes: every load ends within its budget, reads each
// file from disk once, and keeps what git reads first.

#include <gtest/gtest.h>

#include "tests/zgit/config/git_config_listing.h"
#include "tests/zgit/config/include_shapes.h"
#include "tests/zgit/files/counting_file_system.h"
#include "tests/zgit/files/git_fixture.h"
#include "zgit/config/load_config.h"

namespace {

using zgit_test::file_name;
using zgit_test::git_fixture;
using zgit_test::includes;

// A new repository with a tree of includes; its git folder.
std::string include_tree_repository(git_fixture const& f, std::string const& repo, int fan_out, int depth) {
    f.git_ok("", {"init", "-q", repo});
    std::string const git_dir = f.path(repo) + "/.git";
    zgit_test::lay_out_include_tree(f, git_dir, fan_out, depth);
    return git_dir;
}

struct loaded {
    SP<zgit::config> config;
    std::vector<basic_error> errors;
    uint64_t disk_reads = 0;
};

loaded load(std::string const& git_dir) {
    zgit_test::counting_file_system fs;
    SP<zgit::error_log> log(new zgit::error_log(64));
    std::string const work_tree = git_dir.substr(0, git_dir.size() - 5);
    loaded out;
    out.config = zgit::load_config(&fs, log.get(), zgit::config_file_list("git"), git_dir, work_tree);
    out.errors = log->entries();
    out.disk_reads = fs.reads.load();
    return out;
}

std::string budget_message(std::string const& git_dir) { return "Config includes over budget in " + git_dir; }

// The files outside the repository count against the budget though the
// fixture has none of them.
size_t outside_files() { return zgit::config_file_list("git").size(); }

// git's reading up to the first "marker.opened" of a file the budget no
// longer admits.
zgit_test::config_listing git_reading_up_to(git_fixture const& f, std::string const& repo, size_t admitted_files) {
    auto const assignments = zgit_test::git_assignments(f, f.path(repo));
    EXPECT_TRUE(assignments) << "git refuses " << repo;
    if (!assignments) return {};
    size_t opened = 0;
    for (size_t i = 0; i < assignments->size(); ++i) {
        if ((*assignments)[i].key == "marker.opened" && ++opened > admitted_files - outside_files())
            return zgit_test::last_values(*assignments, i);
    }
    ADD_FAILURE() << repo << " stays within the budget";
    return {};
}

TEST(config_reads, a_tree_of_includes_within_the_budget_equals_git_and_reads_each_file_once) {
    git_fixture f;
    std::string const git_dir = include_tree_repository(f, "repo", 8, 4);  // 4681 files read
    auto const expected = zgit_test::git_listing(f, f.path("repo"));
    ASSERT_TRUE(expected);
    loaded const ours = load(git_dir);
    ASSERT_TRUE(ours.config);
    EXPECT_TRUE(ours.errors.empty());
    zgit_test::expect_same_listing(*expected, *ours.config, "fan-out 8, depth 4");
    // The five files, and the probe for "commondir".
    EXPECT_EQ(ours.disk_reads, 6u);
}

TEST(config_reads, a_tree_over_the_budget_keeps_what_git_reads_first_and_logs_once) {
    git_fixture f;
    for (int depth = 5; depth <= 9; ++depth) {
        std::string const repo = "depth" + std::to_string(depth);
        std::string const git_dir = include_tree_repository(f, repo, 8, depth);
        loaded const ours = load(git_dir);
        ASSERT_TRUE(ours.config) << repo;
        ASSERT_EQ(ours.errors.size(), 1u) << repo;
        EXPECT_EQ(ours.errors[0].message, budget_message(git_dir));
        EXPECT_EQ(ours.disk_reads, static_cast<uint64_t>(depth) + 2) << repo;
        std::string value;
        for (int level = 0; level <= depth; ++level)
            EXPECT_TRUE(zgit::get_string(*ours.config, "tree.level" + std::to_string(level), &value)) << repo;
        EXPECT_TRUE(zgit::get_string(*ours.config, "core.bare", &value)) << repo;
        // git reads 37449 files at depth 5, still quick for it.
        if (depth == 5)
            zgit_test::expect_same_listing(git_reading_up_to(f, repo, zgit::most_config_files), *ours.config, repo);
    }
}

TEST(config_reads, text_over_the_budget_stops_the_load_and_a_huge_file_is_not_read) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    std::string const git_dir = f.path("repo/.git");
    // 1 MiB read twenty times.
    std::string const mebibyte = "[marker]\n\topened = yes\n[big]\n\tfill = ";
    f.write(git_dir + "/big", mebibyte + std::string((1 << 20) - mebibyte.size() - 1, 'x') + "\n");
    f.append(git_dir + "/config", "[before]\n\tkept = yes\n" + includes("big", 20) + "[after]\n\tkept = yes\n");
    loaded const ours = load(git_dir);
    ASSERT_TRUE(ours.config);
    ASSERT_EQ(ours.errors.size(), 1u);
    EXPECT_EQ(ours.errors[0].message, budget_message(git_dir));
    EXPECT_EQ(ours.disk_reads, 3u);
    // The repository's own file and fifteen copies fit in 16 MiB.
    zgit_test::expect_same_listing(git_reading_up_to(f, "repo", outside_files() + 1 + 15), *ours.config, "1 MiB");

    // One file larger than the whole budget is refused before it is read.
    f.write(git_dir + "/big", std::string(zgit::most_config_bytes + 1, '#'));
    loaded const huge = load(git_dir);
    ASSERT_TRUE(huge.config);
    ASSERT_EQ(huge.errors.size(), 1u);
    EXPECT_EQ(huge.errors[0].message, budget_message(git_dir));
    EXPECT_EQ(huge.disk_reads, 2u);
    std::string value;
    EXPECT_TRUE(zgit::get_string(*huge.config, "before.kept", &value));
    EXPECT_FALSE(zgit::get_string(*huge.config, "after.kept", &value));
}

// Shapes that nest deeper than git allows: git refuses them, and so does
// the load, at once and without reaching the budget.
TEST(config_reads, shapes_deeper_than_the_limit_are_refused_where_git_refuses_them) {
    git_fixture f;
    struct shape {
        char const* name;
        std::string git_dir;
        std::string first_include;
        uint64_t files_read;
    };
    std::vector<shape> shapes;
    shapes.push_back({"fan-out 8 over 11 levels", include_tree_repository(f, "fan11", 8, 11), file_name(1), 11});
    shapes.push_back({"a chain of 1000", include_tree_repository(f, "chain", 1, 999), file_name(1), 11});
    f.git_ok("", {"init", "-q", "self"});
    f.append("self/.git/config", includes("self.inc", 1));
    f.write("self/.git/self.inc", "[self]\n\tseen = yes\n" + includes("self.inc", 20));
    shapes.push_back({"a file including itself 20 times", f.path("self/.git"), "self.inc", 2});
    f.git_ok("", {"init", "-q", "pair"});
    f.append("pair/.git/config", includes("a.inc", 1));
    f.write("pair/.git/a.inc", "[a]\n\tseen = yes\n" + includes("b.inc", 1));
    f.write("pair/.git/b.inc", "[b]\n\tseen = yes\n" + includes("a.inc", 1));
    shapes.push_back({"two files including each other", f.path("pair/.git"), "a.inc", 3});

    for (shape const& s : shapes) {
        std::string const work_tree = s.git_dir.substr(0, s.git_dir.size() - 5);
        EXPECT_FALSE(zgit_test::git_listing(f, work_tree)) << "git accepts " << s.name;
        loaded const ours = load(s.git_dir);
        EXPECT_FALSE(ours.config) << s.name;
        ASSERT_FALSE(ours.errors.empty()) << s.name;
        EXPECT_EQ(ours.errors.back().message, "Failed to read includeif config: " + s.git_dir + "/" + s.first_include);
        for (basic_error const& e : ours.errors) EXPECT_NE(e.message, budget_message(s.git_dir)) << s.name;
        EXPECT_EQ(ours.disk_reads, s.files_read + 1) << s.name;  // and the probe for "commondir"
    }
}

}  // namespace
