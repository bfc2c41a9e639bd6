/*
 * Exercises the life of a named socket: making a listener, connecting, accepting, closing and
 * clearing away stale files. The fixture points XDG_RUNTIME_DIR at a temporary folder, while
 * expected system messages come from Python. Descriptor counts taken before and after a failed
 * call show whether it left one open. Peers under another user are Python processes that give up
 * root. The rules for folders outside XDG_RUNTIME_DIR are checked in a child process, which
 * reports through its exit status.
 */
#include "core/named_socket.h"

#include <dirent.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/socket_frame.h"
#include "tests/core/child_processes.h"
#include "tests/core/python_peer.h"
#include "tests/support/oracle.h"

namespace {

using child_processes::temporary_folder;

// Takes the name of an errno constant, such as "ENOENT", and has Python look up its message, so
// the expected text does not come from the code under test.
std::string python_strerror(char const* error) {
    return test_support::run_python(std::string("import os, errno; print(os.strerror(errno.") + error + "), end='')");
}

// The descriptor that opendir itself takes is listed too. It adds one to every count, so two
// counts can still be compared.
int open_descriptors() {
    int count = 0;
    DIR* fds = opendir("/proc/self/fd");
    while (dirent* entry = readdir(fds))
        if (entry->d_name[0] != '.') ++count;
    closedir(fds);
    return count;
}

bool close_on_exec(int fd) { return fcntl(fd, F_GETFD) & FD_CLOEXEC; }

// Each test below keeps its sockets in a runtime folder of its own.
class named_socket : public testing::Test {
protected:
    named_socket() : runtime("XDG_RUNTIME_DIR", folder.path().c_str()) {}

    // The order of these two members matters: the constructor reads folder.path() to set the
    // variable, and on the way out runtime is destroyed before the folder it names.
    temporary_folder folder;
    scoped_environment_variable runtime;
};

TEST_F(named_socket, lives_in_the_runtime_folder) {
    EXPECT_EQ(named_socket_path("Corvane Text.abc"), folder.path() + "/Corvane Text.abc.socket");
}

TEST_F(named_socket, listener_and_client_meet_and_every_socket_is_close_on_exec) {
    EXPECT_FALSE(named_socket_exists("meet"));
    auto listener = create_named("meet");
    ASSERT_TRUE(listener.ok()) << listener.error();
    EXPECT_EQ(listener->path, named_socket_path("meet"));
    EXPECT_TRUE(named_socket_exists("meet"));
    struct stat info;
    ASSERT_EQ(stat(listener->path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    // On Linux connecting needs write permission on the socket file, so 0600 leaves that to the
    // owner (and root).
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_TRUE(close_on_exec(listener->socket.fd));

    // A connection to a listening Unix socket completes while it waits in the listener's queue, so
    // a single thread can connect first and accept afterwards.
    auto client = connect_to_named("meet");
    ASSERT_TRUE(client.ok()) << client.error();
    EXPECT_TRUE(close_on_exec(client->fd));
    auto served = accept(listener.value());
    ASSERT_TRUE(served.ok()) << served.error();
    EXPECT_TRUE(close_on_exec(served->fd));

    ASSERT_TRUE(write_frame(client.value(), "ping"));
    std::vector<char> buffer;
    received_frame frame = read_frame(served.value(), &buffer);
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(std::string(frame.stream.cur, frame.stream.end), "ping");

    listener->close();
    EXPECT_FALSE(named_socket_exists("meet"));
    EXPECT_NE(access(named_socket_path("meet").c_str(), F_OK), 0);
}

TEST_F(named_socket, moving_a_listener_keeps_the_file_until_the_last_owner_closes) {
    auto made = create_named("moved");
    ASSERT_TRUE(made.ok()) << made.error();
    named_socket_listener first = std::move(made).value();
    {
        // After this move only second may own the file. Assigning over first next would delete the
        // file if first still held it, and the end of this scope must delete it.
        named_socket_listener second(std::move(first));
        EXPECT_TRUE(named_socket_exists("moved"));
        first = named_socket_listener();  // the moved-from listener owns nothing
        EXPECT_TRUE(named_socket_exists("moved"));
    }
    EXPECT_FALSE(named_socket_exists("moved"));
}

TEST_F(named_socket, connecting_without_a_listener_fails_and_leaves_no_descriptor) {
    int const before = open_descriptors();
    auto absent = connect_to_named("nobody");
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(absent.error().message, python_strerror("ENOENT"));
    EXPECT_STREQ(absent.error().location.function, "connect_to_named");

    // A file left by a listener that died: Python binds and exits.
    std::string const stale = named_socket_path("stale");
    test_support::run_python("import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])", "", {stale});
    EXPECT_TRUE(named_socket_exists("stale"));
    // The path exists but no socket listens behind it, so the kernel answers ECONNREFUSED, where
    // the missing path above gave ENOENT.
    auto refused = connect_to_named("stale");
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().message, python_strerror("ECONNREFUSED"));
    EXPECT_EQ(open_descriptors(), before);

    // The stale file blocks a new listener until it is removed.
    auto blocked = create_named("stale");
    ASSERT_FALSE(blocked.ok());
    // Binding a Unix socket does not replace an existing path; it fails with EADDRINUSE even when
    // nobody uses the file.
    EXPECT_EQ(blocked.error().message, python_strerror("EADDRINUSE"));
    EXPECT_STREQ(blocked.error().location.function, "create_named");
    EXPECT_EQ(open_descriptors(), before);
    remove_named_socket("stale");
    EXPECT_FALSE(named_socket_exists("stale"));
    // The result is a temporary, so this listener is closed again at the end of the statement.
    EXPECT_TRUE(create_named("stale").ok());
}

TEST_F(named_socket, only_a_file_nobody_answers_is_removed_as_stale) {
    std::string const stale = named_socket_path("stale");
    test_support::run_python("import socket, sys; socket.socket(socket.AF_UNIX).bind(sys.argv[1])", "", {stale});
    auto live = create_named("live");
    ASSERT_TRUE(live.ok()) << live.error();
    ASSERT_EQ(mkdir(named_socket_path("folder").c_str(), 0700), 0);
    std::ofstream(named_socket_path("plain")) << "left by something else";
    struct case_ {
        char const* name;
        bool removed;
    };
    // "plain" counts as stale although it was never a socket, because nobody answers there. The
    // result tells whether something was removed, so it is false for "absent" just as for "live"
    // and "folder".
    for (case_ const& c : {case_{"stale", true}, {"live", false}, {"folder", false}, {"plain", true}, {"absent", false}}) {
        bool const existed = access(named_socket_path(c.name).c_str(), F_OK) == 0;
        EXPECT_EQ(remove_stale_named_socket(c.name), c.removed) << c.name;
        // "plain" existed and was removed, so it must be gone; "live" existed and was not, so it
        // must remain; "absent" has existed = false and must not appear.
        EXPECT_EQ(access(named_socket_path(c.name).c_str(), F_OK) == 0, existed && !c.removed) << c.name;
    }
    // The live listener still answers, and a new one takes the stale name.
    EXPECT_TRUE(connect_to_named("live").ok());
    EXPECT_TRUE(create_named("stale").ok());
}

// 107 bytes fit a socket address; one more is refused, never cut.
TEST_F(named_socket, a_path_too_long_for_an_address_is_refused_on_both_sides) {
    // The 1 is for the slash. With a folder path of 20 characters the name may have 107 - (20 + 1
    // + 7) = 79.
    unsigned long const room = 107 - (folder.path().size() + 1 + std::string(".socket").size());
    std::string const longest(room, 'n');
    ASSERT_EQ(named_socket_path(longest).size(), 107u);
    {
        // The inner scope ends this listener and with it the file, so the folder has to be empty
        // when its entries are counted below.
        auto listener = create_named(longest);
        ASSERT_TRUE(listener.ok()) << listener.error();
        EXPECT_TRUE(connect_to_named(longest).ok());
    }
    std::string const too_long = longest + "n";
    auto listener = create_named(too_long);
    ASSERT_FALSE(listener.ok());
    EXPECT_NE(listener.error().message.find("longer than 107 bytes"), std::string::npos) << listener.error();
    auto client = connect_to_named(too_long);
    ASSERT_FALSE(client.ok());
    EXPECT_NE(client.error().message.find("longer than 107 bytes"), std::string::npos) << client.error();
    // Nothing was made under the cut name either.
    DIR* entries = opendir(folder.path().c_str());
    int files = 0;
    while (dirent* entry = readdir(entries))
        if (entry->d_name[0] != '.') ++files;
    closedir(entries);
    EXPECT_EQ(files, 0);
}

// Python connects as the nobody user (65534), which needs root to arrange.
char const* const connect_as_nobody =
    "import os, socket, sys\n"
    "os.setgroups([])\n"
    "os.setgid(65534)\n"
    "os.setuid(65534)\n"
    "s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
    "s.settimeout(10)\n"
    "try:\n"
    "    s.connect(sys.argv[1])\n"
    "except PermissionError:\n"
    "    print('denied')\n"
    "    sys.exit(0)\n"
    "print('connected', flush=True)\n"
    "print('closed' if s.recv(1) == b'' else 'served')\n";

TEST_F(named_socket, another_user_is_kept_out) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    auto listener = create_named("private");
    ASSERT_TRUE(listener.ok()) << listener.error();
    int status;

    // The folder lets nobody in, and the 0600 socket file would not either.
    for (mode_t folder_mode : {0700, 0755}) {
        // With 0700 the lookup already fails at the folder; with 0755 it reaches the file, whose
        // 0600 stops the connect. Python raises PermissionError for both, hence the one expected
        // answer.
        ASSERT_EQ(chmod(folder.path().c_str(), folder_mode), 0);
        python_peer peer(connect_as_nobody, {listener->path});
        EXPECT_EQ(peer.finish(&status), "denied\n") << std::oct << folder_mode;
        EXPECT_EQ(status, 0);
    }

    // With the file opened up too, the connection itself is refused.
    ASSERT_EQ(chmod(listener->path.c_str(), 0666), 0);
    // The folder still has mode 0755 from the last round of the loop, so opening up the file is
    // enough to let this peer connect.
    python_peer peer(connect_as_nobody, {listener->path});
    // Waiting for this line makes sure a connection is queued before accept is called.
    ASSERT_EQ(peer.read_line(), "connected");
    // Cleared first so that an old value cannot pass for EACCES, and copied right after accept
    // because later calls may change it.
    errno = 0;
    auto refused = accept(listener.value());
    int const refusal = errno;
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refusal, EACCES) << "a refusal must not pass for a broken listener";
    EXPECT_EQ(refused.error().message, "Refused a connection from user 65534");
    EXPECT_STREQ(refused.error().location.function, "accept");
    // The peer reads end of file: its connection was closed without a byte being sent to it.
    EXPECT_EQ(peer.finish(&status), "closed\n");
    EXPECT_EQ(status, 0);
}

TEST_F(named_socket, a_listener_run_by_another_user_is_not_trusted) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    // User 65534 needs write permission here to bind its socket file. The message expected below
    // names the listener's user, so this folder mode does not stop the client earlier.
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    python_peer peer(
        "import os, socket, sys\n"
        "os.setgroups([])\n"
        "os.setgid(65534)\n"
        "os.setuid(65534)\n"
        "server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
        "server.bind(sys.argv[1])\n"
        "os.chmod(sys.argv[1], 0o666)\n"
        "server.listen(1)\n"
        "print('ready', flush=True)\n"
        "server.settimeout(10)\n"
        "s, _ = server.accept()\n"
        "print('closed' if s.recv(1) == b'' else 'spoke')\n",
        {named_socket_path("impostor")});
    // Printed after listen, so the connect below cannot come too early.
    ASSERT_EQ(peer.read_line(), "ready");
    // Counted once the peer is running, so descriptors held for the peer are in both counts.
    int const before = open_descriptors();
    auto client = connect_to_named("impostor");
    ASSERT_FALSE(client.ok());
    EXPECT_EQ(client.error().message, "Refused a listener run by user 65534");
    EXPECT_EQ(open_descriptors(), before);
    int status;
    EXPECT_EQ(peer.finish(&status), "closed\n");
    EXPECT_EQ(status, 0);
}

// The folder rules outside XDG_RUNTIME_DIR touch /run/user and /tmp, so they
// run in a child process with its own empty copies of both (a private mount
// namespace, which needs root).
int failures = 0;

// Used in place of gtest assertions, whose results would stay in the child process. A failure is
// printed and counted, and the run goes on; the count decides the exit status at the end.
void check(bool ok, std::string const& what) {
    if (ok) return;
    ++failures;
    std::fprintf(stderr, "failed: %s\n", what.c_str());
}

// lstat looks at a link itself, so a link to a folder does not pass for a folder. A missing path
// gives 0, which matches none of the modes checked below.
mode_t mode_of(std::string const& path) {
    struct stat info;
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// Runs in the child process and never returns. Its exit status is 0 when every check held, 1 when
// some failed and 2 when the private mounts could not be made.
void check_folder_rules() {
    // The order matters: a new mount namespace may still share mount events with the old one, so
    // everything is made private before the two tmpfs mounts, which would otherwise show up
    // outside.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0 ||
        mount("tmpfs", "/run/user", "tmpfs", 0, "mode=0755") != 0) {
        std::fprintf(stderr, "no private mounts: %s\n", std::strerror(errno));
        std::_Exit(2);
    }
    std::string const uid = std::to_string(getuid());
    std::string const private_folder = "/tmp/corvane-text-" + uid;
    std::string const in_tmp = private_folder + "/n.socket";
    std::string const in_run_user = "/run/user/" + uid + "/n.socket";

    // /run/user is a fresh, empty mount at this point, so there is no folder for this user in it
    // and the choice falls to /tmp.
    unsetenv("XDG_RUNTIME_DIR");
    check(named_socket_path("n") == in_tmp, "no runtime folder: the private folder under /tmp");
    setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
    check(named_socket_path("n") == in_tmp, "XDG_RUNTIME_DIR that does not exist is passed over");
    setenv("XDG_RUNTIME_DIR", "", 1);
    check(named_socket_path("n") == in_tmp, "an empty XDG_RUNTIME_DIR is passed over");
    unsetenv("XDG_RUNTIME_DIR");

    {
        auto listener = create_named("n");
        check(listener.ok(), "listening under /tmp");
        // Nothing here has made this folder, and /tmp started out empty, so create_named must have
        // made it with this mode.
        check((mode_of(private_folder) & 07777) == 0700 && S_ISDIR(mode_of(private_folder)), "private folder 0700");
        check((mode_of(in_tmp) & 0777) == 0600, "socket 0600");
        check(connect_to_named("n").ok(), "connecting under /tmp");
    }
    check(access(in_tmp.c_str(), F_OK) != 0, "the listener removed its file");

    // Folders another user made or opened up are refused by both sides.
    struct unsafe_case {
        char const* what;
        bool (*arrange)(std::string const& folder);
    };
    unsafe_case const cases[] = {
        {"owned by another user", [](std::string const& f) { return chown(f.c_str(), 65534, 65534) == 0; }},
        {"open to everybody", [](std::string const& f) { return chmod(f.c_str(), 0777) == 0; }},
        {"readable by the group", [](std::string const& f) { return chmod(f.c_str(), 0750) == 0; }},
        {"a link to a folder",
         [](std::string const& f) {
             // The folder moves aside and a link takes its name. Lookups through the link still
             // end in a folder with the right owner and mode, so it has to be the link itself that
             // is noticed.
             return rename(f.c_str(), "/tmp/elsewhere") == 0 && symlink("/tmp/elsewhere", f.c_str()) == 0;
         }},
    };
    for (unsafe_case const& c : cases) {
        // A listener made while the folder was sound, so a client has something to find.
        auto sound = create_named("n");
        // Each round starts without the private folder, because the round before deleted it, so
        // create_named makes a new one with the right owner and mode.
        check(sound.ok(), std::string("set-up for ") + c.what);
        if (!c.arrange(private_folder)) {
            check(false, std::string("arranging ") + c.what);
            continue;
        }
        auto client = connect_to_named("n");
        check(!client.ok() && client.error().message.find("Unsafe socket folder") == 0,
              std::string("client refuses a folder ") + c.what);
        auto listener = create_named("other");
        check(!listener.ok() && listener.error().message.find("Unsafe socket folder") == 0,
              std::string("listener refuses a folder ") + c.what);
        // Closed while the folder is still in place, so the listener can delete its own file
        // before the clean-up.
        sound->close();
        std::error_code ignored;
        // In the link case this removes just the link, since remove_all does not follow it; the
        // folder moved aside needs the call after this one.
        std::filesystem::remove_all(private_folder, ignored);
        std::filesystem::remove_all("/tmp/elsewhere", ignored);
    }

    // The places are added from the lowest rank up: /tmp was in use so far, this folder must now
    // win over it, and XDG_RUNTIME_DIR must then win over both.
    mkdir(("/run/user/" + uid).c_str(), 0700);
    check(named_socket_path("n") == in_run_user, "/run/user/<uid> comes before /tmp");
    mkdir("/tmp/runtime", 0700);
    setenv("XDG_RUNTIME_DIR", "/tmp/runtime", 1);
    check(named_socket_path("n") == "/tmp/runtime/n.socket", "XDG_RUNTIME_DIR comes first");
    std::_Exit(failures == 0 ? 0 : 1);
}

TEST(named_socket_folders, runtime_folders_in_order_and_a_private_folder_under_tmp) {
    // The trial run of unshare happens in a process of its own, so it tells whether namespaces
    // work without changing the mounts of this one.
    if (geteuid() != 0 || test_support::run_command({"unshare", "-m", "true"}).exit_status != 0)
        GTEST_SKIP() << "needs root and private mount namespaces";
    // In this style gtest starts the test program afresh for the child instead of going on from a
    // bare fork, so threads of the parent cannot leave it with locks held.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(check_folder_rules(), testing::ExitedWithCode(0), "");
}

}  // namespace
