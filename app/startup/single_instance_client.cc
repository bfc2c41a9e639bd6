/*
 * Decides whether this process goes on as the instance or passes its command line to one over a
 * named socket. settle_single_instance tries to connect first, then clears a dead socket and
 * spawns a copy. A copy started with "--detached" comes back through settle_as_detached_copy,
 * which connects or creates the server itself. send_command_line holds the conversation, and its
 * order is fixed: the command line, standard input if asked for, then the status and perhaps the
 * edited text coming back.
 */
#include "app/startup/single_instance_client.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "app/build_info.h"
#include "app/startup/command_line_transfer.h"
#include "core/log.h"
#include "core/md5.h"
#include "core/socket_frame.h"
#include "core/spawn_process.h"
#include "platform/desktop_integration/activation_token.h"
#include "platform/single_instance/server.h"

namespace {

// Five attempts with 50 ms after each: a copy gives up on having a server after about 250 ms of
// pauses.
constexpr int detached_attempts = 5;
constexpr useconds_t detached_retry_pause = 50000;
// Twenty polls of 25 ms give a spawned copy about half a second to make its socket.
constexpr int socket_polls = 20;
constexpr useconds_t socket_poll_pause = 25000;
constexpr size_t stdin_block = 65536;

bool has_argument(single_instance_start const& start, char const* wanted) {
    for (int i = 1; i < start.argc; ++i)
        if (std::strcmp(start.argv[i], wanted) == 0) return true;
    return false;
}

// Sends the input as frames of at most 64 KiB and closes it with an empty frame. A regular file of
// 100000 bytes goes as 65536, 34464 and 0 bytes.
void send_standard_input(socket_handle& socket, int in) {
    std::vector<char> block(stdin_block);
    for (;;) {
        ssize_t const got = read(in, block.data(), block.size());
        // A signal that interrupts the read is not the end of the input, so the read is tried
        // again.
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        write_frame(socket, substring(block.data(), block.data() + got));
    }
    write_frame(socket, substring());
}

int hand_over(single_instance_start const& start, result<socket_handle, basic_error>&& connection,
              command_line_args* args) {
    // Applied on a hand-over alone: a start that goes on as the instance keeps new_window as it
    // was parsed.
    if (has_argument(start, "--launch-or-new-window")) args->new_window = true;
    return send_command_line(std::move(connection), args);
}

std::optional<int> settle_as_detached_copy(single_instance_start const& start, command_line_args* args) {
    // Connecting comes before creating in each round, because another start may have become the
    // instance during the pause.
    for (int attempt = 0; attempt < detached_attempts; ++attempt) {
        result<socket_handle, basic_error> connection = connect_to_named(start.name);
        if (connection.ok()) return hand_over(start, std::move(connection), args);
        // A killed instance leaves its file, which would block the server.
        remove_stale_named_socket(start.name);
        if (px_create_single_instance_server(start.name)) return std::nullopt;
        usleep(detached_retry_pause);
    }
    CORVANE_LOG_HERE << "Starting without a single instance server";
    return std::nullopt;
}

std::vector<std::string> own_arguments_detached(single_instance_start const& start) {
    std::vector<std::string> arguments;
    if (start.argc >= 1) arguments.push_back(start.argv[0]);
    // The flag goes right behind the program name and the user's own arguments follow, so the copy
    // handles them itself: "prog a.txt" becomes "prog --detached a.txt".
    arguments.push_back("--detached");
    for (int i = 1; i < start.argc; ++i) arguments.push_back(start.argv[i]);
    return arguments;
}

// A variable that is set but empty counts as not set.
bool display_named() {
    for (char const* variable : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        char const* value = std::getenv(variable);
        if (value && *value) return true;
    }
    return false;
}

}  // namespace

std::string single_instance_name(substring data_path) {
    // MD5 gives 16 bytes, so 32 hex digits and the terminating zero.
    char digest[33];
    md5_hex(data_path.begin, static_cast<int>(data_path.length()), digest);
    return std::string(product_name) + "." + digest;
}

std::vector<std::string> detached_child_arguments(command_line_args const& args) {
    // Files are not passed here, since they reach the copy over the socket. A null argv0 becomes
    // "" because a std::string cannot be made from null.
    std::vector<std::string> arguments = {args.argv0 ? args.argv0 : "", "--multiinstance"};
    if (args.safe_mode) arguments.push_back("--safe-mode");
    if (args.background) arguments.push_back("-b");
    return arguments;
}

int send_command_line(result<socket_handle, basic_error>&& connection, command_line_args* args,
                      handover_streams streams) {
    if (!connection.ok()) {
        if (connection.error().message.empty()) return 0;
        std::fprintf(stderr, "Timeout waiting for detached instance to start: %s\n",
                     connection.error().message.c_str());
        return 1;
    }
    socket_handle& socket = connection.value();
    args->activation_token = px_take_activation_token();
    // With standard input edited and the output redirected, the caller wants the text back. This
    // must be set before the command line is written below, as that is how the instance learns of
    // it.
    if (args->read_stdin && !isatty(fileno(streams.out))) args->write_stdout = true;
    if (!write_frame(socket, write_command_line(*args))) {
        std::fprintf(stderr, "Failed to send command line\n");
        return 1;
    }
    if (args->read_stdin) send_standard_input(socket, streams.in);

    std::vector<char> buffer;
    received_frame answer = read_frame(socket, &buffer);
    // The value is read first and the stream asked afterwards, so the check covers this read as
    // well as the frame.
    uint32_t const status = read_primitive<uint32_t>(answer.stream);
    if (!answer.ok || !answer.stream.ok()) {
        std::fprintf(stderr, "Failed to receive exit code from application\n");
        return 1;
    }
    // A second frame is awaited only after status 0. It reuses the buffer, which is fine for
    // status, a plain copy by now.
    if (status == 0 && args->write_stdout) {
        received_frame file = read_frame(socket, &buffer);
        if (!file.ok) {
            std::fprintf(stderr, "Failed to receive resulting file\n");
            return 1;
        }
        std::fwrite(file.stream.cur, 1, file.stream.remaining(), streams.out);
        std::fflush(streams.out);
    }
    socket.close();
    return static_cast<int>(status);
}

std::optional<int> settle_single_instance(single_instance_start const& start, command_line_args* args) {
    // Tested before all else: a copy that got as far as the spawn below could start another copy,
    // and so on.
    if (has_argument(start, "--detached")) return settle_as_detached_copy(start, args);
    if (args->multi_instance) {
        // No connection is tried here, and start-up goes on whether or not the server could be
        // made.
        remove_named_socket(start.name);
        px_create_single_instance_server(start.name);
        return std::nullopt;
    }

    // Waiting and standard input need this process to stay connected until the answer comes; a
    // plain start can leave everything to the copy.
    bool const must_talk = args->wait || args->read_stdin;
    if (named_socket_exists(start.name)) {
        result<socket_handle, basic_error> connection = connect_to_named(start.name);
        if (connection.ok()) return hand_over(start, std::move(connection), args);
        CORVANE_LOG_HERE << "Failed to connect to single instance unix domain socket: " << connection.error().message;
    }
    // Only a file nobody answers: another start may have just replaced it.
    remove_stale_named_socket(start.name);
    // A copy could show no window either, and would fail where nobody sees
    // it: this start goes on, to fail in the open.
    if (!display_named()) return std::nullopt;

    // "prog --wait a.txt" spawns "prog --multiinstance" and then sends a.txt over the socket;
    // "prog a.txt" spawns "prog --detached a.txt" and ends with 0.
    std::vector<std::string> const child = must_talk ? detached_child_arguments(*args) : own_arguments_detached(start);
    std::vector<char const*> child_argv;
    // The pointers lead into the strings of child, which must stay unchanged until the spawn is
    // done; the null ends the vector.
    for (std::string const& a : child) child_argv.push_back(a.c_str());
    child_argv.push_back(nullptr);
    result<process_handle, basic_error> spawned = spawn_process(start.executable.c_str(), child_argv.data(), {}, nullptr,
                                                                nullptr, nullptr, nullptr, spawn_detached);
    if (!spawned.ok()) {
        CORVANE_LOG_HERE << "Failed to spawn application: " << spawned.error().message;
        return 0;
    }
    spawned.value().close();
    if (!must_talk) return 0;
    // Stops as soon as the socket appears. If it does not, the connection is tried all the same
    // and send_command_line deals with the failure.
    for (int poll = 0; poll < socket_polls && !named_socket_exists(start.name); ++poll) usleep(socket_poll_pause);
    return hand_over(start, connect_to_named(start.name), args);
}
