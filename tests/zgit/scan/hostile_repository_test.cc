// Repositories made to lead the reader astray, as one table: a full scan of
// each must not crash, must not list or read anything outside the repository and
// the user's configuration, must not run anything, and must not show a path
// outside the work tree as a change.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "core/sha_digest.h"
#include "tests/support/measure_in_child.h"
#include "tests/zgit/config/include_shapes.h"
#include "tests/zgit/scan/scan_harness.h"

namespace zgit_test {
namespace {

// Replaces the path bytes `from` with `to` (same length) in the index and
// mends its checksum; the cache tree goes, as it no longer holds.
void patch_index_path(git_fixture const& f, std::string const& repo, std::string const& from, std::string const& to) {
    ASSERT_EQ(from.size(), to.size());
    std::string const path = f.path(repo + "/.git/index");
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    size_t const at = bytes.find(from + std::string(1, '\0'));
    ASSERT_NE(at, std::string::npos) << from;
    bytes.replace(at, from.size(), to);
    size_t const tree = bytes.find("TREE", at);
    if (tree != std::string::npos) {
        auto const* s = reinterpret_cast<unsigned char const*>(bytes.data() + tree + 4);
        bytes.erase(tree, 8 + (size_t(s[0]) << 24 | size_t(s[1]) << 16 | size_t(s[2]) << 8 | s[3]));
    }
    unsigned char digest[20];
    sha_of(sha_kind::sha1, bytes.data(), bytes.size() - 20, digest);
    bytes.replace(bytes.size() - 20, 20, reinterpret_cast<char const*>(digest), 20);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string trim(std::string s) {
    while (!s.empty() && s.back() == '\n') s.pop_back();
    return s;
}

// The repository "r" with one commit of a.txt and dir/b.txt.
void commit_two_files(git_fixture const& f) {
    init_repo(f, "r");
    f.write("r/a.txt", "a\n");
    f.write("r/dir/b.txt", "b\n");
    f.git_ok("r", {"add", "-A"});
    f.git_ok("r", {"commit", "-q", "-m", "first"});
}

struct hostile_case {
    char const* name;
    std::function<void(git_fixture const&)> make;
    std::vector<std::string> also_allowed;  // outside paths the scan may read by design
};

TEST(hostile_repository_threads, scans_stay_inside_and_run_nothing) {
    std::vector<hostile_case> const cases = {
        {"gitdir: /", [](git_fixture const& f) {
             std::filesystem::rename(f.path("r/.git"), f.path("r-git"));
             f.write("r/.git", "gitdir: /\n");
         }, {}},
        {"commondir /", [](git_fixture const& f) { f.write("r/.git/commondir", "/\n"); }, {}},
        {"alternates outside", [](git_fixture const& f) {
             f.write("r/.git/objects/info/alternates", "/home/objects\n../x/objects\n");
         }, {"/home/objects"}},
        {"submodules climbing out", [](git_fixture const& f) {
             f.write("r/.gitmodules",
                     "[submodule \"../../x\"]\n\tpath = sub\n\turl = ../x\n"
                     "[submodule \"ok\"]\n\tpath = ../outside\n\turl = ../y\n");
         }, {}},
        {"HEAD climbing out", [](git_fixture const& f) { f.write("r/.git/HEAD", "ref: refs/../../outside\n"); }, {}},
        {"index paths outside", [](git_fixture const& f) {
             f.write("r/zz/x", "x\n");
             f.write("r/etc/passwdx", "p\n");
             f.git_ok("r", {"add", "-A"});
             patch_index_path(f, "r", "zz/x", "../x");
             patch_index_path(f, "r", "etc/passwdx", "/etc/passwd");
         }, {}},
        {"a tree entry named ..", [](git_fixture const& f) {
             std::string const blob = trim(f.git_ok("r", {"hash-object", "-w", "--stdin"}, "x\n"));
             std::string raw(20, '\0');
             for (int i = 0; i < 20; ++i) raw[i] = static_cast<char>(std::stoi(blob.substr(2 * i, 2), nullptr, 16));
             std::string const tree = trim(f.git_ok("r", {"hash-object", "-w", "-t", "tree", "--literally", "--stdin"},
                                                    std::string("100644 ..") + '\0' + raw));
             std::string const commit = trim(f.git_ok("r", {"commit-tree", tree, "-m", "bad"}));
             f.write("r/.git/refs/heads/main", commit + "\n");
         }, {}},
        {"linked rule files", [](git_fixture const& f) {
             f.write("outside/ignore", "*\n");
             f.write("outside/modules", "[submodule \"s\"]\n\tpath = s\n");
             f.symlink(f.path("outside/ignore"), "r/.gitignore");
             f.symlink(f.path("outside/modules"), "r/.gitmodules");
         }, {}},
        {"an include outside", [](git_fixture const& f) {
             f.write("outside/config", "[core]\n\tignorecase = true\n");
             f.append("r/.git/config", "[include]\n\tpath = " + f.path("outside/config") + "\n");
         }, {}},
        {"a filter command", [](git_fixture const& f) {
             f.append("r/.git/config", "[filter \"x\"]\n\tclean = touch " + f.path("marker") + "\n\tsmudge = touch " +
                                           f.path("marker") + "\n\trequired = true\n");
             f.write("r/.gitattributes", "* filter=x\n");
             f.write("r/a.txt", "changed so that it is read\n");
         }, {}},
    };
    for (hostile_case const& c : cases) {
        git_fixture f;
        commit_two_files(f);
        c.make(f);

        recording_file_system fs;
        auto const location = zgit::resolve_repository(&fs, zgit::find_repository_root(&fs, f.path("r")));
        fs.forget();  // discovery's own probes are its own tests' business
        if (!location) continue;
        SP<zgit::error_log> log(new zgit::error_log(100));
        SP<zgit::repository_record> record(new zgit::repository_record(
            &fs, log, location->git_dir, location->work_tree, location->work_tree_from_config, zgit::config_file_list("git"), true));
        scan(*record, zgit::first_scan_options | zgit::rescan_worktrees);
        scan(*record, zgit::first_scan_options | zgit::rescan_reload_config);

        // The user's and the system's configuration and attribute files are
        // pinned inside the fixture folder.
        std::vector<std::string> allowed = {f.path("r"), git_fixture::home(), f.path("xdg"), f.path("system-gitconfig"),
                                            f.path("gitattributes")};
        allowed.insert(allowed.end(), c.also_allowed.begin(), c.also_allowed.end());
        for (std::string const& path : fs.touched_paths()) {
            bool inside = false;
            for (std::string const& root : allowed)
                inside |= path == root || path.starts_with(root + "/");
            EXPECT_TRUE(inside) << c.name << ": touched " << path;
        }
        EXPECT_FALSE(std::filesystem::exists(f.path("marker"))) << c.name;
        zgit::repository_snapshot const s = record->snapshot();
        for (auto const& e : s.work_tree_changes)
            EXPECT_TRUE(!e.path.starts_with("/") && !e.path.starts_with("../") && e.path.find("/../") == std::string::npos)
                << c.name << ": " << e.path;
        for (auto const& ch : s.staged_changes)
            for (std::string const* p : {&ch.old_path, &ch.new_path})
                EXPECT_TRUE(!p->starts_with("/") && p->find("..") == std::string::npos) << c.name << ": " << *p;
        for (auto const& m : s.submodules) EXPECT_EQ(m.path.find(".."), std::string::npos) << c.name;
    }
}

// Includes eight wide and nine deep run out of the load's budget, a file
// including itself nests too deep: either way the scan ends and the status
// is still computed, from what the budget let be read in the first case.
TEST(hostile_repository_threads, include_shapes_end_with_the_status_computed) {
    for (bool const deep_tree : {true, false}) {
        git_fixture f;
        commit_two_files(f);
        f.write("r/a.txt", "changed\n");
        std::string const git_dir = f.path("r/.git");
        f.append("r/.git/config", "[core]\n\tignorecase = true\n");
        if (deep_tree) {
            lay_out_include_tree(f, git_dir, 8, 9);
        } else {
            f.append("r/.git/config", includes("self.inc", 1));
            f.write("r/.git/self.inc", includes("self.inc", 20));
        }
        zgit::posix_file_system fs;
        SP<zgit::error_log> log(new zgit::error_log(100));
        SP<zgit::repository_record> record = open_record(f, "r", &fs, log);
        ASSERT_TRUE(record);
        scan(*record, zgit::first_scan_options);
        zgit::repository_snapshot const s = record->snapshot();
        ASSERT_EQ(s.work_tree_changes.size(), 1u) << deep_tree;
        EXPECT_EQ(s.work_tree_changes[0].path, "a.txt");
        // The repository's own values before its includes are kept only when
        // the budget, and not the depth, stopped the load.
        EXPECT_EQ(s.ignore_case, deep_tree);
        size_t budget_lines = 0;
        for (basic_error const& e : log->entries())
            budget_lines += e.message == "Config includes over budget in " + git_dir;
        // One line a load: the object format's and the scan's.
        EXPECT_EQ(budget_lines, deep_tree ? 2u : 0u);
    }
}

// `head` and then holes up to `size` bytes: nothing on the disk, all of it
// in memory for a reader that believes the size.
void write_sparse(std::string const& path, std::string const& head, off_t size) {
    int const fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    ASSERT_EQ(write(fd, head.data(), head.size()), ssize_t(head.size()));
    ASSERT_EQ(ftruncate(fd, size), 0);
    close(fd);
}

TEST(hostile_repository_threads, a_gigabyte_index_refs_or_config_is_refused_unread) {
    struct oversized_case {
        char const* name;
        std::function<void(git_fixture const&)> make;
        std::string logged;  // the refusal's log lines, GIT_DIR standing for the git folder; empty where silent
    };
    off_t const gigabyte = off_t(1) << 30;
    std::vector<oversized_case> const cases = {
        {"index", [&](git_fixture const& f) {
             write_sparse(f.path("r/.git/index"), std::string("DIRC\0\0\0\2\0\0\0\1", 12), gigabyte);
         }, "unable to open index: Unable to open index: File size limit exceeded"},
        // Read as a ref that is not there.
        {"a loose ref", [&](git_fixture const& f) { write_sparse(f.path("r/.git/refs/heads/big"), "", gigabyte); }, ""},
        {"HEAD", [&](git_fixture const& f) { write_sparse(f.path("r/.git/HEAD"), "ref: refs/heads/main\n", gigabyte); }, ""},
        {"packed-refs", [&](git_fixture const& f) {
             write_sparse(f.path("r/.git/packed-refs"), "# pack-refs with: peeled fully-peeled sorted \n", gigabyte);
         }, "packed-refs is not read: File size limit exceeded"},
        // Past the include budget, once for each of the record's two loads.
        {"an included config", [&](git_fixture const& f) {
             f.append("r/.git/config", "[include]\n\tpath = big\n");
             write_sparse(f.path("r/.git/big"), "[core]\n\tignorecase = true\n", gigabyte);
         }, "Config includes over budget in GIT_DIR; Config includes over budget in GIT_DIR"},
        {".gitmodules", [&](git_fixture const& f) {
             write_sparse(f.path("r/.gitmodules"), "[submodule \"s\"]\n", gigabyte);
         }, ".gitmodules is not read: File size limit exceeded"},
    };
    for (oversized_case const& c : cases) {
        SCOPED_TRACE(c.name);
        git_fixture f;
        init_repo(f, "r");
        f.write("r/a.txt", "a\n");
        f.git_ok("r", {"add", "-A"});
        f.git_ok("r", {"commit", "-q", "-m", "first"});
        c.make(f);
        test_support::measured_outcome const m = test_support::measure_in_child([&] {
            zgit::posix_file_system fs;
            SP<zgit::error_log> log(new zgit::error_log(100));
            SP<zgit::repository_record> record = open_record(f, "r", &fs, log);
            if (!record) return std::string("not found");
            scan(*record, zgit::first_scan_options);
            std::string messages = "scanned";
            for (basic_error const& e : log->entries()) messages += "; " + e.message;
            return messages;
        });
        std::string logged = c.logged;
        for (size_t at; (at = logged.find("GIT_DIR")) != std::string::npos;) logged.replace(at, 7, f.path("r/.git"));
        EXPECT_EQ(m.text, logged.empty() ? "scanned" : "scanned; " + logged);
        // Believed, each took a gigabyte or two.
        EXPECT_LT(m.peak_growth_kib, 128 << 10) << "KiB held at the peak";
    }
}

}  // namespace
}  // namespace zgit_test
