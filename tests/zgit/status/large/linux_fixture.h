#pragma once
// The linux-source tree committed as a repository, then changed all over:
// files touched, edited, deleted, added and staged, and a build folder
// ignored.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/zgit/status/status_harness.h"

namespace zgit_test {

constexpr char linux_tarball[] = "/usr/src/linux-source-6.1.tar.xz";

// Lays the tree out at "linux" below the fixture; fails the test when a step fails.
inline void make_changed_linux_repository(git_fixture const& f) {
    f.mkdir("linux");
    ASSERT_EQ(test_support::run_command({"tar", "-xJf", linux_tarball, "-C", f.path("linux"), "--strip-components=1"})
                  .exit_status,
              0);
    // Debian's top .gitignore ends in "/*", which ignores everything; the
    // kernel's own rules are wanted here.
    ASSERT_EQ(test_support::run_command({"sed", "-i", "/^\\/\\*$/d", f.path("linux/.gitignore")}).exit_status, 0);
    f.git_ok("", {"init", "-q", "-b", "main", f.path("linux")});
    f.git_ok("linux", {"add", "-A", "-f"});
    f.git_ok("linux", {"-c", "user.name=A", "-c", "user.email=a@example.com", "commit", "-q", "-m", "linux"});

    std::vector<std::string> files;
    for (std::string const& p : nul_fields(f.git_ok("linux", {"ls-files", "-z"})))
        if (!p.empty()) files.push_back(p);
    ASSERT_GT(files.size(), 70000u);
    // Spread over the tree: every n-th file for each kind of change.
    auto pick = [&](size_t count, size_t offset) {
        std::vector<std::string> picked;
        for (size_t i = 0; i < count; ++i) picked.push_back(files[(offset + i * (files.size() / count)) % files.size()]);
        return picked;
    };
    std::vector<std::string> touch = {"touch", "-d", "2026-04-04 04:04:04"};
    for (std::string const& p : pick(100, 1)) touch.push_back(f.path("linux/" + p));
    test_support::run_command(touch);
    std::vector<std::string> const edited = pick(10, 2);
    for (std::string const& p : edited) f.append("linux/" + p, "\n/* edited */\n");
    for (std::string const& p : pick(5, 3)) std::filesystem::remove(f.path("linux/" + p));
    for (int i = 0; i < 20; ++i) f.write("linux/" + pick(20, 4)[i] + ".new", "new\n");
    f.git_ok("linux", {"add", edited[0], edited[1]});
    f.git_ok("linux", {"rm", "-q", "--cached", pick(1, 5)[0]});
    f.write("linux/build/out/vmlinux.o", "o");
    f.write("linux/.git/info/exclude", "/build/\n");
}

}  // namespace zgit_test
