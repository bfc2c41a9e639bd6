// The client side of the hand-over, against an instance played by a Python
// script that decodes the record on its own and answers a chosen status.

#include "app/startup/single_instance_client.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "core/file_operations.h"
#include "core/pipe_files.h"
#include "platform/single_instance/server.h"
#include "tests/app/startup/python_instance.h"
#include "tests/core/python_peer.h"
#include "tests/support/log_lines.h"
#include "tests/support/oracle.h"
#include "tests/support/temporary_folder.h"

namespace {

// The part after the dot has 32 hex digits, the shape of the md5 that single_instance_name()
// appends. The tests fix it here so that peer and client meet at one socket path without any data
// folder.
std::string const name = "Corvane Text.0123456789abcdef0123456789abcdef";

// A socket file like the one a killed instance leaves: bound, then closed.
bool leave_stale_socket() {
    // The socket is never listened on. bind() makes the file and closing the descriptor does not
    // unlink it, so the path stays while a later connect is refused.
    socket_handle left(socket(AF_UNIX, SOCK_STREAM, 0));
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    std::strcpy(address.sun_path, named_socket_path(name).c_str());
    return bind(left.fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
}

// Each test runs with its own runtime folder and a controlled display and token environment, so no
// real instance on the machine is reached.
class single_instance_client : public testing::Test {
protected:
    single_instance_client() : runtime("XDG_RUNTIME_DIR", folder.path().c_str()) {}

    // Parses and settles as a program start would. A number means the start is over and is its
    // exit status; nullopt means this process goes on as the application. copy_program is read at
    // the call, so make_copy_program() has to come first.
    std::optional<int> settle(std::vector<char const*> argv, command_line_args* args) {
        parse_command_line(static_cast<int>(argv.size()), argv.data(), args);
        return settle_single_instance({static_cast<int>(argv.size()), argv.data(), name, copy_program}, args);
    }

    // A stand-in for the program that a start with no instance copies
    // itself into: it writes the arguments it was given, one a line.
    void make_copy_program() {
        copy_program = folder.path() + "/copy.sh";
        // The unnamed stream is closed at the end of the statement, so the script is complete
        // before anything can run it. The quoted "$@" keeps an argument with spaces on one line.
        std::ofstream(copy_program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << copy_arguments_file() << "'\n";
        chmod(copy_program.c_str(), 0755);
    }
    std::string copy_arguments_file() const { return folder.path() + "/copy-arguments"; }
    // What the copy was started with, once it wrote it.
    std::string copy_arguments() {
        // The copy is detached and cannot be waited for, so its file is polled 500 times at 10 ms,
        // about 5 seconds. The shell creates the file before printf fills it, which is why an
        // empty one counts as not written yet.
        for (int wait = 0; wait < 500; ++wait) {
            std::ifstream in(copy_arguments_file());
            std::stringstream text;
            text << in.rdbuf();
            if (!text.str().empty()) return text.str();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // No expected argument list equals this text, so a copy that did not start shows up
        // plainly in the failed comparison.
        return "(never started)";
    }

    // Declared before the variables: its path must exist when runtime is set, and it is destroyed
    // after them.
    test_support::temporary_folder folder;
    scoped_environment_variable runtime;
    // Cleared so that a token from the desktop running the tests cannot turn up where the tests
    // expect an empty one.
    scoped_environment_variable token{"XDG_ACTIVATION_TOKEN", nullptr};
    // A detached copy is started only for a start that could show a window.
    scoped_environment_variable display{"DISPLAY", ":99"};
    // Cleared so that DISPLAY alone decides whether a window could be shown.
    scoped_environment_variable wayland{"WAYLAND_DISPLAY", nullptr};
    // Nothing exists at this path, so a start that spawns a copy fails to do so unless the test
    // puts a script in its place.
    std::string copy_program = "/nonexistent/corvane_text";
};

TEST(single_instance_name, is_the_product_and_the_data_folders_md5) {
    for (char const* data_path : {"/home/u/.config/corvane-text", "/root/.config/Corvane Text (Safe Mode)", ""}) {
        // Python's hashlib works out the digest from the path's bytes on standard input, so the
        // expected name does not depend on the code being tested.
        std::string const md5 =
            test_support::run_python("import hashlib, sys; print(hashlib.md5(sys.stdin.buffer.read()).hexdigest(), end='')",
                                     data_path);
        EXPECT_EQ(single_instance_name(data_path), "Corvane Text." + md5);
    }
}

TEST(detached_child_arguments, start_a_separate_instance) {
    command_line_args args;
    args.argv0 = "/opt/corvane/corvane_text";
    args.files = {"/a"};
    // The file is left out: the child only becomes the instance, and the start that spawned it
    // sends the files over the socket.
    EXPECT_EQ(detached_child_arguments(args), (std::vector<std::string>{"/opt/corvane/corvane_text", "--multiinstance"}));
    // Of these three only the first two are passed on. Waiting is the business of the parent, so
    // wait adds no argument.
    args.safe_mode = args.background = args.wait = true;
    EXPECT_EQ(detached_child_arguments(args),
              (std::vector<std::string>{"/opt/corvane/corvane_text", "--multiinstance", "--safe-mode", "-b"}));
}

TEST_F(single_instance_client, a_second_start_hands_over_and_ends_with_the_answer) {
    // Status 7 can only come from the instance, as the client's own outcomes in these tests are 0
    // and 1.
    python_peer instance(instance_script, {named_socket_path(name), "7", "-"});
    // The script prints this after listen(), so reading it first keeps the client from connecting
    // too early.
    ASSERT_EQ(instance.read_line(), "ready");
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "/tmp/g.txt:3", "--launch-or-new-window"}, &args), std::optional<int>(7));
    EXPECT_EQ(instance.read_line(), "files ['/tmp/g.txt:3']");
    EXPECT_EQ(instance.read_line(), "new_window 1 read_stdin 0 write_stdout 0 token ''");
    EXPECT_EQ(instance.read_line(), "stdin 0 0 b''");
    int status;
    instance.finish(&status);
    // This is the script's own exit status, 0 when it ran to its end, and not the 7 it answered.
    EXPECT_EQ(status, 0);
}

TEST_F(single_instance_client, the_activation_token_goes_over_once) {
    python_peer instance(instance_script, {named_socket_path(name), "0", "-"});
    ASSERT_EQ(instance.read_line(), "ready");
    scoped_environment_variable launched("XDG_ACTIVATION_TOKEN", "launcher-token-1");
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "a.txt"}, &args), std::optional<int>(0));
    // Skips the files line, which comes before the one with the token.
    instance.read_line();
    EXPECT_EQ(instance.read_line(), "new_window 0 read_stdin 0 write_stdout 0 token 'launcher-token-1'");
    EXPECT_EQ(getenv("XDG_ACTIVATION_TOKEN"), nullptr) << "it is used once";
    int status;
    instance.finish(&status);
}

TEST_F(single_instance_client, standard_input_goes_over_and_the_result_comes_back) {
    python_peer instance(instance_script, {named_socket_path(name), "0", "-"});
    ASSERT_EQ(instance.read_line(), "ready");
    // More than one block each way, through files.
    std::string const input = std::string(150000, 'x') + "end";
    std::string const input_file = folder.path() + "/input";
    std::string const output_file = folder.path() + "/output";
    std::ofstream(input_file) << input;
    owning_file_handle in(open(input_file.c_str(), O_RDONLY));
    FILE* out = std::fopen(output_file.c_str(), "wb");
    ASSERT_TRUE(in && out);

    command_line_args args;
    args.read_stdin = true;
    // Called directly because settle() has no way to pass in the streams to read from and write
    // to.
    EXPECT_EQ(send_command_line(connect_to_named(name), &args, {in.fd, out}), 0);
    // Closing flushes what stdio still buffers; the file is read back below.
    std::fclose(out);
    EXPECT_TRUE(args.write_stdout) << "the output is a file, not a terminal";
    EXPECT_EQ(instance.read_line(), "files []");
    EXPECT_EQ(instance.read_line(), "new_window 0 read_stdin 1 write_stdout 1 token ''");
    // 150000 times "x" and the three bytes of "end" make 150003.
    EXPECT_EQ(instance.read_line(), "stdin 150003 150000 b'end'");
    std::stringstream result;
    result << std::ifstream(output_file).rdbuf();
    // The instance upper-cases what it received, so this text proves a round trip and not a local
    // copy of the input.
    EXPECT_EQ(result.str(), std::string(150000, 'X') + "END");
    int status;
    instance.finish(&status);
}

TEST_F(single_instance_client, a_failing_status_brings_no_resulting_file) {
    python_peer instance(instance_script, {named_socket_path(name), "3", "-"});
    ASSERT_EQ(instance.read_line(), "ready");
    auto in = pipe_files::create(0);
    ASSERT_TRUE(in.ok());
    // With the write end closed the client reads end of input at once, and sends an empty standard
    // input instead of blocking.
    in->write_end.close();
    std::string const output_file = folder.path() + "/output";
    FILE* out = std::fopen(output_file.c_str(), "wb");
    ASSERT_TRUE(out);
    command_line_args args;
    args.read_stdin = true;
    // The script sends a result only with status 0, then blocks until the client closes. A client
    // that waited for a result after status 3 would hang along with it.
    EXPECT_EQ(send_command_line(connect_to_named(name), &args, {in->read_end.fd, out}), 3);
    std::fclose(out);
    EXPECT_TRUE(std::filesystem::is_empty(output_file));
    int status;
    instance.finish(&status);
}

// It reads the whole command line, then hangs up without an answer.
TEST_F(single_instance_client, an_instance_that_hangs_up_is_a_failed_transfer) {
    // Taking the full record first, its 8-byte length and then that many bytes, makes the failure
    // fall on the client's wait for the status and not on its sending.
    python_peer instance(
        "import socket, struct, sys\n"
        "s = socket.socket(socket.AF_UNIX); s.bind(sys.argv[1]); s.listen(1)\n"
        "print('ready', flush=True)\n"
        "c, _ = s.accept()\n"
        "left = struct.unpack('<Q', c.recv(8, socket.MSG_WAITALL))[0]\n"
        "c.recv(left, socket.MSG_WAITALL)\n"
        "c.close()\n",
        {named_socket_path(name)});
    ASSERT_EQ(instance.read_line(), "ready");
    command_line_args args;
    testing::internal::CaptureStderr();
    EXPECT_EQ(send_command_line(connect_to_named(name), &args), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Failed to receive exit code from application\n");
}

TEST_F(single_instance_client, no_connection_ends_with_zero_or_a_timeout) {
    command_line_args args;
    // An empty error stands for having nothing to connect to and no failure to report, so the
    // result is 0 and nothing is sent.
    EXPECT_EQ(send_command_line(result<socket_handle, basic_error>(basic_error{}), &args), 0);
    testing::internal::CaptureStderr();
    // No socket file exists here, so the connection fails with ENOENT, whose text ends the message
    // below.
    EXPECT_EQ(send_command_line(connect_to_named(name), &args), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Timeout waiting for detached instance to start: No such file or directory\n");
}

TEST_F(single_instance_client, a_stale_socket_is_removed_and_a_detached_copy_started) {
    ASSERT_TRUE(leave_stale_socket());
    ASSERT_TRUE(named_socket_exists(name));
    make_copy_program();
    test_support::log_lines log;
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "-n", "f.txt"}, &args), std::optional<int>(0));
    // The copy gets --detached ahead of the arguments as they were typed. The program name is not
    // listed, since "$@" leaves out $0.
    EXPECT_EQ(copy_arguments(), "--detached\n-n\nf.txt\n");
    // The script never binds the socket, so its absence shows that the start itself removed the
    // stale file.
    EXPECT_FALSE(named_socket_exists(name));
    EXPECT_EQ(log.containing("Failed to connect to single instance unix domain socket: ").size(), 1u);
}

TEST_F(single_instance_client, an_instance_run_by_another_user_is_refused) {
    // The script changes its groups and user before binding, which only root may do.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to run a peer as another user";
    // The impostor creates its socket after it has become user 65534, so that user must be able to
    // write to the folder.
    ASSERT_EQ(chmod(folder.path().c_str(), 0777), 0);
    // For another user the script opens the socket to everyone with mode 0666, so the refusal
    // comes from the client's check of who listens and not from file permissions.
    python_peer impostor(instance_script, {named_socket_path(name), "0", "65534"});
    ASSERT_EQ(impostor.read_line(), "ready");
    make_copy_program();
    test_support::log_lines log;
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "secret.txt"}, &args), std::optional<int>(0));
    EXPECT_TRUE(log.has("Failed to connect to single instance unix domain socket: Refused a listener run by user 65534"));
    // The impostor learnt nothing; the start became a copy of its own.
    EXPECT_EQ(copy_arguments(), "--detached\nsecret.txt\n");
    int status;
    // No output after "ready" means that no files line was printed, so no record arrived.
    EXPECT_EQ(impostor.finish(&status), "");
}

TEST_F(single_instance_client, a_waiting_start_talks_to_the_copy_it_started) {
    // The copy becomes the instance: it writes its arguments, then listens.
    std::string const instance_file = folder.path() + "/instance.py";
    std::string const heard = folder.path() + "/heard";
    std::ofstream(instance_file) << instance_script;
    copy_program = folder.path() + "/copy.sh";
    // exec puts Python in the shell's place. Its arguments are the socket path, status 0 and "-"
    // for no change of user, and its output goes to a file because no pipe joins it to the test.
    std::ofstream(copy_program) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << copy_arguments_file()
                                << "'\nexec python3 '" << instance_file << "' '" << named_socket_path(name)
                                << "' 0 - > '" << heard << "'\n";
    chmod(copy_program.c_str(), 0755);
    command_line_args args;
    EXPECT_EQ(settle({"/opt/corvane/corvane_text", "--wait", "-b", "w.txt"}, &args), std::optional<int>(0));
    // w.txt and --wait stay with the waiting start, which sends the file over the socket once the
    // copy listens.
    EXPECT_EQ(copy_arguments(), "--multiinstance\n-b\n");
    // The copy's report is complete once it removed its socket.
    for (int wait = 0; wait < 500 && named_socket_exists(name); ++wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream report(heard);
    std::string line;
    std::getline(report, line);
    EXPECT_EQ(line, "ready");
    std::getline(report, line);
    // The relative name arrives joined to the current folder, so its meaning does not depend on
    // where the instance runs.
    EXPECT_EQ(line, "files ['" + get_current_directory() + "/w.txt']");
}

TEST_F(single_instance_client, a_failed_spawn_is_logged_and_ends_the_start) {
    test_support::log_lines log;
    command_line_args args;
    // The fixture's default copy_program cannot be run. The start still ends with 0 and does not
    // turn into the application itself.
    EXPECT_EQ(settle({"corvane_text", "f.txt"}, &args), std::optional<int>(0));
    EXPECT_EQ(log.containing("Failed to spawn application: ").size(), 1u);
}

TEST_F(single_instance_client, without_a_display_the_start_goes_on_itself) {
    make_copy_program();
    // Hides the fixture's DISPLAY for this test only; with WAYLAND_DISPLAY cleared as well, no
    // display is left.
    scoped_environment_variable no_display("DISPLAY", "");
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "f.txt"}, &args), std::nullopt);
    EXPECT_FALSE(named_socket_exists(name)) << "it serves nobody";
    // Nothing signals that a copy was not started, so a wrongly started one gets this long to
    // write its file.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(std::ifstream(copy_arguments_file()).good()) << "no copy was started";
}

TEST_F(single_instance_client, multiinstance_replaces_a_stale_socket_and_serves) {
    ASSERT_TRUE(leave_stale_socket());
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "--multiinstance"}, &args), std::nullopt);
    EXPECT_TRUE(connect_to_named(name).ok()) << "the start listens on the socket";
    // The server belongs to the process and not to the fixture, so it has to be taken down before
    // the folder goes and the next test starts.
    px_destroy_single_instance_server();
}

TEST_F(single_instance_client, a_detached_copy_hands_over_to_an_instance_that_appeared) {
    python_peer instance(instance_script, {named_socket_path(name), "0", "-"});
    ASSERT_EQ(instance.read_line(), "ready");
    command_line_args args;
    // A detached copy tries to connect before it serves, which settles the case of two starts
    // racing to become the instance.
    EXPECT_EQ(settle({"corvane_text", "--detached", "h.txt", "--launch-or-new-window"}, &args), std::optional<int>(0));
    EXPECT_EQ(instance.read_line(), "files ['" + get_current_directory() + "/h.txt']");
    EXPECT_EQ(instance.read_line(), "new_window 1 read_stdin 0 write_stdout 0 token ''");
    int status;
    instance.finish(&status);
}

TEST_F(single_instance_client, a_detached_copy_that_can_neither_connect_nor_serve_goes_on_after_five_tries) {
    // A folder in the socket's place blocks the server and answers no connection.
    ASSERT_EQ(mkdir(named_socket_path(name).c_str(), 0700), 0);
    test_support::log_lines log;
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "--detached"}, &args), std::nullopt);
    // Each of the five tries logs one failure, so the count of lines is the count of tries.
    EXPECT_EQ(log.containing("Failed to create single instance unix domain socket: ").size(), 5u);
    EXPECT_TRUE(log.has("Starting without a single instance server"));
}

TEST_F(single_instance_client, a_detached_copy_replaces_the_file_a_killed_instance_left) {
    ASSERT_TRUE(leave_stale_socket());
    test_support::log_lines log;
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "--detached", "h.txt"}, &args), std::nullopt);
    EXPECT_TRUE(connect_to_named(name).ok()) << "the copy listens on the socket";
    // No failed attempt is logged, so the stale file was gone before the server first tried to
    // bind.
    EXPECT_TRUE(log.containing("Failed to create single instance unix domain socket: ").empty());
    px_destroy_single_instance_server();
}

TEST_F(single_instance_client, a_detached_copy_with_no_instance_becomes_it) {
    command_line_args args;
    EXPECT_EQ(settle({"corvane_text", "--detached", "h.txt"}, &args), std::nullopt);
    EXPECT_TRUE(named_socket_exists(name));
    px_destroy_single_instance_server();
    // Unlike a killed instance, a server taken down in order removes its socket file.
    EXPECT_FALSE(named_socket_exists(name));
}

}  // namespace
