/*
 * Starts real child processes and checks what they see: arguments, environment, descriptors,
 * working folder, session, process group and signal mask. Most children report through a pipe or
 * captured output, and those without usable streams write a file. Expected values come from
 * independent sources such as the shell, Python, /proc and this process's own state. The rest
 * covers failed starts, which must leave no child behind, and the pipe and file handle types whose
 * ownership the spawning code relies on.
 */
#include "core/spawn_process.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/run_process.h"
#include "tests/core/child_processes.h"
#include "tests/support/oracle.h"

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {

using child_processes::children;

// The shell is the oracle: printing a quoted argument must give back the text.
TEST(quote_process_argument, the_shell_reads_back_the_original_text) {
    std::string const texts[] = {
        "", "plain", "it's!", "two words", "'", "!!", "''", "$HOME", "`id`", "$(id)", "a\\b", "\"q\"",
        "line\nbreak", "*", "~", "; rm -rf x", "tab\there", "\xc3\xa9t\xc3\xa9", "!'!'",
    };
    for (std::string const& text : texts) {
        // printf %s adds no newline, so the output can be compared byte for byte. Unquoted, "two
        // words" would arrive as two arguments and print as "twowords".
        std::string const command = "printf %s " + quote_process_argument(text);
        auto run = run_shell(command.c_str(), "", {}, nullptr, 0);
        ASSERT_TRUE(run.ok()) << run.error();
        EXPECT_EQ(run->output, text) << command;
        EXPECT_EQ(run->exit_status, 0) << command;
    }
}

TEST(quote_process_argument, writes_quotes_and_exclamation_marks_as_four_characters) {
    // A quote or exclamation mark closes the quoted run, appears after a backslash, and opens a
    // new run. Here 'it' is followed by \' , then 's' by \! , and the empty '' at the end is the
    // last reopened run being closed.
    EXPECT_EQ(quote_process_argument("it's!"), "'it'\\''s'\\!''");
    EXPECT_EQ(quote_process_argument(""), "''");
}

// Python's own reading of errno values is the expected message.
std::string python_strerror(int error) {
    return test_support::run_python("import os, sys; sys.stdout.write(os.strerror(int(sys.argv[1])))", "",
                                    {std::to_string(error)});
}

TEST(spawn_process, a_program_that_cannot_run_gives_the_system_text_and_leaves_no_child) {
    struct failing_case {
        char const* file;
        unsigned int flags;
        int error;
    };
    // /etc/passwd exists but has no execute permission, and /tmp is a folder; exec answers EACCES
    // for both. A plain name without the search flag is taken as a path relative to the current
    // folder.
    failing_case const cases[] = {
        {"/nonexistent/program", 0, ENOENT},
        {"no-such-program-anywhere", spawn_search_path, ENOENT},
        {"sh", 0, ENOENT},  // not searched without the flag
        {"/etc/passwd", 0, EACCES},
        {"/tmp", 0, EACCES},
    };
    for (failing_case const& c : cases) {
        // The argument array must end with a null pointer, as exec requires.
        char const* argv[] = {c.file, nullptr};
        auto child = spawn_process(c.file, argv, {}, nullptr, nullptr, nullptr, nullptr, c.flags);
        ASSERT_FALSE(child.ok()) << c.file;
        EXPECT_EQ(child.error().message, python_strerror(c.error)) << c.file;
        EXPECT_STREQ(child.error().location.function, "spawn_process");
        // The caller gets an error and no handle to wait on, so a failed start has to clean up its
        // own child.
        EXPECT_TRUE(children().empty()) << c.file;
    }
}

TEST(spawn_process, a_missing_working_folder_is_an_error_and_nothing_runs) {
    child_processes::temporary_folder folder;
    std::string const marker = folder.path() + "/ran";
    // The marker's path goes through a shell, hence the quoting.
    std::string const command = "echo ran > " + quote_process_argument(marker);
    std::string const missing = folder.path() + "/missing";
    auto child = spawn_shell(command.c_str(), {}, nullptr, nullptr, nullptr, missing.c_str(), 0);
    ASSERT_FALSE(child.ok());
    // The message must name the folder as well as carry the system's text, since ENOENT alone
    // would read like a missing program.
    EXPECT_NE(child.error().message.find(missing), std::string::npos) << child.error();
    EXPECT_NE(child.error().message.find(python_strerror(ENOENT)), std::string::npos) << child.error();
    EXPECT_TRUE(children().empty());
    // The command's only effect would be this file, so its absence shows that the shell did not
    // run in some other folder instead.
    EXPECT_NE(access(marker.c_str(), F_OK), 0);
}

TEST(spawn_process, runs_in_the_working_folder) {
    child_processes::temporary_folder folder;
    // -P prints the physical path with links resolved, rather than an inherited PWD, so the output
    // tells where the child really is.
    char const* argv[] = {"pwd", "-P", nullptr};
    auto run = run_process("pwd", argv, "", {}, folder.path().c_str(), spawn_search_path);
    ASSERT_TRUE(run.ok()) << run.error();
    EXPECT_EQ(run->output, folder.path() + "\n");
}

// Expects each entry to end with a NUL, as env -0 writes them. The loop stops once start reaches
// the end, so "a\0b\0" gives a and b without an empty third entry.
std::vector<std::string> split_nul(std::string const& text) {
    std::vector<std::string> entries;
    std::string::size_type start = 0;
    while (start < text.size()) {
        std::string::size_type const end = text.find('\0', start);
        entries.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return entries;
}

// The child's environment as `env -0` prints it, in its order.
std::vector<std::string> child_environment(process_environment&& env, unsigned int flags) {
    // An absolute path keeps the start independent of PATH, which some callers clear or replace.
    char const* argv[] = {"/usr/bin/env", "-0", nullptr};
    auto run = run_process(argv[0], argv, "", std::move(env), nullptr, flags);
    EXPECT_TRUE(run.ok()) << run.error();
    return run.ok() ? split_nul(run->output) : std::vector<std::string>();
}

// Keeps the order of environ, since callers compare whole lists. Entries without '=' are left out.
std::vector<std::string> own_environment_without(std::set<std::string> const& names) {
    std::vector<std::string> entries;
    for (char** e = environ; *e; ++e) {
        std::string const entry = *e;
        std::string::size_type const equals = entry.find('=');
        if (equals == std::string::npos || names.count(entry.substr(0, equals))) continue;
        entries.push_back(entry);
    }
    return entries;
}

TEST(spawn_process, environment_inherited_replaced_or_extended) {
    // An empty map without the clear flag means plain inheritance, in the same order.
    EXPECT_EQ(child_environment({}, 0), own_environment_without({}));
    EXPECT_EQ(child_environment({}, spawn_clear_environment), std::vector<std::string>());

    process_environment only;
    only.insert({"ONLY", "this one"});
    EXPECT_EQ(child_environment(std::move(only), spawn_clear_environment), std::vector<std::string>{"ONLY=this one"});

    // The given variables come after every inherited one, replacing any of the same name.
    ASSERT_NE(getenv("PATH"), nullptr);
    process_environment extra;
    extra.insert({"PATH", "/replaced"});
    // The value holds an '=' itself: only the first one separates the name from the value.
    extra.insert({"CORVANE_ADDED", "a=b c"});
    std::vector<std::string> const seen = child_environment(std::move(extra), 0);
    std::vector<std::string> const inherited = own_environment_without({"PATH"});
    // Two more than the inherited entries without PATH: the replaced PATH and the added variable.
    // A PATH left in twice would make it three.
    ASSERT_EQ(seen.size(), inherited.size() + 2);
    EXPECT_EQ(std::vector<std::string>(seen.begin(), seen.begin() + long(inherited.size())), inherited);
    // Compared as a set, so the order of the two given variables between themselves is left open.
    std::set<std::string> const tail(seen.end() - 2, seen.end());
    EXPECT_EQ(tail, (std::set<std::string>{"PATH=/replaced", "CORVANE_ADDED=a=b c"}));
}

// Lists, from inside the child, every descriptor that is open there.
char const* const list_open_descriptors =
    "import os, resource\n"
    "limit = min(resource.getrlimit(resource.RLIMIT_NOFILE)[0], 1 << 16)\n"
    "found = []\n"
    "for fd in range(limit):\n"
    "    try:\n"
    "        os.fstat(fd)\n"
    "        found.append(fd)\n"
    "    except OSError:\n"
    "        pass\n"
    "print(' '.join(map(str, found)))\n";

// The flags are added to the path search, which is needed to find python3 by its bare name.
std::string descriptors_in_child(unsigned int flags) {
    char const* argv[] = {"python3", "-c", list_open_descriptors, nullptr};
    auto run = run_process("python3", argv, "", {}, nullptr, spawn_search_path | flags);
    EXPECT_TRUE(run.ok()) << run.error();
    return run.ok() ? run->output : std::string();
}

// Descriptors of this process that an exec would keep, joined by spaces.
std::string own_inheritable_descriptors() {
    std::ostringstream list;
    // The child's standard streams are open in any case, so they are listed without looking at
    // this process's own.
    list << "0 1 2";
    // Uses the same cap of 65536 as the script in the child, so both sides scan a like range even
    // when the limit is huge.
    int const limit = int(std::min<rlim_t>(sysconf(_SC_OPEN_MAX), 1 << 16));
    for (int fd = 3; fd < limit; ++fd) {
        int const flags = fcntl(fd, F_GETFD);
        // fcntl gives -1 for a number that is not open. Without that check, all its bits being set
        // would read as close-on-exec only by accident.
        if (flags != -1 && !(flags & FD_CLOEXEC)) list << ' ' << fd;
    }
    list << '\n';
    return list.str();
}

TEST(spawn_process, the_child_sees_only_its_standard_streams) {
    // Leaked descriptors, as a library that forgets close-on-exec leaves them.
    int const low = open("/dev/null", O_RDONLY);
    ASSERT_GE(low, 0);
    // dup2 never copies the close-on-exec flag, so an exec would keep 1000. A number that high
    // also catches a child that closes just the first few descriptors.
    ASSERT_EQ(dup2(low, 1000), 1000);
    EXPECT_EQ(descriptors_in_child(0), "0 1 2\n");
    // Asked to keep them, the child gets exactly what an exec keeps; our
    // pipes are close-on-exec and never among them.
    EXPECT_EQ(descriptors_in_child(spawn_keep_descriptors), own_inheritable_descriptors());
    close(1000);
    close(low);
}

TEST(spawn_process, a_detached_child_has_its_own_session_and_null_streams) {
    child_processes::temporary_folder folder;
    // A detached child's streams lead nowhere, so it has to report through a file.
    std::string const report = folder.path() + "/report";
    char const* script =
        "import os, sys\n"
        "links = [os.readlink('/proc/self/fd/%d' % fd) for fd in range(3)]\n"
        "open(sys.argv[1], 'w').write(' '.join(links) + ' ' + str(os.getsid(0) == os.getpid()))\n";
    char const* argv[] = {"python3", "-c", script, report.c_str(), nullptr};
    auto in = pipe_files::create(0);
    auto out = pipe_files::create(0);
    ASSERT_TRUE(in.ok() && out.ok());
    // Pipes are passed along with the detached flag, and the report must still name /dev/null
    // three times: the flag wins over the pipes.
    auto child = spawn_process("python3", argv, {}, &in.value(), &out.value(), &out.value(), nullptr,
                               spawn_search_path | spawn_detached);
    ASSERT_TRUE(child.ok()) << child.error();
    int status = -1;
    ASSERT_TRUE(child->wait(&status));
    EXPECT_EQ(status, 0);
    // The final True means that the session id equals the child's process id, so it leads a
    // session of its own.
    EXPECT_EQ(child_processes::read_file(report), "/dev/null /dev/null /dev/null True");
}

TEST(spawn_process, a_process_group_child_leads_its_own_group_in_this_session) {
    // The pass without the flag is the control: there the child stays in its parent's group and
    // reports False. The session must be the parent's in both passes.
    for (unsigned flags : {0u, unsigned(spawn_process_group)}) {
        child_processes::temporary_folder folder;
        std::string const report = folder.path() + "/report";
        char const* script =
            "import os, sys\n"
            "leader = os.getpgid(0) == os.getpid()\n"
            "same_session = os.getsid(0) == os.getsid(os.getppid())\n"
            "open(sys.argv[1], 'w').write('%s %s' % (leader, same_session))\n";
        char const* argv[] = {"python3", "-c", script, report.c_str(), nullptr};
        auto child = spawn_process("python3", argv, {}, nullptr, nullptr, nullptr, nullptr, spawn_search_path | flags);
        ASSERT_TRUE(child.ok()) << child.error();
        int status = -1;
        ASSERT_TRUE(child->wait(&status));
        EXPECT_EQ(status, 0);
        EXPECT_EQ(child_processes::read_file(report), flags ? "True True" : "False True") << flags;
    }
}

TEST(spawn_process, pipes_become_the_standard_streams_and_the_childs_ends_are_closed) {
    auto in = pipe_files::create(0);
    auto out = pipe_files::create(0);
    ASSERT_TRUE(in.ok() && out.ok());
    // Standard output and error share one pipe.
    auto child = spawn_shell("read line; echo \"got $line\"; echo problem >&2", {}, &in.value(), &out.value(),
                             &out.value(), nullptr, 0);
    ASSERT_TRUE(child.ok()) << child.error();
    // Spawning empties the caller's handles for the ends it gave to the child. Were the write end
    // still open here, the read loop below would never see end of file.
    EXPECT_FALSE(in->read_end);
    EXPECT_FALSE(out->write_end);
    // The newline matters: it is what lets the shell's read line finish.
    ASSERT_EQ(write(in->write_end.fd, "hello\n", 6), 6);
    in->write_end.close();
    std::string seen;
    char buffer[256];
    ssize_t n;
    while ((n = read(out->read_end.fd, buffer, sizeof buffer)) > 0) seen.append(buffer, size_t(n));
    // End of file came, so no copy of the write end stayed open in this process.
    EXPECT_EQ(seen, "got hello\nproblem\n");
    int status = -1;
    EXPECT_TRUE(child->wait(&status));
    EXPECT_EQ(status, 0);
}

// The "SigBlk:" line of a status file in /proc.
std::string blocked_line(std::string const& status) {
    std::string::size_type const start = status.find("SigBlk:");
    if (start == std::string::npos) return std::string();
    // The result includes the newline. If none follows, npos + 1 wraps to 0, the count becomes
    // huge, and substr simply takes the rest of the text.
    return status.substr(start, status.find('\n', start) + 1 - start);
}

TEST(spawn_process, the_child_starts_with_this_threads_signal_mask_which_stays) {
    sigset_t chosen, before;
    sigemptyset(&chosen);
    sigaddset(&chosen, SIGUSR1);
    sigaddset(&chosen, SIGWINCH);
    ASSERT_EQ(pthread_sigmask(SIG_BLOCK, &chosen, &before), 0);
    // The mask belongs to the thread, so thread-self is read; /proc/self would describe the main
    // thread, which need not be this one.
    std::string const own = blocked_line(child_processes::read_file("/proc/thread-self/status"));
    ASSERT_FALSE(own.empty());
    auto out = pipe_files::create(0);
    ASSERT_TRUE(out.ok());
    char const* argv[] = {"/bin/cat", "/proc/self/status", nullptr};
    auto child = spawn_process(argv[0], argv, {}, nullptr, &out.value(), nullptr, nullptr, 0);
    // Read before the old mask is restored, so it shows whether spawning left this thread's mask
    // alone.
    std::string const after = blocked_line(child_processes::read_file("/proc/thread-self/status"));
    // Restored ahead of the assertions: a failed ASSERT returns at once and would leave the two
    // signals blocked for later tests.
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    ASSERT_TRUE(child.ok()) << child.error();
    std::string seen;
    char buffer[4096];
    ssize_t n;
    while ((n = read(out->read_end.fd, buffer, sizeof buffer)) > 0) seen.append(buffer, size_t(n));
    int status = -1;
    EXPECT_TRUE(child->wait(&status));
    // cat does not change its mask, so its status file shows the one it was started with.
    EXPECT_EQ(blocked_line(seen), own);
    EXPECT_EQ(after, own);
}

TEST(pipe_files, both_ends_are_close_on_exec_and_nonblocking_as_asked) {
    for (unsigned int flags = 0; flags < 4; ++flags) {
        auto pipe = pipe_files::create(flags);
        ASSERT_TRUE(pipe.ok());
        EXPECT_TRUE(fcntl(pipe->read_end.fd, F_GETFD) & FD_CLOEXEC);
        EXPECT_TRUE(fcntl(pipe->write_end.fd, F_GETFD) & FD_CLOEXEC);
        // The two masks use unrelated bit values, so both sides are reduced to bool before they
        // are compared.
        EXPECT_EQ(bool(fcntl(pipe->read_end.fd, F_GETFL) & O_NONBLOCK), bool(flags & pipe_nonblocking_read));
        EXPECT_EQ(bool(fcntl(pipe->write_end.fd, F_GETFL) & O_NONBLOCK), bool(flags & pipe_nonblocking_write));
    }
}

TEST(pipe_files, a_refused_pipe_is_an_error) {
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // Fill the descriptor table up to a tiny limit.
    rlimit tight = saved;
    // Lowers only the soft limit. The hard limit stays, which is what allows the saved value to be
    // put back without privileges.
    tight.rlim_cur = 64;
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    std::vector<int> taken;
    // Opens files until the table is full; the first failing open ends the loop and is not stored.
    for (int fd; (fd = open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;) taken.push_back(fd);
    auto pipe = pipe_files::create(0);
    // Descriptors and limit are given back before any assertion can return, or every later test
    // would run without free descriptors.
    for (int fd : taken) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_FALSE(pipe.ok());
    EXPECT_EQ(pipe.error().message, "Unable to call pipe");
    EXPECT_STREQ(pipe.error().location.function, "create");
}

TEST(owning_file_handle, closes_on_destruction_and_move_assignment) {
    int const first = open("/dev/null", O_RDONLY | O_CLOEXEC);
    int const second = open("/dev/null", O_RDONLY | O_CLOEXEC);
    {
        owning_file_handle a(first);
        owning_file_handle b(second);
        // Move assignment closes the file a held, takes over second and leaves b empty, so b's
        // destructor has nothing to close.
        a = std::move(b);
        // F_GETFD fails on a closed number, which makes it a probe. No file may be opened between
        // the close and the probe, because the system hands out the lowest free number again.
        EXPECT_EQ(fcntl(first, F_GETFD), -1);
        EXPECT_EQ(a.fd, second);
        EXPECT_FALSE(b);
        owning_file_handle c(std::move(a));
        EXPECT_FALSE(a);
        EXPECT_EQ(c.fd, second);
    }
    // Both moves emptied their source, so c alone closed the file at the end of the block.
    EXPECT_EQ(fcntl(second, F_GETFD), -1);
    // Opened after the probes above, since it may well receive one of the numbers just freed.
    int const third = open("/dev/null", O_RDONLY | O_CLOEXEC);
    owning_file_handle kept(third);
    // release gives up ownership without closing, so the descriptor stays open and the test has to
    // close it by hand.
    EXPECT_EQ(kept.release(), third);
    EXPECT_FALSE(kept);
    EXPECT_NE(fcntl(third, F_GETFD), -1);
    close(third);
}

}  // namespace
