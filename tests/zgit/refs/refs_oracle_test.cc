// Refs, HEAD, upstreams and reflogs of repositories that git builds, against
// what git itself reports about them.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/zgit/files/git_fixture.h"
#include "tests/zgit/refs/ref_scan.h"
#include "zgit/config/load_config.h"
#include "zgit/files/posix_file_system.h"
#include "zgit/refs/ref_lists.h"
#include "zgit/refs/reflog.h"

namespace {

using zgit_test::git_fixture;

// A final line end adds no empty element, so git's output yields exactly one string per line
// printed.
std::vector<std::string> lines(std::string const& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

std::string trimmed(std::string s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// Gives each entry the form "name id", the same as a for-each-ref line with its prefix cut off. A
// set hides duplicates, so a list's size has to be checked apart from it.
std::set<std::string> as_set(std::vector<zgit::ref_entry> const& list) {
    std::set<std::string> out;
    for (auto const& e : list) out.insert(e.name.str() + " " + zgit::oid_to_hex(e.id));
    return out;
}

// Builds a new repository for each test, with refs that are loose, packed or both. A test then
// changes it through git, calls scan to refresh the lists, and compares them with what git prints.
// Lists from before a git command are stale until the next scan, which the HEAD test uses on
// purpose.
class RefsOracle : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test_support::have_program("git")) GTEST_SKIP() << "git is not installed";
        // Naming the branch keeps the result independent of the user's init.defaultBranch setting.
        f.git_ok("", {"init", "-q", "-b", "main", "repo"});
        cmd({"config", "user.name", "Ref Tester"});
        cmd({"config", "user.email", "ref@test.example"});
        // Git stamps reflog entries with the committer date. The two commits get offsets of
        // different sign, one with a half hour, so the reflog test sees both cases.
        at_date("1700000000 +0130");
        cmd({"commit", "-q", "--allow-empty", "-m", "one"});
        at_date("1700000100 -0700");
        cmd({"commit", "-q", "--allow-empty", "-m", "two"});
        unsetenv("GIT_COMMITTER_DATE");
        c1 = trimmed(cmd({"rev-parse", "HEAD~1"}));
        c2 = trimmed(cmd({"rev-parse", "HEAD"}));
        for (char const* branch : {"build2", "build10", "build02", "a", "a1", "nested/deep/x"})
            cmd({"branch", branch, c1});
        cmd({"remote", "add", "origin", "../origin"});
        cmd({"remote", "add", "backup", "../backup"});
        // Writes the remote-tracking refs directly, so no fetch is needed.
        cmd({"update-ref", "refs/remotes/origin/main", c1});
        cmd({"update-ref", "refs/remotes/origin/build10", c2});
        // pack-refs leaves symbolic refs alone, so this one stays a loose file.
        cmd({"symbolic-ref", "refs/remotes/origin/HEAD", "refs/remotes/origin/main"});
        cmd({"tag", "light", c1});
        // The ref of an annotated tag holds the id of the tag object, not c2, and packing adds a
        // peeled line below it.
        cmd({"tag", "-a", "-m", "annotated", "annotated", c2});
        cmd({"notes", "add", "-m", "a note", c1});
        cmd({"update-ref", "refs/prefetch/remotes/origin/main", c1});
        // Stash saves changes to tracked files, so the file is committed first and then changed.
        // This commit also moves main past c2.
        f.write("repo/file.txt", "one\n");
        cmd({"add", "file.txt"});
        cmd({"commit", "-q", "-m", "three"});
        f.write("repo/file.txt", "changed\n");
        at_date("1700000200 +0000");
        cmd({"stash", "-q"});
        unsetenv("GIT_COMMITTER_DATE");
        // Packing also removes the loose files, so from here a ref is loose only if a later
        // command writes it. Branch a, for example, is packed at c1 and then written loose at c2.
        cmd({"pack-refs", "--all"});
        // After packing: some refs loose only, some loose over a stale packed id.
        cmd({"branch", "build3", c2});
        cmd({"tag", "loose-tag", c2});
        cmd({"update-ref", "refs/heads/a", c2});
        cmd({"update-ref", "refs/remotes/origin/main", c2});
        cmd({"config", "branch.build2.remote", "origin"});
        cmd({"config", "branch.build2.merge", "refs/heads/main"});
        cmd({"config", "branch.a.remote", "backup"});
        cmd({"config", "branch.a.merge", "refs/heads/a"});
        cmd({"config", "branch.build3.remote", "origin"});  // no merge key: no upstream
        folders = zgit::repo_folders{&fs, f.path("repo/.git"), f.path("repo/.git")};
    }

    std::string cmd(std::vector<std::string> const& args) { return f.git_ok("repo", args); }
    static void at_date(char const* date) { setenv("GIT_COMMITTER_DATE", date, 1); }

    void scan() {
        // Starts from empty lists so that nothing from an earlier scan can make a comparison pass.
        refs = zgit::ref_lists{};
        zgit_test::scan_refs(&refs, folders, zgit::object_format::sha1, &pool);
    }

    // HEAD against rev-parse and symbolic-ref, and its dependency names.
    void expect_head(std::vector<std::string> const& dependencies, char const* what) {
        // Uses f.git instead of the cmd helper because failure is a normal answer here: rev-parse
        // finds no commit on an unborn branch, and symbolic-ref finds no target when HEAD is
        // detached. Both then print nothing, and the empty text stands for that state.
        std::string const id = trimmed(f.git("repo", {"rev-parse", "-q", "--verify", "HEAD"}).out);
        std::string const target = trimmed(f.git("repo", {"symbolic-ref", "-q", "HEAD"}).out);
        EXPECT_EQ(refs.head_id, zgit::parse_oid(id)) << what;
        EXPECT_EQ(refs.head_id.is_zero(), id.empty()) << what;
        EXPECT_EQ(refs.head.symbolic, !target.empty()) << what;
        EXPECT_EQ(refs.head.target, target) << what;
        if (!refs.head.symbolic) {
            EXPECT_EQ(refs.head.id, refs.head_id) << what;
        }
        // Compared as a vector, so the order of the dependencies counts too.
        std::vector<std::string> names;
        for (auto const& d : refs.head_dependencies) names.push_back(d.name);
        EXPECT_EQ(names, dependencies) << what;
    }

    git_fixture f;
    zgit::posix_file_system fs;
    zgit::repo_folders folders;
    string_pool pool;
    zgit::ref_lists refs;
    // The ids of commits "one" and "two"; main itself ends on the third commit.
    std::string c1, c2;
};

TEST_F(RefsOracle, ListsEqualForEachRefAndAreInOurOrder) {
    scan();
    std::set<std::string> heads, remotes, tags;
    // Git also reports the stash, notes and prefetch refs. They match none of the prefixes below
    // and are left out, as our lists must leave them out.
    for (auto const& line : lines(cmd({"for-each-ref", "--format=%(refname) %(objectname)"}))) {
        substring const l(line);
        if (l.begins_with("refs/heads/")) heads.insert(line.substr(11));
        else if (l.begins_with("refs/remotes/")) {
            // Git reports origin/HEAD with its target's id, but the scanned list does not hold
            // this loose symbolic ref.
            if (!l.begins_with("refs/remotes/origin/HEAD ")) remotes.insert(line.substr(13));
        } else if (l.begins_with("refs/tags/")) tags.insert(line.substr(10));
    }
    EXPECT_EQ(as_set(refs.heads), heads);
    EXPECT_EQ(as_set(refs.remotes), remotes);
    EXPECT_EQ(as_set(refs.tags), tags);
    // Branch a is both loose and packed; a merge that kept both could go unseen in the sets.
    EXPECT_EQ(refs.heads.size(), heads.size()) << "a ref listed twice";
    for (auto const* list : {&refs.heads, &refs.remotes, &refs.tags}) EXPECT_EQ(zgit::check_ref_list_sorted(*list), "");
    // Found by binary search in our order; build1 sorts between names that exist.
    for (char const* name : {"build10", "origin/build10", "annotated", "nested/deep/x"}) {
        zgit::oid id;
        EXPECT_TRUE(zgit::find_ref(refs, name, &id)) << name;
    }
    zgit::oid id;
    EXPECT_TRUE(zgit::find_ref(refs, "a", &id));
    EXPECT_EQ(zgit::oid_to_hex(id), c2) << "the loose id wins over the packed one";
    EXPECT_FALSE(zgit::find_ref(refs, "build1", &id));
}

TEST_F(RefsOracle, HeadInEachStateWithItsDependencies) {
    cmd({"checkout", "-q", "a"});
    scan();
    expect_head({"HEAD", "refs/heads/a"}, "loose branch");
    // After packing, build10 has no loose file, so HEAD depends on that absent file and on
    // packed-refs.
    cmd({"checkout", "-q", "build10"});
    scan();
    expect_head({"HEAD", "refs/heads/build10", "packed-refs"}, "packed-only branch");
    // The absent loose file is recorded with a zero stamp, so its later creation shows up as a
    // change.
    EXPECT_TRUE(refs.head_dependencies[1].stamp.inode == 0 && refs.head_dependencies[1].stamp.size == 0);
    cmd({"checkout", "-q", "--detach", "build02"});
    scan();
    expect_head({"HEAD"}, "detached");
    cmd({"checkout", "-q", "--orphan", "newborn"});
    scan();
    expect_head({"HEAD", "refs/heads/newborn"}, "unborn");
    // Nothing has changed since the scan. The commit below then creates the branch's loose file
    // while HEAD still names the same branch, so only the recorded dependency on that file can
    // reveal the change.
    EXPECT_FALSE(zgit::head_needs_resolving(refs, zgit_test::git_dir_names(&fs, folders.git_dir)));
    cmd({"commit", "-q", "--allow-empty", "-m", "born"});
    EXPECT_TRUE(zgit::head_needs_resolving(refs, zgit_test::git_dir_names(&fs, folders.git_dir)));
    scan();
    expect_head({"HEAD", "refs/heads/newborn"}, "born");
    EXPECT_FALSE(refs.head_id.is_zero());
}

TEST_F(RefsOracle, UpstreamsAndRemoteNamesEqualGit) {
    scan();
    SP<zgit::config> settings = zgit::load_config(&fs, nullptr, {}, folders.git_dir);
    ASSERT_TRUE(settings);
    // Works on the scanned lists and the loaded settings, so both must be ready before this call.
    zgit::update_upstreams(&refs, *settings);
    zgit::update_remote_names(&refs, *settings);
    std::set<std::string> expected, ours;
    // A branch without an upstream prints as its name and a space, which is how the next line
    // drops it.
    for (auto const& line : lines(cmd({"for-each-ref", "--format=%(refname:short) %(upstream:short)", "refs/heads"})))
        if (line.back() != ' ') expected.insert(line);
    for (auto const& u : refs.upstreams) ours.insert(u.branch + " " + u.upstream);
    EXPECT_EQ(ours, expected);
    // Order matters here: git prints backup before origin, although origin was added first.
    EXPECT_EQ(refs.remote_names, lines(cmd({"remote"})));
}

struct git_reflog_line {
    std::string id, name, email, time, offset, message;
};

// `git log -g` newest first, split into fields.
std::vector<git_reflog_line> git_reflog(git_fixture const& f, std::string const& ref) {
    std::vector<git_reflog_line> out;
    // NUL separates the fields because names and messages can contain spaces. With raw dates, %gd
    // carries the entry's time and offset in place of its index.
    auto const text = f.git_ok("repo", {"log", "-g", "--date=raw", "--format=%H%x00%gn%x00%ge%x00%gd%x00%gs", ref});
    for (auto const& line : lines(text)) {
        auto const fields = zgit_test::nul_fields(line);
        EXPECT_EQ(fields.size(), 5u) << line;
        if (fields.size() != 5) continue;
        // "HEAD@{1700000000 +0130}"
        std::string const date = fields[3].substr(fields[3].find('{') + 1);
        out.push_back({fields[0], fields[1], fields[2], date.substr(0, date.find(' ')),
                       date.substr(date.find(' ') + 1, 5), fields[4]});
    }
    return out;
}

// The sign is handled apart from the digits: "+0130" gives 130, then 130 / 100 * 60 + 130 % 100 =
// 90, and "-0700" gives -420.
int offset_minutes(std::string const& hhmm) {
    int const value = std::stoi(hhmm.substr(1));
    int const minutes = value / 100 * 60 + value % 100;
    return hhmm[0] == '-' ? -minutes : minutes;
}

TEST_F(RefsOracle, ReflogsEqualGitLogWalkingTheReflog) {
    // Adds a checkout entry to HEAD's log, next to the entries from the commits.
    cmd({"checkout", "-q", "build2"});
    for (char const* name : {"HEAD", "refs/stash"}) {
        auto contents = fs.read_file(folders.git_dir + "/logs/" + name, true, zgit::size_limit::no_limit);
        ASSERT_TRUE(contents) << name;
        auto const entries = zgit::parse_reflog(substring(contents.value()->data(), contents.value()->data() +
                                                                                        contents.value()->size()),
                                                &pool, zgit::object_format::sha1);
        auto expected = git_reflog(f, name);
        // Git lists the newest entry first, while the log file appends and so starts with the
        // oldest.
        std::reverse(expected.begin(), expected.end());
        ASSERT_EQ(entries.size(), expected.size()) << name;
        // Without this, two empty lists would agree and the loop would check nothing.
        ASSERT_FALSE(entries.empty()) << name;
        for (size_t i = 0; i < entries.size(); ++i) {
            auto const& e = entries[i];
            auto const& g = expected[i];
            EXPECT_EQ(zgit::oid_to_hex(e.new_id), g.id) << name << " " << i;
            EXPECT_EQ(e.name.str(), g.name) << name << " " << i;
            EXPECT_EQ(e.email.str(), g.email) << name << " " << i;
            EXPECT_EQ(std::to_string(e.time), g.time) << name << " " << i;
            EXPECT_EQ(e.offset, offset_minutes(g.offset)) << name << " " << i;
            EXPECT_EQ(e.message, g.message) << name << " " << i;
        }
        if (substring(name) == substring("HEAD")) {
            // The log format above has no old id, so only the known case is tested: HEAD's first
            // entry comes from the first commit, which had nothing before it.
            EXPECT_TRUE(entries[0].old_id.is_zero());
        }
    }
}

}  // namespace
