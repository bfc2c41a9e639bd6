// The single-instance server on the real GLib loop, with a Python client at
// the other end of the socket.

#include "platform/single_instance/server.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/main_thread_queue.h"
#include "core/named_socket.h"
#include "core/sanitizers.h"
#include "core/tempfile.h"
#include "platform/interfaces/application_event_handler.h"
#include "platform/single_instance/ipc_handler.h"
#include "tests/platform/headless_platform.h"
#include "tests/support/test_user.h"

namespace {

// Registered while the program loads, before the tests run; GoogleTest takes ownership of the
// environment and deletes it. The variable exists just to make the call happen.
[[maybe_unused]] testing::Environment* const platform = testing::AddGlobalTestEnvironment(new headless_platform);

// The application's side: every connection gets a handler that records its
// messages under the connection's number; deleted handlers are counted.
struct recorded {
    std::vector<std::vector<std::string>> messages;  // per connection, in order of acceptance
    // Shares its index with messages and ended. Once ended[i] is true, connections[i] must not be
    // used any more.
    std::vector<px_connection*> connections;
    std::vector<bool> ended;  // its handler was deleted
    int handlers_deleted = 0;
    bool answer = false;  // echo each message back
    size_t answer_size = 0;  // answers padded with "." to this size
    bool close_after_answer = false;
};

class recording_handler : public px_ipc_handler {
public:
    // Keeps an index and not a reference to its list, because the vectors in recorded may move
    // their elements when another connection is accepted.
    recording_handler(recorded* out, size_t index) : out(out), index(index) {}
    ~recording_handler() override {
        out->handlers_deleted += 1;
        out->ended[index] = true;
    }
    void on_message(std::string&& bytes) override {
        out->messages[index].push_back(bytes);
        if (!out->answer) return;
        std::string answer = "answer: " + bytes;
        if (answer.size() < out->answer_size) answer.resize(out->answer_size, '.');
        // The answer goes out before the close is asked for, so a large answer may still be queued
        // when px_connection_close is called.
        px_connection_send(out->connections[index], answer);
        if (out->close_after_answer) px_connection_close(out->connections[index]);
    }

private:
    recorded* out;
    size_t index;
};

class recording_application : public px_application_event_handler {
public:
    explicit recording_application(recorded* out) : out(out) {}
    bool can_end_session() override { return true; }
    void quit(function<void(bool) &&> done) override { std::move(done)(true); }
    // Grows the three lists together before the handler is set, so that its index is valid from
    // its first call. The handler then belongs to the connection: TearDown expects it to be
    // deleted along with it.
    void accept_connection(px_connection* connection) override {
        out->connections.push_back(connection);
        out->messages.emplace_back();
        out->ended.push_back(false);
        px_connection_set_handler(connection, new recording_handler(out, out->messages.size() - 1));
    }
    void open_paths(std::vector<std::string> const&) override {}
    void new_file() override {}

private:
    recorded* out;
};

// A running Python client and what it printed.
class client {
public:
    client(std::string const& socket_path, std::vector<std::string> const& arguments) {
        // One pipe carries the client's output to the test, the other gives it a standard input
        // that stays open until the destructor closes it.
        int out[2], in[2];
        EXPECT_EQ(pipe(out), 0);
        EXPECT_EQ(pipe(in), 0);
        pid = fork();
        if (pid == 0) {
            dup2(out[1], 1);
            dup2(in[0], 0);
            close(out[0]);
            close(in[1]);
            std::vector<char const*> argv = {"/usr/bin/python3", IPC_CLIENT, socket_path.c_str()};
            for (std::string const& argument : arguments) argv.push_back(argument.c_str());
            argv.push_back(nullptr);
            execv(argv[0], const_cast<char**>(argv.data()));
            // Reached when execv fails. _exit leaves at once, without running the exit handlers of
            // the test program this child is a copy of.
            _exit(127);
        }
        close(out[1]);
        close(in[0]);
        output = out[0];
        input = in[1];
        // wait_for reads from inside the main loop that also runs the server. A blocking read
        // there would stop the server the client may be waiting for.
        fcntl(output, F_SETFL, O_NONBLOCK);
    }
    ~client() {
        close(input);
        // Ends a client that is still waiting or stalled, so that the waitpid below, which blocks
        // the loop, can reap it.
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        close(output);
    }

    // Runs the loop until the client has printed `line`.
    bool wait_for(std::string const& line) {
        // Output is collected across calls, so a line that was printed earlier is found at once.
        // The line break in the search makes sure the line has arrived to its end.
        return run_loop_until([&] {
            char chunk[256];
            for (ssize_t n; (n = read(output, chunk, sizeof chunk)) > 0;) printed.append(chunk, size_t(n));
            return printed.find(line + "\n") != std::string::npos;
        });
    }

    std::string printed;

private:
    pid_t pid = -1;
    int output = -1;
    int input = -1;
};

class single_instance_server : public testing::Test {
protected:
    void SetUp() override {
        runtime.reset(create_tempdir());
        ASSERT_TRUE(runtime);
        chmod(runtime->path(), 0700);
        // Must be set before the server is created and before the path is asked for, so that the
        // socket lands in this test's own directory and not in the user's.
        setenv("XDG_RUNTIME_DIR", runtime->path(), 1);
        ASSERT_TRUE(px_create_single_instance_server("corvane-test"));
        socket_path = named_socket_path("corvane-test");
    }
    void TearDown() override {
        // Unregisters the application first, so that no new connection reaches it while the open
        // ones are closed. Those already ended are skipped, and the count then shows that no
        // handler was leaked or deleted twice.
        px_set_application_event_handler(nullptr);
        for (size_t i = 0; i < seen.connections.size(); ++i) {
            if (!seen.ended[i]) px_connection_close(seen.connections[i]);
        }
        EXPECT_EQ(seen.handlers_deleted, int(seen.connections.size())) << "every handler is deleted with its connection";
        px_destroy_single_instance_server();
        run_loop_for(0);
    }

    std::unique_ptr<tempfile> runtime;
    std::string socket_path;
    recorded seen;
    recording_application application{&seen};
};

TEST_F(single_instance_server, connections_made_before_the_application_are_served_after_it_registers_in_order) {
    px_set_application_event_handler(nullptr);
    std::vector<std::unique_ptr<client>> clients;
    for (int i = 0; i < 3; ++i) {
        clients.push_back(std::make_unique<client>(socket_path, std::vector<std::string>{"frames", "client " + std::to_string(i)}));
        ASSERT_TRUE(clients.back()->wait_for("connected"));
        run_loop_for(20);  // accepted into the waiting list in this order
    }
    EXPECT_TRUE(seen.connections.empty());
    px_set_application_event_handler(&application);
    // The loop has not run since the registration, so the waiting connections must be handed over
    // within that call.
    ASSERT_EQ(seen.connections.size(), 3u);
    ASSERT_TRUE(run_loop_until([&] { return seen.messages[0].size() + seen.messages[1].size() + seen.messages[2].size() == 3; }));
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(seen.messages[i], std::vector<std::string>{"client " + std::to_string(i)});
}

TEST_F(single_instance_server, frames_sent_back_to_back_are_separate_messages) {
    px_set_application_event_handler(&application);
    client sender(socket_path, {"frames", "first", "", "third one"});
    ASSERT_TRUE(run_loop_until([&] { return !seen.messages.empty() && seen.messages[0].size() == 3; }));
    // The empty frame counts as a message of its own and is not skipped.
    EXPECT_EQ(seen.messages[0], (std::vector<std::string>{"first", "", "third one"}));
}

// A frame of exactly one read's size followed by the close: the close is seen
// in the same dispatch, after the frame.
TEST_F(single_instance_server, a_frame_just_before_the_close_is_delivered) {
    px_set_application_event_handler(&application);
    // The text is 65528 bytes long, and the 8 bytes left make up the full read of 65536.
    client sender(socket_path, {"last", std::to_string(65536 - 8)});
    ASSERT_TRUE(run_loop_until([&] { return seen.handlers_deleted == 1; }));
    ASSERT_EQ(seen.messages.size(), 1u);
    std::vector<std::string> const expected = {std::string(65536 - 8, 'x')};
    // Compares inside EXPECT_TRUE so that a failure does not print the whole 64 KiB text.
    EXPECT_TRUE(seen.messages[0] == expected) << seen.messages[0].size() << " messages instead of the one frame";
}

TEST_F(single_instance_server, a_frame_cut_short_delivers_nothing_and_ends_the_connection) {
    px_set_application_event_handler(&application);
    client sender(socket_path, {"short"});
    ASSERT_TRUE(run_loop_until([&] { return seen.handlers_deleted == 1; }));
    // The connection was accepted and so has a list, but half a frame must not put anything in it.
    ASSERT_EQ(seen.messages.size(), 1u);
    EXPECT_TRUE(seen.messages[0].empty());
}

TEST_F(single_instance_server, a_stalled_half_frame_does_not_hold_up_the_main_loop) {
    px_set_application_event_handler(&application);
    client staller(socket_path, {"stall"});
    ASSERT_TRUE(staller.wait_for("connected"));
    ASSERT_TRUE(run_loop_until([&] { return seen.connections.size() == 1; }));
    bool fired = false;
    // Posted once the stalled connection is open: if the server waited for the rest of the frame,
    // the loop would never get to this item.
    px_run_on_main_thread([&fired]() { fired = true; }, 50);
    EXPECT_TRUE(run_loop_until([&] { return fired; }));
    // Another client is still served meanwhile.
    client sender(socket_path, {"frames", "still served"});
    ASSERT_TRUE(run_loop_until([&] { return seen.messages.size() == 2 && seen.messages[1].size() == 1; }));
    EXPECT_TRUE(seen.messages[0].empty());
    EXPECT_EQ(seen.handlers_deleted, 0);
}

TEST_F(single_instance_server, a_client_stopped_mid_frame_is_dropped_after_the_stall_limit) {
    // The server from SetUp has to go first, as a second one on a live socket fails. The new one
    // gets a short stall limit to keep the test quick.
    px_destroy_single_instance_server();
    ASSERT_TRUE(px_create_single_instance_server("corvane-test", 300));
    px_set_application_event_handler(&application);
    client staller(socket_path, {"stall"});
    ASSERT_TRUE(staller.wait_for("connected"));
    ASSERT_TRUE(run_loop_until([&] { return seen.connections.size() == 1; }));
    // A client whose frames are whole stays however long it waits.
    client quiet(socket_path, {"frames", "whole"});
    ASSERT_TRUE(run_loop_until([&] { return seen.messages.size() == 2 && seen.messages[1].size() == 1; }));
    EXPECT_FALSE(seen.ended[0]) << "dropped before its time";
    ASSERT_TRUE(run_loop_until([&] { return seen.ended[0]; }));
    EXPECT_TRUE(seen.messages[0].empty());
    // Longer than the stall limit of 300, so the quiet client has been idle past it and must still
    // be connected.
    run_loop_for(400);
    EXPECT_FALSE(seen.ended[1]);
}

TEST_F(single_instance_server, a_length_over_the_cap_ends_the_connection) {
    px_set_application_event_handler(&application);
    client sender(socket_path, {"huge"});
    // The client sees the close from its end; the next wait covers the server's side, where the
    // handler goes.
    ASSERT_TRUE(sender.wait_for("closed"));
    ASSERT_TRUE(run_loop_until([&] { return seen.handlers_deleted == 1; }));
    EXPECT_TRUE(seen.messages[0].empty());
}

TEST_F(single_instance_server, an_answer_reaches_the_client) {
    seen.answer = true;
    px_set_application_event_handler(&application);
    client asker(socket_path, {"echo", "--new-window file.txt"});
    EXPECT_TRUE(asker.wait_for("answer: --new-window file.txt"));
}

TEST_F(single_instance_server, teardown_removes_the_socket_file_and_refuses_clients) {
    struct stat st;
    // Proves that the path is right while the server lives; otherwise the failing stat below would
    // show nothing.
    ASSERT_EQ(stat(socket_path.c_str(), &st), 0);
    px_destroy_single_instance_server();
    EXPECT_NE(stat(socket_path.c_str(), &st), 0);
    EXPECT_FALSE(connect_to_named("corvane-test").ok());
}

// What a second start does: connect, hand over its command line, read the
// answer.
void expect_hand_over(std::string const& socket_path, std::string const& text) {
    // Needs a registered application with seen.answer set, or no answer ever comes.
    client second_start(socket_path, {"echo", text});
    EXPECT_TRUE(second_start.wait_for("answer: " + text)) << second_start.printed;
}

TEST_F(single_instance_server, a_crowd_past_the_descriptor_limit_waits_and_the_server_keeps_listening) {
#if defined(CORVANE_ADDRESS_SANITIZER)
    GTEST_SKIP() << "the sanitizers' checks need descriptors of their own";
#endif
    seen.answer = true;
    px_set_application_event_handler(&application);
    // Far below what the start gives the editor, so that 1,100 clients run
    // it out of descriptors.
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &saved), 0);
    // With a hard limit of 4096 the soft one must have reached 4096; with a hard limit above
    // 65536, at least 65536.
    EXPECT_GE(saved.rlim_cur, std::min<rlim_t>(saved.rlim_max, 65536)) << "the server raises the soft limit";
    rlimit tight = saved;
    tight.rlim_cur = 256;
    // Just the soft limit is lowered, so it can be raised again without privileges. Descriptors
    // already open stay open, but new ones must be numbered below 256.
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &tight), 0);
    {
        auto crowd = std::make_unique<client>(socket_path, std::vector<std::string>{"crowd", "1100"});
        ASSERT_TRUE(crowd->wait_for("ready"));
        // Well under 256, because the test's own files and pipes count against the same limit.
        ASSERT_TRUE(run_loop_until([&] { return seen.connections.size() >= 150; }));
        run_loop_for(300);  // accepting meets the limit again and again
        EXPECT_LT(seen.connections.size(), 256u);
        EXPECT_TRUE(named_socket_exists("corvane-test"));
        crowd.reset();  // its connections close
        // Both numbers can still grow here, since clients left waiting may be accepted as
        // descriptors come free.
        ASSERT_TRUE(run_loop_until([&] { return seen.handlers_deleted == int(seen.connections.size()); }));
    }
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &saved), 0);
    expect_hand_over(socket_path, "--new-window after the crowd");
    EXPECT_TRUE(named_socket_exists("corvane-test"));
}

TEST_F(single_instance_server, a_refused_peer_leaves_the_server_listening) {
    std::unique_ptr<test_support::test_user> other = test_support::make_test_user("corvipc");
    if (!other) GTEST_SKIP() << "needs root and useradd to make a test user (running as uid " << geteuid() << ")";
    seen.answer = true;
    px_set_application_event_handler(&application);
    // Let the other user reach the socket, so that only the server's own
    // check stands in its way.
    ASSERT_EQ(chmod(runtime->path(), 0711), 0);
    // Connecting takes write permission on the socket file and search permission on its directory,
    // which the 0711 above grants without letting the other user list it.
    ASSERT_EQ(chmod(socket_path.c_str(), 0666), 0);
    pid_t const peer = fork();
    if (peer == 0) {
        // Each exit status names the step that failed: 2 for changing user, 3 for connecting, 4
        // for a read that did not end in a plain close.
        if (!test_support::become(*other)) _exit(2);
        int const fd = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
        if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(3);
        // Kills the child if the server neither closes nor sends anything; the WIFEXITED check
        // then fails instead of the child hanging.
        alarm(10);
        char byte;
        // The server closes a refused connection without a word.
        _exit(read(fd, &byte, 1) == 0 ? 0 : 4);
    }
    ASSERT_GT(peer, 0);
    int status = -1;
    // Polls without blocking, because the server that has to turn the child away runs on this very
    // loop.
    ASSERT_TRUE(run_loop_until([&] { return waitpid(peer, &status, WNOHANG) == peer; }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    EXPECT_TRUE(seen.connections.empty()) << "the other user's connection reached the application";
    expect_hand_over(socket_path, "--new-window after the refusal");
    EXPECT_TRUE(test_support::remove_test_user(*other));
}

TEST_F(single_instance_server, a_client_that_reads_nothing_is_dropped_while_others_are_served) {
    seen.answer = true;
    px_set_application_event_handler(&application);
    // 32 MiB of requests, each answered with a little more.
    client deaf(socket_path, {"deaf", "2048", "16384"});
    ASSERT_TRUE(deaf.wait_for("connected"));
    // By now 64 requests of 16384 bytes, 1 MiB, have come in, and their answers are going to a
    // client that does not read them.
    ASSERT_TRUE(run_loop_until([&] { return !seen.messages.empty() && seen.messages[0].size() >= 64; }));
    bool fired = false;
    px_run_on_main_thread([&fired]() { fired = true; }, 20);
    EXPECT_TRUE(run_loop_until([&] { return fired; }));
    expect_hand_over(socket_path, "--new-window beside a deaf client");
    EXPECT_TRUE(deaf.wait_for("dropped"));
    EXPECT_TRUE(seen.ended[0]);
    // Fewer than were to be sent, so the connection was dropped before all its requests had been
    // handled.
    EXPECT_LT(seen.messages[0].size(), 2048u);
}

TEST_F(single_instance_server, an_answer_queued_before_the_close_still_reaches_the_client) {
    seen.answer = true;
    seen.close_after_answer = true;
    seen.answer_size = 4 << 20;  // more than the socket takes at once
    px_set_application_event_handler(&application);
    client asker(socket_path, {"echo", "x"});
    std::string const answer = "answer: x";
    // Waits for the full 4194304 bytes, the 9 of the answer and 4194295 dots, so an answer cut off
    // by the close would not pass.
    EXPECT_TRUE(asker.wait_for(answer + std::string(seen.answer_size - answer.size(), '.')));
    EXPECT_TRUE(run_loop_until([&] { return seen.handlers_deleted == 1; }));
}

TEST_F(single_instance_server, a_second_server_on_a_live_socket_fails) {
    // The live server is the one SetUp made.
    EXPECT_FALSE(px_create_single_instance_server("corvane-test"));
}

}  // namespace
