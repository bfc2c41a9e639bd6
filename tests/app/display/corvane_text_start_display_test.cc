// The editor program started on a private display: its banner, and starts
// that meet a damaged home or an instance that was killed.

#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "core/named_socket.h"
#include "tests/support/child_process.h"
#include "tests/support/display_rig.h"
#include "tests/support/temporary_folder.h"

namespace {

// Runs the real editor binary as a child process on a private display and judges each start by its
// output, exit status, end signal and the names it leaves behind. The fixture supplies the
// display, its environment and throwaway homes. Most tests wait for the "startup time: " line
// before they check the log or send a signal, since the banner is complete by then. A signalled
// editor leaves entries in /dev/shm, which is shared beyond the rig, so those tests end the
// process first and then clear the entries by its pid.
std::string const program = CORVANE_BINARY_DIR "/bin/corvane_text";
int const start_timeout_ms = 30000;

// A killed editor cannot remove the names of its plug-in runner channels
// and their semaphores.
std::vector<std::filesystem::path> channels_of(pid_t pid) {
    // The colon closes the pid and the match is anchored at the start of the name, so pid 12 finds
    // "12:corv_x" and "sem.12:corv_x" but neither "123:corv_x" nor "112:corv_x".
    std::string const channel = std::to_string(pid) + ":corv_";
    std::string const semaphore = "sem." + channel;
    std::vector<std::filesystem::path> found;
    for (auto const& entry : std::filesystem::directory_iterator("/dev/shm")) {
        std::string const name = entry.path().filename().string();
        if (name.rfind(channel, 0) == 0 || name.rfind(semaphore, 0) == 0) found.push_back(entry.path());
    }
    return found;
}

void remove_channels_of(pid_t pid) {
    // The paths are collected before the first removal, so /dev/shm is not changed while it is
    // being iterated.
    for (std::filesystem::path const& path : channels_of(pid)) std::filesystem::remove(path);
}

class corvane_text_start : public testing::Test {
protected:
    void SetUp() override {
        if (!rig.error().empty()) GTEST_SKIP() << rig.error();
    }

    // Appends to a copy of the rig's list, so a HOME given here stands after the rig's own entry
    // and the rig stays unchanged for the next start.
    test_support::environment_changes with(std::vector<std::string> const& more) const {
        test_support::environment_changes changes = rig.environment();
        changes.insert(changes.end(), more.begin(), more.end());
        return changes;
    }
    std::string runtime_folder() const {
        for (std::string const& change : rig.environment())
            if (change.rfind("XDG_RUNTIME_DIR=", 0) == 0) return change.substr(16);
        // With no such entry the result is empty, and sockets() would then throw, as
        // directory_iterator cannot open an empty path.
        return "";
    }
    // The socket files in the rig's runtime folder.
    std::vector<std::string> sockets() const {
        std::vector<std::string> found;
        std::string const folder = runtime_folder();
        for (auto const& entry : std::filesystem::directory_iterator(folder)) {
            std::string const name = entry.path().filename().string();
            // ".socket" has 7 characters; the size test comes first because size() - 7 would wrap
            // around for a shorter name and make substr throw.
            if (name.size() > 7 && name.substr(name.size() - 7) == ".socket") found.push_back(name);
        }
        // Directory order is unspecified, so comparing the whole list is only dependable while at
        // most one socket is expected.
        return found;
    }

    test_support::display_rig rig;
    test_support::temporary_folder homes;
};

TEST_F(corvane_text_start, logs_the_banner_and_the_start_up_time) {
    // With --multiinstance the editor keeps running in the process started here, so the output and
    // the pid used below are its own.
    test_support::child_process editor({program, "--debug", "--multiinstance"}, rig.environment());
    ASSERT_TRUE(editor.wait_for_output("startup time: ", start_timeout_ms)) << editor.out() << editor.err();
    std::string const out = editor.out();
    size_t const banner = out.find("startup, version: 4215 linux x64 channel: stable\n");
    ASSERT_NE(banner, std::string::npos) << out;
    EXPECT_LT(banner, out.find("executable: " + program + "\n")) << out;
    EXPECT_LT(out.find("executable: "), out.find("packages path: ")) << out;
    EXPECT_LT(out.find("packages path: "), out.find("state path: ")) << out;
    EXPECT_EQ(out.find("SAFE MODE"), std::string::npos) << out;
    pid_t const pid = editor.process_id();
    kill(pid, SIGKILL);
    editor.finish(start_timeout_ms);
    remove_channels_of(pid);
}

TEST_F(corvane_text_start, safe_mode_says_so_in_the_banner) {
    test_support::child_process editor({program, "--debug", "--multiinstance", "--safe-mode"}, rig.environment());
    ASSERT_TRUE(editor.wait_for_output("startup time: ", start_timeout_ms)) << editor.out() << editor.err();
    std::string const out = editor.out();
    size_t const notice = out.find("SAFE MODE - overriding packages, state and cache paths\n");
    ASSERT_NE(notice, std::string::npos) << out;
    EXPECT_LT(out.find("startup, version: "), notice) << out;
    EXPECT_LT(notice, out.find("executable: ")) << out;
    pid_t const pid = editor.process_id();
    kill(pid, SIGKILL);
    editor.finish(start_timeout_ms);
    remove_channels_of(pid);
}

TEST_F(corvane_text_start, without_a_home_the_loader_cannot_start) {
    test_support::child_process editor({program, "--debug", "--multiinstance"}, with({"HOME"}));
    pid_t const pid = editor.process_id();
    // The wait for the end has to come before the channel and socket checks, which would otherwise
    // look while the process could still be cleaning up.
    EXPECT_EQ(editor.finish(start_timeout_ms), 1) << editor.out() << editor.err();
    EXPECT_TRUE(channels_of(pid).empty()) << "the runner channels go with the failed start";
    EXPECT_NE(editor.out().find("Unable to init loader\n"), std::string::npos) << editor.out();
    EXPECT_EQ(sockets(), std::vector<std::string>{}) << "the socket goes with the failed start";
}

TEST_F(corvane_text_start, a_damaged_home_still_starts) {
    // Not even the parent of this home exists, while in the other one a plain file named .config
    // makes it impossible to create any folder beneath it.
    std::string const missing = homes.path() + "/missing/home";
    std::string const blocked = homes.path() + "/blocked";
    std::filesystem::create_directories(blocked);
    // Where the data folder would go, a file.
    std::ofstream(blocked + "/.config") << "not a folder";
    for (std::string const& home : {missing, blocked}) {
        test_support::child_process editor({program, "--debug", "--multiinstance"}, with({"HOME=" + home}));
        EXPECT_TRUE(editor.wait_for_output("startup time: ", start_timeout_ms)) << home << editor.out() << editor.err();
        pid_t const pid = editor.process_id();
        EXPECT_EQ(kill(pid, SIGTERM), 0);
        editor.finish(start_timeout_ms);
        remove_channels_of(pid);
        EXPECT_FALSE(editor.dumped_core()) << home;
        // The process has to die of SIGTERM itself; a crash during the start or an ordinary exit
        // would show a different end signal.
        EXPECT_EQ(editor.end_signal(), SIGTERM) << home << editor.err();
    }
}

TEST_F(corvane_text_start, a_start_after_a_killed_instance_becomes_the_instance) {
    std::string socket_name;
    {
        test_support::child_process killed({program, "--debug", "--multiinstance"}, rig.environment());
        ASSERT_TRUE(killed.wait_for_output("startup time: ", start_timeout_ms)) << killed.out();
        // Exactly one socket makes sockets()[0] unambiguous; its name is kept to show later that
        // the same file outlived the kill.
        ASSERT_EQ(sockets().size(), 1u);
        socket_name = sockets()[0];
        pid_t const pid = killed.process_id();
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        killed.finish(start_timeout_ms);
        remove_channels_of(pid);
    }
    ASSERT_EQ(sockets(), std::vector<std::string>{socket_name}) << "the killed instance left its socket";

    // Without --multiinstance this start tries the socket left behind, finds nobody listening,
    // starts a detached copy and ends with status 0.
    test_support::child_process second({program, "--debug", "notes.txt"}, rig.environment());
    EXPECT_EQ(second.finish(start_timeout_ms), 0) << second.out() << second.err();
    EXPECT_NE(second.out().find("Failed to connect to single instance unix domain socket: "), std::string::npos)
        << second.out();

    // The detached copy it started listens on the socket now.
    std::string const name = socket_name.substr(0, socket_name.size() - 7);
    // connect_to_named runs in the test's own process, which has to look in the rig's runtime
    // folder rather than its own.
    setenv("XDG_RUNTIME_DIR", runtime_folder().c_str(), 1);
    result<socket_handle, basic_error> connection = connect_to_named(name);
    // The second process can end before its detached copy listens, so the connection is retried
    // for up to 300 * 100 ms, about 30 seconds.
    for (int wait = 0; wait < 300 && !connection.ok(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        connection = connect_to_named(name);
    }
    ASSERT_TRUE(connection.ok()) << connection.error();
    ucred peer;
    socklen_t size = sizeof peer;
    // The copy is not a child of this test, so its pid is asked of the kernel: for a connected
    // Unix socket SO_PEERCRED names the process that was listening.
    ASSERT_EQ(getsockopt(connection.value().fd, SOL_SOCKET, SO_PEERCRED, &peer, &size), 0);
    EXPECT_NE(peer.pid, second.process_id());
    EXPECT_EQ(kill(peer.pid, SIGKILL), 0);
    // Only a parent can wait for a process, so signal 0, which delivers nothing, polls whether the
    // pid still exists, for about 2 seconds at most. The channels are removed after that.
    for (int wait = 0; wait < 100 && kill(peer.pid, 0) == 0; ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    remove_channels_of(peer.pid);
    unsetenv("XDG_RUNTIME_DIR");
}

}  // namespace
