// Whole configurations, system to repository with their includes, against
// git config --list --includes run in the same repositories.

#include <gtest/gtest.h>

#include "tests/zgit/config/git_config_listing.h"
#include "tests/zgit/files/git_fixture.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"

namespace {

using zgit_test::git_fixture;
using zgit_test::git_listing;

// Loads whole chains of configuration files and compares the result with git's own listing of the
// same repository, both where git succeeds and where it refuses. lay_out_configurations writes the
// files for most tests, git_listing gives the expected values and our_reading gives the loader's,
// with an optional log for its messages. Some tests rewrite a file and read again, so the file
// system object shared by all calls must not hold on to old content. One test pins a deliberate
// difference from git: includes that leave the repository.
SP<zgit::config> our_reading(std::string const& repo, zgit::error_log* log) {
    static zgit::posix_file_system fs;
    return zgit::load_config(&fs, log, zgit::config_file_list("git"), repo + "/.git", repo);
}

// Writes the files chain/1 to chain/length, each including the next, and returns the text that
// includes the first. Include paths are relative to the including file, so inside the chain "2" is
// enough, while .git/config needs "chain/1". The returned include is itself the first nesting
// level, so a length of 10 nests ten deep.
std::string include_chain(git_fixture const& f, std::string const& git_dir, int length) {
    for (int i = 1; i <= length; ++i) {
        std::string text = "[chain]\n\tlink" + std::to_string(i) + " = " + std::to_string(i) + "\n";
        if (i < length) text += "[include]\n\tpath = " + std::to_string(i + 1) + "\n";
        f.write(git_dir + "/chain/" + std::to_string(i), text);
    }
    return "[include]\n\tpath = chain/1\n";
}

// The XDG file and ~/.gitconfig, as git reads them when GIT_CONFIG_GLOBAL is
// not set.
void lay_out_configurations(git_fixture const& f) {
    unsetenv("GIT_CONFIG_GLOBAL");
    // shared.key is set again in the XDG file, the global file and local.inc, so its final value
    // shows the reading order: local in projects/a, global in the other repositories.
    f.write("system-gitconfig",
            "[core]\n\tautocrlf = input\n[shared]\n\tkey = system\n\tonly-system = s\n[include]\n\tpath = " +
                f.path("system.inc") + "\n");
    f.write("system.inc", "[sys \"Inc\"]\n\tval = from the system include\n");
    f.write("xdg/git/config", "\xEF\xBB\xBF[shared]\n\tkey = xdg\n[xdg]\n\tname = \"x  y\"  \n");
    // The conditions overlap on purpose. projects/Upper/b meets the first one and, with case
    // ignored, the second; projects/a meets the first and the exact .git path. "./" starts at the
    // folder of this file, and "other/" matches at any depth.
    f.write(f.home(".gitconfig"),
            "[shared]\n\tkey = global\n"
            "[include]\n\tpath = ~/inc/global.inc\n"
            "[includeIf \"gitdir:~/projects/\"]\n\tpath = inc/projects.inc\n"
            "[includeIf \"gitdir/i:~/PROJECTS/UPPER/\"]\n\tpath = inc/upper.inc\n"
            "[includeIf \"gitdir:./projects/rel/\"]\n\tpath = inc/rel.inc\n"
            "[includeIf \"gitdir:other/\"]\n\tpath = inc/other.inc\n"
            "[includeIf \"gitdir:~/projects/a/.git\"]\n\tpath = inc/exact.inc\n"
            "[includeIf \"onbranch:no-such-branch\"]\n\tpath = inc/never.inc\n");
    // The backslash joins two lines into "a b", the quotes keep the leading space of " lead", and
    // the note after the semicolon is not part of the value.
    f.write(f.home("inc/global.inc"), "[g]\n\tcontinued = a\\\n b\n\tbare\n\tquoted = \" lead\" ; note\n");
    // Each included file sets a key named after itself, so a listing tells which conditions held.
    for (char const* name : {"projects", "upper", "rel", "other", "exact", "never"})
        f.write(f.home(std::string("inc/") + name + ".inc"), std::string("[") + name + "]\n\tseen = yes\n");

    for (char const* repo : {"projects/a", "projects/Upper/b", "projects/rel/c", "elsewhere/other/d", "projects/e",
                             "projects/f"})
        f.git_ok("", {"init", "-q", f.home(repo)});
    std::string const a = f.home("projects/a");
    f.write(a + "/local.inc", "[local]\n\tinc = yes\n[shared]\n\tkey = local\n");
    // Appended after what git init wrote, so the include is read last and its shared.key wins. The
    // subsection holds a dot and capitals, which must both survive in the key.
    f.append(a + "/.git/config", "[include]\n\tpath = ../local.inc\n[Section \"Sub.Name\"]\n\tKey = \"q\\\"uote\"\n" +
                                     include_chain(f, a + "/.git", 10));
    std::string const e = f.home("projects/e");
    f.append(e + "/.git/config", include_chain(f, e + "/.git", 11));
    f.write(f.home("outside.inc"), "[outside]\n\tread = yes\n");
    // From projects/f/.git the three steps up lead to projects/f, projects and then the home
    // folder, so the include leaves the repository. The section after it shows whether reading
    // goes on.
    f.append(f.home("projects/f/.git/config"), "[include]\n\tpath = ../../../outside.inc\n[after]\n\tkept = yes\n");
}

TEST(load_config, every_value_and_its_level_equal_git_config_list) {
    git_fixture f;
    lay_out_configurations(f);
    for (char const* repo : {"projects/a", "projects/Upper/b", "projects/rel/c", "elsewhere/other/d"}) {
        std::string const folder = f.home(repo);
        auto const expected = git_listing(f, folder);
        ASSERT_TRUE(expected) << "git refuses " << repo;
        SP<zgit::error_log> log(new zgit::error_log(8));
        SP<zgit::config> const ours = our_reading(folder, log.get());
        ASSERT_TRUE(ours) << repo;
        // Conditions that do not hold are no error and must leave no message.
        EXPECT_TRUE(log->entries().empty()) << repo;
        zgit_test::expect_same_listing(*expected, *ours, repo);
    }
    // The fixture does reach each kind of condition.
    std::map<std::string, std::vector<std::string>> const conditions = {
        {"projects/a", {"projects.seen", "exact.seen", "chain.link10", "local.inc", "xdg.name", "g.bare"}},
        {"projects/Upper/b", {"upper.seen", "projects.seen"}},
        {"projects/rel/c", {"rel.seen"}},
        {"elsewhere/other/d", {"other.seen"}},
    };
    // Without this check both sides could agree while no condition held. It asks git alone, so it
    // tests the fixture and not the loader.
    for (auto const& [repo, keys] : conditions) {
        auto const listing = git_listing(f, f.home(repo));
        ASSERT_TRUE(listing);
        for (auto const& key : keys) EXPECT_TRUE(listing->count(key)) << repo << " lacks " << key;
        EXPECT_FALSE(listing->count("never.seen")) << repo;
    }
}

TEST(load_config, eleven_nested_includes_fail_where_git_fails_and_ten_succeed) {
    git_fixture f;
    lay_out_configurations(f);
    EXPECT_FALSE(git_listing(f, f.home("projects/e"))) << "git accepts eleven nested includes";
    // Room for more than one message per file of the chain, so both the innermost and the
    // outermost can be checked.
    SP<zgit::error_log> log(new zgit::error_log(16));
    EXPECT_FALSE(our_reading(f.home("projects/e"), log.get()));
    std::vector<basic_error> const errors = log->entries();
    ASSERT_FALSE(errors.empty());
    // The innermost include fails first, then every file that included it.
    EXPECT_EQ(errors.front().message, "Failed to read includeif config: " + f.home("projects/e/.git/chain/11"));
    EXPECT_EQ(errors.back().message, "Failed to read includeif config: " + f.home("projects/e/.git/chain/1"));
    // This is the name the compiler gives the body of a lambda, so moving the message into a named
    // function changes the expected value.
    EXPECT_STREQ(errors.back().location.function, "operator()");
    EXPECT_STREQ(errors.back().location.file, "src/zgit/config");

    SP<zgit::config> const ten = our_reading(f.home("projects/a"), nullptr);
    ASSERT_TRUE(ten);
    std::string value;
    EXPECT_TRUE(zgit::get_string(*ten, "chain.link10", &value));
}

TEST(load_config, the_repository_file_does_not_include_from_outside_the_repository) {
    git_fixture f;
    lay_out_configurations(f);
    std::string const repo = f.home("projects/f");
    auto const expected = git_listing(f, repo);
    ASSERT_TRUE(expected);
    // Shows that the missing value below is the loader's own rule and not a broken path in the
    // fixture.
    EXPECT_TRUE(expected->count("outside.read")) << "git itself reads the outside file";
    SP<zgit::error_log> log(new zgit::error_log(8));
    SP<zgit::config> const ours = our_reading(repo, log.get());
    ASSERT_TRUE(ours);
    std::string value;
    EXPECT_FALSE(zgit::get_string(*ours, "outside.read", &value));
    EXPECT_TRUE(zgit::get_string(*ours, "after.kept", &value)) << "the rest of the file is read";
    // One message and a configuration that still loads: the include is skipped, not treated as a
    // failure.
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries()[0].message,
              "Config include outside the repository not read: " + f.home("outside.inc"));

    // A link inside the repository pointing out of it is no way round.
    f.symlink(f.home("outside.inc"), repo + "/.git/linked.inc");
    // Replaces the whole file, so the direct include is gone and only the link could bring in
    // outside.read.
    f.write(repo + "/.git/config", "[include]\n\tpath = linked.inc\n");
    SP<zgit::config> const linked = our_reading(repo, nullptr);
    ASSERT_TRUE(linked);
    EXPECT_FALSE(zgit::get_string(*linked, "outside.read", &value));
    // Files outside the repository include anywhere.
    f.write(f.home(".gitconfig"), "[include]\n\tpath = ~/outside.inc\n");
    SP<zgit::config> const global = our_reading(repo, nullptr);
    ASSERT_TRUE(global);
    EXPECT_TRUE(zgit::get_string(*global, "outside.read", &value));
}

TEST(load_config, a_file_that_fails_leaves_no_configuration_and_unreadable_files_are_skipped) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    f.write("system-gitconfig", "[core]\nbare\n");
    f.mkdir("xdg/git/config");  // a folder where the file would be
    f.write(f.home(".gitconfig"), "[broken\n");
    SP<zgit::error_log> log(new zgit::error_log(8));
    // One malformed file fails the whole load, even though the system file before it is valid.
    EXPECT_FALSE(our_reading(f.path("repo"), log.get()));
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries()[0].message, "Failed to parse config header: malformed header");
    // An empty file is valid, so emptying the broken one is enough for the load to succeed.
    f.write(f.home(".gitconfig"), "");
    EXPECT_TRUE(our_reading(f.path("repo"), nullptr));
}

}  // namespace

namespace {

// A home folder that cannot be resolved fails the whole load, unlike an include outside the
// repository, which is skipped with a message. The single entry also shows that no further message
// is added for the including file.
TEST(load_config, an_include_of_another_users_home_fails_where_git_fails) {
    git_fixture f;
    f.git_ok("", {"init", "-q", "repo"});
    f.append("repo/.git/config", "[include]\n\tpath = ~no-such-user-here/x\n");
    EXPECT_FALSE(git_listing(f, f.path("repo"))) << "git accepts the include";
    SP<zgit::error_log> log(new zgit::error_log(8));
    EXPECT_FALSE(our_reading(f.path("repo"), log.get()));
    ASSERT_EQ(log->entries().size(), 1u);
    EXPECT_EQ(log->entries()[0].message, "Failed to resolve config path: ~no-such-user-here/x");
}

}  // namespace
