/*
 * Sends length-prefixed frames over Unix domain sockets between this code and a Python process, so
 * that each side is checked against an independent one. The fixture opens a named listener in a
 * temporary folder; a test starts a peer with the socket's path, accepts its connection and then
 * reads or writes frames. A failed read shows in the frame's ok flag. Where a test checks the
 * peer's exit status, zero means that no exception escaped the Python script.
 */
#include "core/socket_frame.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/named_socket.h"
#include "tests/core/child_processes.h"
#include "tests/core/python_peer.h"

namespace {

// Python's side of the frame format, written from its description:
// little-endian u64 length, then the bytes.
char const* const python_frames =
    "import os, socket, struct, sys\n"
    "def connect():\n"
    "    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
    "    s.settimeout(10)\n"
    "    s.connect(sys.argv[1])\n"
    "    return s\n"
    "def read_exactly(s, n):\n"
    "    data = b''\n"
    "    while len(data) < n:\n"
    "        piece = s.recv(n - len(data))\n"
    "        if not piece:\n"
    "            raise EOFError('peer closed')\n"
    "        data += piece\n"
    "    return data\n"
    "def read_frame(s):\n"
    "    (length,) = struct.unpack('<Q', read_exactly(s, 8))\n"
    "    return read_exactly(s, length)\n"
    "def write_frame(s, data):\n"
    "    s.sendall(struct.pack('<Q', len(data)) + data)\n";

// A listener in a folder of the test's own, through XDG_RUNTIME_DIR.
class socket_frame : public testing::Test {
protected:
    // The variable has to be set before create_named runs, since the socket's folder is found
    // through it.
    socket_frame() : runtime(("XDG_RUNTIME_DIR"), folder.path().c_str()) {
        auto made = create_named(name);
        // A constructor cannot use ASSERT, which returns from the function. After a failure the
        // listener keeps its default state.
        EXPECT_TRUE(made.ok()) << made.error();
        if (made.ok()) listener = std::move(made).value();
    }

    // The next connection, failing the test rather than waiting for ever.
    socket_handle next_connection() {
        // Waits up to ten seconds. Both a timeout (0) and an error (-1) differ from 1 and end in
        // an empty handle.
        pollfd watch = {listener.socket.fd, POLLIN, 0};
        if (poll(&watch, 1, 10000) != 1) {
            ADD_FAILURE() << "nobody connected";
            return socket_handle();
        }
        auto connection = accept(listener);
        EXPECT_TRUE(connection.ok()) << connection.error();
        return connection.ok() ? std::move(connection).value() : socket_handle();
    }

    // Members are built in this order and destroyed in reverse: the folder's path must exist
    // before runtime uses it, and the listener goes before either of them.
    child_processes::temporary_folder folder;
    scoped_environment_variable runtime;
    std::string const name = "frames";
    named_socket_listener listener;
};

// The same seed gives the same bytes on every run, so a failing size can be repeated. The cast
// keeps the low byte of each generated number.
std::string random_bytes(unsigned long size, unsigned seed) {
    std::mt19937 generator(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes) c = char(generator());
    return bytes;
}

// Our frames go to Python, which answers each with its bytes reversed.
TEST_F(socket_frame, frames_both_ways_with_a_python_peer) {
    // The sizes include an empty frame and one of 1048579 bytes, too long to count on a single
    // read or write. The closing 0 reuses the buffer after that large frame, so leftover bytes
    // would show.
    unsigned long const sizes[] = {0, 1, 255, 65536, (1 << 20) + 3, 0};
    python_peer peer(std::string(python_frames) +
                         "s = connect()\n"
                         "for _ in range(int(sys.argv[2])):\n"
                         "    write_frame(s, read_frame(s)[::-1])\n"
                         "print('done')\n",
                     {listener.path, std::to_string(std::size(sizes))});
    socket_handle connection = next_connection();
    std::vector<char> buffer;
    unsigned seed = 0;
    for (unsigned long size : sizes) {
        std::string const sent = random_bytes(size, ++seed);
        // Writing everything before reading cannot deadlock, because the peer reads a whole frame
        // before it answers.
        ASSERT_TRUE(write_frame(connection, sent)) << size;
        received_frame frame = read_frame(connection, &buffer);
        ASSERT_TRUE(frame.ok) << size;
        ASSERT_EQ(frame.stream.remaining(), size);
        // Comparing inside EXPECT_TRUE keeps a mismatch from printing up to a megabyte of random
        // bytes.
        EXPECT_TRUE(std::string(frame.stream.cur, frame.stream.end) == std::string(sent.rbegin(), sent.rend()))
            << size;
    }
    int status;
    EXPECT_EQ(peer.finish(&status), "done\n");
    EXPECT_EQ(status, 0);
}

TEST_F(socket_frame, a_peer_that_closes_inside_a_frame_fails_the_read) {
    // Each connect() result has no name, so Python drops and closes the socket as its statement
    // ends. The first one sends only four of the eight length bytes.
    python_peer peer(std::string(python_frames) +
                         "connect().sendall(struct.pack('<Q', 100)[:4])\n"
                         "connect().sendall(struct.pack('<Q', 100))\n"
                         "connect().sendall(struct.pack('<Q', 100) + b'x' * 10)\n"
                         "connect().close()\n",
                     {listener.path});
    // The labels follow the order of the script's connections, which wait in the listener's queue
    // in that order.
    for (char const* cut : {"inside the length", "after the length", "inside the bytes", "before anything"}) {
        socket_handle connection = next_connection();
        std::vector<char> buffer;
        received_frame frame = read_frame(connection, &buffer);
        EXPECT_FALSE(frame.ok) << cut;
        EXPECT_EQ(frame.stream.remaining(), 0u) << cut;
    }
    int status;
    peer.finish(&status);
    EXPECT_EQ(status, 0);
}

TEST_F(socket_frame, a_length_above_the_limit_is_refused_without_allocating) {
    // The lengths are the largest u64, the first value that is negative when read as signed, and
    // the first above the limit. After sending, the peer waits in recv for this side to close;
    // closing with bytes still unread can reach it as a reset.
    python_peer peer(std::string(python_frames) +
                         "for length in (2**64 - 1, 2**63, int(sys.argv[2]) + 1):\n"
                         "    s = connect()\n"
                         "    s.sendall(struct.pack('<Q', length) + b'abc')\n"
                         "    try:\n"
                         "        s.recv(1)\n"
                         "    except ConnectionResetError:\n"
                         "        pass\n",
                     {listener.path, std::to_string(max_frame_length)});
    for (int i = 0; i < 3; ++i) {
        // The handle must go out of scope on each pass: the peer makes its next connection only
        // after this one ends.
        socket_handle connection = next_connection();
        std::vector<char> buffer;
        EXPECT_FALSE(read_frame(connection, &buffer).ok);
        // A new vector has capacity 0, so any allocation made for the claimed length would show
        // here.
        EXPECT_EQ(buffer.capacity(), 0u);
    }
    int status;
    peer.finish(&status);
    EXPECT_EQ(status, 0);
}

// Writing to a peer that went away fails instead of raising SIGPIPE.
TEST_F(socket_frame, writing_to_a_closed_peer_fails_quietly) {
    python_peer peer(std::string(python_frames) + "connect().close()\n", {listener.path});
    socket_handle connection = next_connection();
    int status;
    // The peer has to be gone before the first write, or early frames could still find an open
    // socket.
    peer.finish(&status);
    std::string const piece(1 << 20, 'x');
    bool failed = false;
    // Stops at the first refused write, and after 64 pieces of 1 MiB at the latest.
    for (int i = 0; i < 64 && !failed; ++i) failed = !write_frame(connection, piece);
    EXPECT_TRUE(failed);
}

// Our client against a listener Python made.
TEST(socket_frame_client, talks_to_a_python_listener) {
    child_processes::temporary_folder folder;
    // Must precede both named_socket_path and connect_to_named, so that the two sides arrive at
    // the same path.
    scoped_environment_variable runtime("XDG_RUNTIME_DIR", folder.path().c_str());
    python_peer peer(std::string(python_frames) +
                         "server = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)\n"
                         "server.bind(sys.argv[1])\n"
                         "server.listen(1)\n"
                         "print('ready', flush=True)\n"
                         "server.settimeout(10)\n"
                         "s, _ = server.accept()\n"
                         "write_frame(s, b'hello from python')\n"
                         "print(read_frame(s).decode())\n",
                     {named_socket_path("python")});
    // Python prints this after listen(), so connecting now finds a socket that accepts. Connecting
    // earlier could fail.
    ASSERT_EQ(peer.read_line(), "ready");
    auto connection = connect_to_named("python");
    ASSERT_TRUE(connection.ok()) << connection.error();
    std::vector<char> buffer;
    received_frame frame = read_frame(connection.value(), &buffer);
    ASSERT_TRUE(frame.ok);
    EXPECT_EQ(std::string(frame.stream.cur, frame.stream.end), "hello from python");
    EXPECT_TRUE(write_frame(connection.value(), "hello from us"));
    int status;
    // The "ready" line was already taken by read_line, so just the later output is left.
    EXPECT_EQ(peer.finish(&status), "hello from us\n");
    EXPECT_EQ(status, 0);
}

}  // namespace
