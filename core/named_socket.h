#pragma once
// Named local sockets: a Unix-domain stream socket found by name, through
// which a second start of the editor hands its command line to the first.
//
// Only the user who made a socket can use it. It lives in the user's runtime
// folder ($XDG_RUNTIME_DIR, else /run/user/<uid>), or else in a folder of
// the user's own under /tmp that nobody else may enter; the socket file is
// 0600; and each side checks that the process at the other end runs as the
// same user.

#include <string>

#include "core/owning_file_handle.h"
#include "core/result.h"
#include "core/substring.h"

// A connected or listening socket; closed when its owner goes away.
struct socket_handle : owning_file_handle {
    using owning_file_handle::owning_file_handle;
};

// Listens on a socket file, which closing the listener removes.
class named_socket_listener {
public:
    named_socket_listener() = default;
    named_socket_listener(socket_handle&& socket, std::string path) : socket(std::move(socket)), path(std::move(path)) {}
    named_socket_listener(named_socket_listener&& other) noexcept;
    // Closes this listener (removing its file) first.
    named_socket_listener& operator=(named_socket_listener&& other) noexcept;
    ~named_socket_listener() { close(); }

    void close();

    socket_handle socket;
    std::string path;
};

// name + ".socket" in the first folder of: $XDG_RUNTIME_DIR, /run/user/<uid>
// (each only when it is a directory), the user's private folder under /tmp.
// A path longer than 107 bytes does not fit a socket address: the calls
// below refuse it rather than cut it.
std::string named_socket_path(substring name);
// The socket file exists and this user may read and write it.
bool named_socket_exists(substring name);
// Removes a socket file that nobody listens on any more.
void remove_named_socket(substring name);
// Removes the socket file only when it refuses connections (its listener is
// gone) and is still the file that refused: a listener that replaced it
// meanwhile keeps its own, and a busy one is left alone. True when one was
// removed.
bool remove_stale_named_socket(substring name);

// Binds and listens (backlog 64). Fails when the socket file exists already:
// remove a stale one with remove_named_socket first.
result<named_socket_listener, basic_error> create_named(substring name);
// The next connection, close-on-exec. A peer running as another user is
// refused: its connection is closed and an error returned with errno EACCES;
// other failures leave accept's errno.
result<socket_handle, basic_error> accept(named_socket_listener& listener);
// Connects, close-on-exec; refuses a listener that runs as another user.
result<socket_handle, basic_error> connect_to_named(substring name);
