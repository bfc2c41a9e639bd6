// Snapshots of repositories made with git, compared with what git says of
// them: the branch lines of its status, its changes, the state an operation
// in progress leaves, worktrees, submodules and alternates.

#include <gtest/gtest.h>

#include "tests/zgit/scan/scan_harness.h"

namespace zgit_test {
namespace {

// Output of git ends in a newline, which has to go before an id is parsed or compared. Only the
// end of the text is trimmed.
std::string trim(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

// Compares scans with git's answers on repositories that each test builds in its own fixture.
// scanned leaves its record in the member, so a test can go on to inspect or rescan what
// expect_like_git has just compared. The file system is declared before the record and so outlives
// it.
class scan_oracle_threads : public ::testing::Test {
protected:
    // Stages everything in the work tree first, untracked files included; --allow-empty lets the
    // commit succeed even when nothing has changed.
    void commit(std::string const& repo, std::string const& message) {
        f.git_ok(repo, {"add", "-A"});
        f.git_ok(repo, {"commit", "-q", "--allow-empty", "-m", message});
    }
    // Asks git for the id, so the expected value does not depend on the code under test.
    zgit::oid rev(std::string const& repo, std::string const& name) {
        return zgit::parse_oid(trim(f.git_ok(repo, {"rev-parse", name})));
    }
    zgit::repository_snapshot scanned(std::string const& repo) {
        // A new record each time, so nothing from an earlier scan can carry over. Tests of what a
        // rescan changes call scan on the kept record instead.
        record = open_record(f, repo, &fs);
        EXPECT_TRUE(record);
        scan(*record, zgit::first_scan_options | zgit::rescan_worktrees);
        return record->snapshot();
    }
    // Branch lines and changes equal git's.
    void expect_like_git(std::string const& repo) {
        zgit::repository_snapshot const s = scanned(repo);
        EXPECT_EQ(snapshot_branch_lines(s), git_branch_lines(f, repo)) << repo;
        EXPECT_EQ(describe(snapshot_lines(s)), describe(git_lines(f, repo))) << repo;
    }
    // A repository with two commits on main and a side branch.
    void history(std::string const& repo, std::vector<std::string> const& init = {}) {
        // HEAD~1 holds three lines of a.txt and HEAD holds four. A branch from HEAD~1 that
        // rewrites a.txt therefore conflicts with main, which the tests of stopped operations rely
        // on.
        init_repo(f, repo, init);
        f.write(repo + "/a.txt", "one\ntwo\nthree\n");
        f.write(repo + "/dir/b.txt", "b\n");
        commit(repo, "first");
        f.write(repo + "/a.txt", "one\ntwo\nthree\nfour\n");
        commit(repo, "second");
    }

    git_fixture f;
    zgit::posix_file_system fs;
    SP<zgit::repository_record> record;
};

TEST_F(scan_oracle_threads, refs_and_heads_equal_git) {
    history("r");
    f.git_ok("r", {"branch", "side"});
    f.git_ok("r", {"tag", "v1"});
    f.git_ok("r", {"tag", "-a", "-m", "annotated", "v2"});
    // Moves the refs made so far into packed-refs. The branch created next stays a loose file, so
    // the scan has to combine both sources.
    f.git_ok("r", {"pack-refs", "--all"});
    f.git_ok("r", {"branch", "loose-after-pack"});
    f.write("r/a.txt", "edited\n");
    f.write("r/new.txt", "untracked\n");
    // dir/b.txt is unchanged since its commit, so this stages nothing: what remains is one edited
    // and one untracked file.
    f.git_ok("r", {"add", "dir/b.txt"});
    expect_like_git("r");
    zgit::repository_snapshot const s = record->snapshot();
    // For the annotated tag v2, objectname is the id of the tag object, not of the commit it
    // points to, so the snapshot has to keep the tag's own id.
    std::string const refs = f.git_ok("r", {"for-each-ref", "--format=%(refname:short) %(objectname)", "refs/heads", "refs/tags"});
    // Sets, because only the contents have to agree and not the order of the two lists.
    std::set<std::string> ours, theirs;
    for (auto const* list : {&s.heads, &s.tags})
        for (auto const& r : *list) ours.insert(r.name.str() + " " + zgit::oid_to_hex(r.id));
    std::istringstream in(refs);
    for (std::string line; std::getline(in, line);) theirs.insert(line);
    EXPECT_EQ(ours, theirs);

    // Detached, then an unborn branch.
    f.git_ok("r", {"checkout", "-q", "-f", "--detach", "HEAD~1"});
    expect_like_git("r");
    // An orphan checkout keeps the index but has no commit, so the head id is zero and the tracked
    // files all count as newly staged.
    f.git_ok("r", {"checkout", "-q", "--orphan", "unborn"});
    expect_like_git("r");
}

TEST_F(scan_oracle_threads, upstreams_equal_git) {
    history("origin");
    // Cloning makes origin/main the upstream of main, which the branch lines then have to name.
    f.git_ok("", {"clone", "-q", f.path("origin"), f.path("clone")});
    // A clone does not take over the configuration of its origin, so the identity needed for the
    // commit is set here.
    f.git_ok("clone", {"config", "user.name", "A"});
    f.git_ok("clone", {"config", "user.email", "a@example.com"});
    f.write("clone/a.txt", "ahead\n");
    commit("clone", "ahead");
    expect_like_git("clone");
    zgit::repository_snapshot const s = record->snapshot();
    ASSERT_EQ(s.remote_names, std::vector<std::string>{"origin"});
    // Asserted rather than expected, because the next line indexes the list.
    ASSERT_EQ(s.upstreams.size(), 1u);
    EXPECT_EQ(s.upstreams[0].upstream, "origin/main");
}

TEST_F(scan_oracle_threads, a_merge_stopped_on_a_conflict) {
    history("r");
    f.git_ok("r", {"checkout", "-q", "-b", "other", "HEAD~1"});
    f.write("r/a.txt", "other side\n");
    commit("r", "other");
    f.git_ok("r", {"checkout", "-q", "main"});
    // Run through git and not git_ok, as a merge that stops on a conflict exits with an error.
    EXPECT_NE(f.git("r", {"merge", "-q", "other"}).exit_status, 0);
    expect_like_git("r");
    zgit::repository_snapshot const s = record->snapshot();
    ASSERT_EQ(s.merge_heads.size(), 1u);
    EXPECT_EQ(s.merge_heads[0], rev("r", "other"));
    // Read as binary, so the message is compared byte for byte with no newline conversion.
    std::ifstream in(f.path("r/.git/MERGE_MSG"), std::ios::binary);
    EXPECT_EQ(s.merge_message, std::string((std::istreambuf_iterator<char>(in)), {}));
    // A file that could not be opened would read as empty and equal an empty message, so the
    // comparison above needs this check too.
    EXPECT_FALSE(s.merge_message.empty());
    ASSERT_EQ(s.conflicts.size(), 1u);
    EXPECT_EQ(s.conflicts[0].path, "a.txt");
}

TEST_F(scan_oracle_threads, a_cherry_pick_and_a_revert_stopped) {
    history("r");
    f.git_ok("r", {"checkout", "-q", "-b", "other", "HEAD~1"});
    f.write("r/a.txt", "conflicting\n");
    commit("r", "other");
    f.git_ok("r", {"checkout", "-q", "main"});
    // The picked commit rewrites a.txt from its three-line form, while main has added a fourth
    // line, so the pick stops.
    EXPECT_NE(f.git("r", {"cherry-pick", "other"}).exit_status, 0);
    expect_like_git("r");
    EXPECT_EQ(record->snapshot().cherry_pick_head_id, rev("r", "other"));
    // Only the operation under way may show; the revert half checks the same the other way round.
    EXPECT_EQ(record->snapshot().revert_head_id, zgit::oid());
    // Removes CHERRY_PICK_HEAD and restores the tree, so the revert starts from a repository with
    // nothing in progress.
    f.git_ok("r", {"cherry-pick", "--abort"});

    f.write("r/a.txt", "a third text\n");
    commit("r", "third");
    // HEAD~1 is "second", which added the fourth line. "third" has since replaced the whole text,
    // so undoing that addition conflicts.
    EXPECT_NE(f.git("r", {"revert", "--no-edit", "HEAD~1"}).exit_status, 0);
    expect_like_git("r");
    // REVERT_HEAD names the commit being undone, not the current one.
    EXPECT_EQ(record->snapshot().revert_head_id, rev("r", "HEAD~1"));
    EXPECT_EQ(record->snapshot().cherry_pick_head_id, zgit::oid());
}

TEST_F(scan_oracle_threads, a_multi_commit_cherry_pick_stopped) {
    history("r");
    f.git_ok("r", {"checkout", "-q", "-b", "other", "HEAD~1"});
    f.write("r/c.txt", "clean\n");
    commit("r", "clean pick");
    f.write("r/a.txt", "conflicting\n");
    commit("r", "conflicting pick");
    f.git_ok("r", {"checkout", "-q", "main"});
    // Two commits are named so that git keeps a sequencer folder. The first adds a new file and
    // applies; the second changes a.txt and stops.
    EXPECT_NE(f.git("r", {"cherry-pick", "other~1", "other"}).exit_status, 0);
    zgit::repository_snapshot const s = scanned("r");
    EXPECT_TRUE(s.sequencer_in_progress);
    // The id is that of the pick that stopped, not of the first one, which is already committed.
    EXPECT_EQ(s.cherry_pick_head_id, rev("r", "other"));
    EXPECT_EQ(describe(snapshot_lines(s)), describe(git_lines(f, "r")));
}

TEST_F(scan_oracle_threads, an_interactive_rebase_stopped_at_break_and_at_edit) {
    history("r");
    f.write("r/c.txt", "third\n");
    commit("r", "third");
    for (std::string const command : {"break", "edit"}) {
        // The sequence editor puts the command after the first pick.
        std::string const editor = command == "break" ? "sed -i '1a break'" : "sed -i '1s/^pick/edit/'";
        test_support::command_output const out = test_support::run_command(
            {"env", "GIT_SEQUENCE_EDITOR=" + editor, "git", "-C", f.path("r"), "rebase", "-q", "-i", "HEAD~2"});
        // Stopping at break or edit is a normal end for the command, so it exits with 0, unlike a
        // stop on a conflict.
        EXPECT_EQ(out.exit_status, 0) << command;
        zgit::repository_snapshot const s = scanned("r");
        EXPECT_TRUE(s.rebase_in_progress) << command;
        EXPECT_TRUE(s.rebase_stopped) << command;
        // HEAD is detached while the rebase runs, so both sides should say "(detached)" and not
        // main.
        EXPECT_EQ(snapshot_branch_lines(s), git_branch_lines(f, "r")) << command;
        EXPECT_EQ(describe(snapshot_lines(s)), describe(git_lines(f, "r"))) << command;
        // Puts main back where it was, so the second round starts from the same commits and the
        // next scan can show that both flags are cleared.
        f.git_ok("r", {"rebase", "--abort"});
        zgit::repository_snapshot const after = scanned("r");
        EXPECT_FALSE(after.rebase_in_progress);
        EXPECT_FALSE(after.rebase_stopped);
    }
}

// What the main work tree has in progress is not the linked one's.
TEST_F(scan_oracle_threads, a_linked_worktree_does_not_take_the_main_ones_operation) {
    // The linked work tree keeps its own state in r/.git/worktrees/wt and shares r/.git as the
    // common folder. State of an operation has to be read from the first and never looked up in
    // the second.
    history("r");
    f.write("r/c.txt", "third\n");
    commit("r", "third");
    f.git_ok("r", {"worktree", "add", "-q", f.path("wt"), "-b", "wt"});
    // With its own HEAD log gone, an empty head_log below shows that the main work tree's log is
    // not used in its place.
    std::filesystem::remove(f.path("r/.git/worktrees/wt/logs/HEAD"));
    test_support::command_output const stopped = test_support::run_command(
        {"env", "GIT_SEQUENCE_EDITOR=sed -i '1a break'", "git", "-C", f.path("r"), "rebase", "-q", "-i", "HEAD~2"});
    ASSERT_EQ(stopped.exit_status, 0);
    // Written by hand, so that the main work tree seems to have several operations in progress at
    // once.
    f.write("r/.git/sequencer/todo", "pick 1234 x\n");
    std::string const head = trim(f.git_ok("r", {"rev-parse", "HEAD"}));
    f.write("r/.git/MERGE_HEAD", head + "\n");
    f.write("r/.git/CHERRY_PICK_HEAD", head + "\n");
    // Shows first that these files are recognised where they belong; otherwise the empty results
    // for the linked work tree would prove nothing.
    zgit::repository_snapshot const main = scanned("r");
    EXPECT_TRUE(main.rebase_stopped);
    EXPECT_TRUE(main.sequencer_in_progress);
    EXPECT_FALSE(main.head_log.empty());
    zgit::repository_snapshot const linked = scanned("wt");
    EXPECT_FALSE(linked.rebase_in_progress);
    EXPECT_FALSE(linked.rebase_stopped);
    EXPECT_FALSE(linked.sequencer_in_progress);
    EXPECT_TRUE(linked.head_log.empty());
    EXPECT_EQ(snapshot_branch_lines(linked), git_branch_lines(f, "wt"));
    // Its own merge and pick, once they end, do not fall back to the main one's.
    f.write("r/.git/worktrees/wt/MERGE_HEAD", head + "\n");
    f.write("r/.git/worktrees/wt/CHERRY_PICK_HEAD", head + "\n");
    // The same record is rescanned, as scanned would open a new one that has no earlier state to
    // drop.
    scan(*record, zgit::rescan_git_dir);
    EXPECT_EQ(record->merge_heads.size(), 1u);
    EXPECT_NE(record->cherry_pick_head_id, zgit::oid());
    std::filesystem::remove(f.path("r/.git/worktrees/wt/MERGE_HEAD"));
    std::filesystem::remove(f.path("r/.git/worktrees/wt/CHERRY_PICK_HEAD"));
    // The main work tree's MERGE_HEAD and CHERRY_PICK_HEAD still exist, so falling back to them
    // would give an id here instead of none.
    scan(*record, zgit::rescan_git_dir);
    EXPECT_TRUE(record->merge_heads.empty());
    EXPECT_EQ(record->cherry_pick_head_id, zgit::oid());
}

TEST_F(scan_oracle_threads, worktrees_equal_git_worktree_list) {
    history("r");
    // wt-b is added before wt-a, so the order checked below cannot come from the order of
    // creation.
    f.git_ok("r", {"worktree", "add", "-q", f.path("wt-b"), "-b", "b"});
    f.git_ok("r", {"worktree", "add", "-q", "--detach", f.path("wt-a"), "HEAD~1"});
    f.git_ok("r", {"worktree", "lock", f.path("wt-a")});
    zgit::repository_snapshot const s = scanned("r");
    // "worktree PATH", "HEAD ID", "branch REF" or "detached", "locked".
    std::string ours;
    // Rebuilds git's porcelain text, with a blank line closing each entry, so that order and
    // content are compared in one go.
    for (auto const& w : s.worktrees) {
        ours += "worktree " + w.path + "\nHEAD " + zgit::oid_to_hex(w.head_id) + "\n";
        ours += w.head.symbolic ? "branch " + w.head.target + "\n" : std::string("detached\n");
        if (w.locked) ours += "locked\n";
        ours += "\n";
    }
    EXPECT_EQ(ours, f.git_ok("r", {"worktree", "list", "--porcelain"}));
    ASSERT_EQ(s.worktrees.size(), 3u);
    EXPECT_EQ(s.worktrees[1].name, "wt-a");
    EXPECT_EQ(s.worktrees[2].name, "wt-b");

    // The linked worktree opened as the repository: its own HEAD and HEAD
    // log, the rest from the common folder.
    f.write("wt-b/a.txt", "edited in the worktree\n");
    expect_like_git("wt-b");
    zgit::repository_snapshot const linked = record->snapshot();
    EXPECT_EQ(linked.common_dir, f.path("r/.git"));
    EXPECT_EQ(linked.head.target, "refs/heads/b");
    std::string const git_log = f.git_ok("wt-b", {"log", "-g", "--format=%H", "HEAD"});
    std::string ours_log;
    // git lists the log newest first and head_log holds the oldest first, so it is walked
    // backwards.
    for (auto it = linked.head_log.rbegin(); it != linked.head_log.rend(); ++it) ours_log += zgit::oid_to_hex(it->new_id) + "\n";
    EXPECT_EQ(ours_log, git_log);
    EXPECT_FALSE(linked.common_dir_folders->empty());
}

TEST_F(scan_oracle_threads, submodules_equal_git_submodule_status) {
    history("lib");
    history("r");
    // git refuses by default to clone a submodule from a local path, so each command that does so
    // has to allow it.
    f.git_ok("r", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", f.path("lib"), "libs/one"});
    f.git_ok("r", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", f.path("lib"), "libs/two"});
    f.git_ok("r", {"-c", "protocol.file.allow=always", "submodule", "add", "-q", f.path("lib"), "libs/three"});
    commit("r", "submodules");
    f.git_ok("", {"clone", "-q", f.path("r"), f.path("c")});
    // The plain clone checks out no submodules and libs/three is left that way. With libs/two
    // moved back one commit below, all three of git's marks occur: a space, a plus and a minus.
    f.git_ok("c", {"-c", "protocol.file.allow=always", "submodule", "update", "-q", "--init", "libs/one", "libs/two"});
    f.git_ok("c/libs/two", {"checkout", "-q", "HEAD~1"});
    zgit::repository_snapshot const s = scanned("c");
    // " ID path (...)", "+ID path (...)" at another commit, "-ID path" not initialised.
    std::string ours;
    std::string const theirs = f.git_ok("c", {"submodule", "status"});
    std::istringstream in(theirs);
    std::vector<std::string> expected, actual;
    // The mark, 40 hex digits and a space take 42 characters, so the path starts at 42. Cutting at
    // the next space drops the description in brackets; a minus line has none and is kept whole.
    for (std::string line; std::getline(in, line);) expected.push_back(line.substr(0, line.find(' ', 42)));
    for (auto const& m : s.submodules) {
        std::string const recorded = trim(f.git_ok("c", {"rev-parse", "HEAD:" + m.path}));
        // A zero head id means not initialised. Otherwise the checked out commit is compared with
        // the one recorded in HEAD's tree.
        char const mark = m.head_id == zgit::oid() ? '-' : zgit::oid_to_hex(m.head_id) == recorded ? ' ' : '+';
        actual.push_back(std::string(1, mark) + (m.head_id == zgit::oid() ? recorded : zgit::oid_to_hex(m.head_id)) + " " + m.path);
    }
    // Only git's lines are sorted, by path. The snapshot's are left as they come, so its own order
    // has to be by path as well: one, three, two.
    std::sort(expected.begin(), expected.end(), [](std::string const& a, std::string const& b) { return a.substr(42) < b.substr(42); });
    EXPECT_EQ(actual, expected);
    EXPECT_EQ(describe(snapshot_lines(s)), describe(git_lines(f, "c")));
}

TEST_F(scan_oracle_threads, a_shared_clone_with_a_relative_alternate) {
    history("origin");
    f.git_ok("", {"clone", "-q", "--shared", f.path("origin"), f.path("clone")});
    // git writes the absolute path; a relative line names the same store.
    f.write("clone/.git/objects/info/alternates", "../../../origin/.git/objects\n");
    f.write("clone/a.txt", "changed\n");
    // A shared clone copies no objects, so the HEAD tree that the staged changes are compared with
    // has to be read through the alternate.
    expect_like_git("clone");
    EXPECT_EQ(record->alternates, std::vector<std::string>{f.path("origin/.git")});
    EXPECT_NE(record->snapshot().head_id, zgit::oid());
}

TEST_F(scan_oracle_threads, sha256_repositories) {
    history("r", {"--object-format=sha256"});
    // One edit is staged and the other is not, so the longer ids are read from the index as well
    // as from HEAD's tree.
    f.write("r/a.txt", "edited\n");
    f.git_ok("r", {"add", "a.txt"});
    f.write("r/dir/b.txt", "edited too\n");
    expect_like_git("r");
    EXPECT_EQ(zgit::oid_to_hex(record->snapshot().head_id).size(), 64u);
}

TEST_F(scan_oracle_threads, staged_moves_equal_git_diff_cached) {
    init_repo(f, "r");
    for (int i = 0; i < 4; ++i) {
        std::string text;
        // The file number is in each line, so no two files share a line and the deleted f2 cannot
        // be paired with a renamed file.
        for (int line = 0; line < 50; ++line) text += "file " + std::to_string(i) + " line " + std::to_string(line) + "\n";
        f.write("r/f" + std::to_string(i) + ".txt", text);
    }
    commit("r", "files");
    f.mkdir("r/moved");
    f.git_ok("r", {"mv", "f0.txt", "moved/f0.txt"});
    f.git_ok("r", {"mv", "f1.txt", "f1-renamed.txt"});
    // The renamed file keeps its 50 lines and gains one, so it is still found as a rename although
    // its id has changed.
    f.append("r/f1-renamed.txt", "one more line\n");
    f.git_ok("r", {"add", "f1-renamed.txt"});
    f.git_ok("r", {"rm", "-q", "f2.txt"});
    zgit::repository_snapshot const s = scanned("r");
    std::set<std::string> ours, theirs;
    for (auto const& c : s.staged_changes) {
        // An empty old path means added and an empty new path means deleted. Two different paths
        // make a rename, and the same path twice a modification.
        if (!c.old_path.empty() && !c.new_path.empty() && c.old_path != c.new_path) ours.insert("R\t" + c.old_path + "\t" + c.new_path);
        else ours.insert(std::string(c.old_path.empty() ? "A" : c.new_path.empty() ? "D" : "M") + "\t" +
                         (c.new_path.empty() ? c.old_path : c.new_path));
    }
    std::istringstream in(f.git_ok("r", {"diff", "--cached", "-M", "--name-status"}));
    // git adds a similarity score to the R; cutting up to the first tab removes it, as the
    // snapshot gives no score.
    for (std::string line; std::getline(in, line);) theirs.insert(line[0] == 'R' ? "R" + line.substr(line.find('\t')) : line);
    EXPECT_EQ(ours, theirs);
    // Renames last.
    ASSERT_FALSE(s.staged_changes.empty());
    EXPECT_NE(s.staged_changes.back().old_path, s.staged_changes.back().new_path);
}

TEST_F(scan_oracle_threads, an_unreadable_index_or_head_commit_shows_no_changes) {
    history("r");
    f.write("r/new.txt", "x\n");
    // An index that is there but damaged: nothing is shown as fact.
    f.write("r/.git/index", "DIRC damaged");
    SP<zgit::error_log> log(new zgit::error_log(10));
    record = open_record(f, "r", &fs, log);
    scan(*record, zgit::first_scan_options);
    // If the damaged index were taken for an empty one, new.txt and the committed files would be
    // listed as untracked.
    EXPECT_TRUE(record->work_tree_changes.empty());
    EXPECT_TRUE(record->staged_changes.empty());
    EXPECT_FALSE(log->entries().empty());

    // HEAD naming a commit that is not in the store: no staged list.
    std::filesystem::remove(f.path("r/.git/index"));
    // Builds a good index again. It has to come before the branch is overwritten, while HEAD still
    // names a commit that can be read.
    f.git_ok("r", {"read-tree", "HEAD"});
    // The right length and all hex digits, so the ref itself parses and the failure comes from
    // looking up the commit.
    f.write("r/.git/refs/heads/main", std::string(40, 'e') + "\n");
    SP<zgit::error_log> head_log(new zgit::error_log(10));
    // A new record with its own log, so an entry found there can only come from this case.
    record = open_record(f, "r", &fs, head_log);
    scan(*record, zgit::first_scan_options);
    EXPECT_TRUE(record->staged_changes.empty());
    EXPECT_FALSE(head_log->entries().empty());

    // A new repository without an index: every file is untracked.
    init_repo(f, "fresh");
    f.write("fresh/a.txt", "a\n");
    // A missing index counts as empty, unlike the damaged one above.
    expect_like_git("fresh");
}

}  // namespace
}  // namespace zgit_test
