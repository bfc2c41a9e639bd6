// Status updates built from scans of repositories made with git, checked
// against the row flags that `git status --porcelain=v2` implies.

#include "vcs/status_update.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "tests/zgit/scan/scan_harness.h"

namespace {

using namespace zgit_test;
using flag_map = std::map<std::string, uint64_t>;

// The flags each file and folder should carry, from git's "XY path" lines.
struct expected_status {
    // A deleted or missing path marks only its folders, so it appears in folders but has no key in
    // files.
    flag_map files, folders;
    status_counts counts;
};

// Adds the flags to a folder and to each one above it, ending at the empty path, which stands for
// the repository root: "src/deep" marks "src/deep", "src" and "".
void mark_folders(flag_map* folders, std::string path, uint64_t flags) {
    for (;;) {
        (*folders)[path] |= flags;
        if (path.empty()) return;
        size_t const slash = path.rfind('/');
        path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
}

std::string parent(std::string const& path) {
    size_t const slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// git pairs renames as the reader does, so a rename is one staged path.
expected_status expected_from_git(git_fixture const& f, std::string const& repo) {
    // With -z the paths arrive unquoted and NUL-terminated, so a path with spaces or quotes needs
    // no decoding. Optional locks are off so that asking git does not rewrite the index that the
    // next scan reads.
    std::string const text = f.git_ok(repo, {"--no-optional-locks", "status", "--porcelain=v2", "-z",
                                             "--untracked-files=all", "--ignore-submodules=dirty"});
    std::vector<std::string> const fields = nul_fields(text);
    expected_status e;
    // Flags are or-ed in, so a path both staged and modified keeps one entry with two flags, and
    // its folders collect the flags of everything below them.
    auto file = [&](std::string const& path, uint64_t flags) {
        e.files[path] |= flags;
        mark_folders(&e.folders, parent(path), flags);
    };
    for (size_t i = 0; i < fields.size(); ++i) {
        std::string const& line = fields[i];
        if (line.empty()) continue;
        char const kind = line[0];
        if (kind == '?') {
            file(line.substr(2), git_status::untracked), ++e.counts.untracked;
            continue;
        }
        // "1 XY sub mH mI mW hH hI path", "2 ... Xscore path" + original,
        // "u XY sub m1 m2 m3 mW h1 h2 h3 path".
        int const skip = kind == '1' ? 8 : kind == '2' ? 9 : 10;
        // Steps past a fixed number of spaces instead of splitting the line, because the path
        // itself may hold spaces. An ordinary entry has eight fields before its path, so the text
        // after the eighth space is the path.
        size_t at = 0;
        for (int n = 0; n < skip; ++n) at = line.find(' ', at) + 1;
        std::string const path = line.substr(at);
        // Under -z the original path of a rename is a field of its own; left in place it would be
        // read as another status line.
        if (kind == '2') ++i;
        if (kind == 'u') {
            file(path, git_status::unmerged), ++e.counts.unmerged;
            continue;
        }
        // The first letter compares the index with HEAD and the second the work tree with the
        // index. They are judged separately, so "MM" counts once as staged and once as modified.
        char const x = line[2], y = line[3];
        if (x == 'A') file(path, git_status::added), ++e.counts.added;
        else if (x == 'D') mark_folders(&e.folders, parent(path), git_status::deleted), ++e.counts.deleted;
        else if (x != '.') file(path, git_status::staged), ++e.counts.staged;
        if (y == 'D') mark_folders(&e.folders, parent(path), git_status::missing), ++e.counts.missing;
        else if (y != '.') file(path, git_status::modified), ++e.counts.modified;
    }
    // Paths are counted, not flags. The mixed state in the first test has five file entries
    // (tracked.c, new.c, added.c, kept.c, moved.c), one missing and one deleted, which gives 7,
    // although kept.c adds to two counters.
    e.counts.changed = e.files.size() + e.counts.missing + e.counts.deleted;
    return e;
}

// Compared as text so that one failed check shows all the counters side by side.
std::string counts_text(status_counts const& c) {
    return "changed " + std::to_string(c.changed) + " untracked " + std::to_string(c.untracked) + " modified " +
           std::to_string(c.modified) + " missing " + std::to_string(c.missing) + " unmerged " +
           std::to_string(c.unmerged) + " added " + std::to_string(c.added) + " deleted " +
           std::to_string(c.deleted) + " staged " + std::to_string(c.staged);
}

// Drops entries whose flags are zero. The map built from git's output never holds such entries, so
// without this step equal states could compare as different.
flag_map flagged(status_map const& map) {
    flag_map out;
    for (auto const& [path, flags] : map)
        if (flags) out[path] = flags;
    return out;
}

std::string ignored_text(repo_status const& s) {
    std::string out;
    for (auto const& d : s.ignored_dirs) out += "dir " + d + "\n";
    for (auto const& f : s.ignored_files) out += "file " + f + "\n";
    return out;
}

// Keeps one repository, one record and the last status across a test, so that every update after
// the first is a difference from the one before. The work tree must stay untouched between
// update() and expect_equal_to_git(), because git is asked only at the second call.
class status_update_threads : public testing::Test {
protected:
    void SetUp() override {
        init_repo(f, "r");
        f.write("r/tracked.c", "one\n");
        f.write("r/src/deep/kept.c", "kept\n");
        f.write("r/src/deep/gone.c", "gone\n");
        f.write("r/src/removed.c", "removed\n");
        f.write("r/src/renamed.c", "renamed\n");
        f.write("r/.gitignore", "*.o\nbuild/\n");
        f.git_ok("r", {"add", "-A"});
        f.git_ok("r", {"commit", "-q", "-m", "one"});
        record = open_record(f, "r", &fs);
        ASSERT_TRUE(record);
    }
    // Scans and builds an update on top of the previous one, then keeps it.
    status_update update() {
        scan(*record, zgit::first_scan_options);
        // The previous status is the base for the changed paths and new watch folders; it is
        // replaced only after the update is built.
        status_update u = build_status_update(*record, previous);
        EXPECT_EQ(check_status_update(u), "");
        previous = u.status;
        return u;
    }
    void expect_equal_to_git(status_update const& u) {
        expected_status const want = expected_from_git(f, "r");
        EXPECT_EQ(flagged(u.status.file_status), want.files) << describe(git_lines(f, "r"));
        EXPECT_EQ(flagged(u.status.folder_status), want.folders) << describe(git_lines(f, "r"));
        EXPECT_EQ(counts_text(u.status.counts), counts_text(want.counts));
    }

    git_fixture f;
    zgit::posix_file_system fs;
    SP<zgit::repository_record> record;
    // Empty until the first update, which therefore reports everything as new.
    repo_status previous;
};

TEST_F(status_update_threads, every_state_reaches_the_flags_as_git_reports_it) {
    status_update const clean = update();
    expect_equal_to_git(clean);
    EXPECT_EQ(clean.status.counts.changed, 0u);
    EXPECT_EQ(clean.status.head.kind, 1);
    EXPECT_EQ(head_display_text(clean.status.head), "main");

    f.append("r/tracked.c", "x\n");                      // modified
    f.write("r/src/new.c", "new\n");                     // untracked
    f.write("r/src/added.c", "added\n");                 // added
    f.git_ok("r", {"add", "src/added.c"});
    f.write("r/src/deep/kept.c", "staged\n");            // staged, then modified
    f.git_ok("r", {"add", "src/deep/kept.c"});
    f.append("r/src/deep/kept.c", "again\n");
    // Removed from the work tree only, so the index still names it: missing. The git rm below
    // removes its file from the index too: deleted.
    std::filesystem::remove(f.path("r/src/deep/gone.c"));  // missing
    f.git_ok("r", {"rm", "-q", "src/removed.c"});          // deleted
    f.git_ok("r", {"mv", "src/renamed.c", "src/moved.c"}); // renamed: staged
    f.write("r/junk.o", "o\n");                            // ignored
    f.write("r/build/out.txt", "o\n");
    status_update const changed = update();
    expect_equal_to_git(changed);

    repo_status const& s = changed.status;
    EXPECT_EQ(file_status_of(s, "src/deep/kept.c"), git_status::staged | git_status::modified);
    // kept.c brings staged and modified, gone.c brings missing.
    EXPECT_EQ(folder_status_of(s, "src/deep"), git_status::staged | git_status::modified | git_status::missing);
    EXPECT_EQ(s.file_status.count("src/deep/gone.c"), 0u) << "a missing file has no entry of its own";
    EXPECT_EQ(file_status_of(s, "src/removed.c"), 0u);
    // With no entry for the file itself, a deletion can be seen only on the folders above it, up
    // to the root.
    EXPECT_NE(folder_status_of(s, "") & git_status::deleted, 0u);
    // The ignore rules: a file in an ignored folder is ignored though no list names it.
    EXPECT_EQ(file_status_of(s, "junk.o"), git_status::ignored) << ignored_text(s);
    EXPECT_EQ(file_status_of(s, "build/out.txt"), git_status::ignored) << ignored_text(s);
    EXPECT_EQ(folder_status_of(s, "build"), git_status::ignored) << ignored_text(s);
    // No such folder exists on disk; the answer follows from its ignored parent.
    EXPECT_EQ(folder_status_of(s, "build/sub"), git_status::ignored) << ignored_text(s);
    EXPECT_TRUE(is_ignored_path(s, "junk.o"));
    EXPECT_TRUE(changed.ignore_lists_changed);
    EXPECT_TRUE(changed.changed_files.empty()) << "a change of the ignore lists refreshes instead";

    // Back to clean: the files that left the maps are listed as changed.
    f.git_ok("r", {"reset", "-q", "--hard"});
    // Without -x git leaves ignored files in place, so junk.o and build/ survive and the ignore
    // lists stay as they were.
    f.git_ok("r", {"clean", "-q", "-fd"});
    status_update const back = update();
    expect_equal_to_git(back);
    EXPECT_FALSE(back.ignore_lists_changed);
    // tracked.c had a flag before and has none now. Looking only at the new map would miss it, and
    // its row would keep the old mark.
    EXPECT_NE(std::find(back.changed_files.begin(), back.changed_files.end(), f.path("r/tracked.c")),
              back.changed_files.end());
    EXPECT_NE(std::find(back.changed_folders.begin(), back.changed_folders.end(), f.path("r/src/deep")),
              back.changed_folders.end());

    // Identical maps give no changed paths.
    status_update const again = update();
    EXPECT_TRUE(again.changed_files.empty());
    EXPECT_TRUE(again.changed_folders.empty());
    EXPECT_TRUE(again.new_watch_dirs[work_tree_root].empty()) << "the same folders need no new watches";
}

// Both branches rewrite the single line of tracked.c, so the merge cannot settle it and leaves the
// path unmerged in the index.
TEST_F(status_update_threads, a_conflict_is_unmerged) {
    f.git_ok("r", {"checkout", "-q", "-b", "other"});
    f.write("r/tracked.c", "theirs\n");
    f.git_ok("r", {"commit", "-q", "-am", "theirs"});
    f.git_ok("r", {"checkout", "-q", "main"});
    f.write("r/tracked.c", "ours\n");
    f.git_ok("r", {"commit", "-q", "-am", "ours"});
    // Plain git() and not git_ok(), since a merge that stops at a conflict exits with a failure.
    f.git(("r"), {"merge", "-q", "other"});
    status_update const u = update();
    expect_equal_to_git(u);
    EXPECT_NE(file_status_of(u.status, "tracked.c") & git_status::unmerged, 0u);
}

TEST_F(status_update_threads, the_first_update_lists_every_interest_folder_to_watch) {
    status_update const first = update();
    auto const& work = first.new_watch_dirs[work_tree_root];
    EXPECT_NE(std::find(work.begin(), work.end(), f.path("r/src/deep")), work.end());
    auto const& git = first.new_watch_dirs[git_dir_root];
    EXPECT_NE(std::find(git.begin(), git.end(), f.path("r/.git/refs/heads")), git.end());
    EXPECT_TRUE(first.new_watch_dirs[common_dir_root].empty()) << "the common folder is the git folder";
    f.write("r/src/later/x.c", "x\n");
    status_update const second = update();
    // Compared as a whole list: only the folder that appeared since the first update is named, not
    // those already watched.
    EXPECT_EQ(second.new_watch_dirs[work_tree_root], std::vector<std::string>{f.path("r/src/later")});
}

}  // namespace
