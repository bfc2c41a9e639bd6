/*
 * Both ends derive the same socket path from a name by way of find_socket_folder, so they meet
 * only if they see the same environment and folders. The creating side makes and checks the
 * private folder if it is the one chosen, binds, and hands the file to a named_socket_listener,
 * whose close removes it. The connecting side checks the folder too but does not create it. After
 * the connection is made, each side compares the peer's user with its own effective user before
 * handing the socket to its caller. Failures come back as error results with a text.
 */
#include "core/named_socket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "core/path_functions.h"
#include "core/sstrerror.h"

namespace {

// Room for the path in a socket address, its terminator not counted.
constexpr unsigned long max_socket_path = sizeof(sockaddr_un::sun_path) - 1;

bool is_directory(std::string const& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

struct socket_folder {
    std::string path;
    bool shared_tmp;  // the private folder under /tmp, which others could have made first
};

// Takes the first candidate that is a directory, an empty XDG_RUNTIME_DIR counting as unset.
// Nothing is created here, and the /tmp folder is returned without a look at whether it exists:
// shared_tmp tells the caller to check it. For user 1000 with neither runtime folder, the path
// ends in -1000.
socket_folder find_socket_folder() {
    char const* runtime = getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && is_directory(runtime)) return {runtime, false};
    std::string const user_runtime = "/run/user/" + std::to_string(getuid());
    if (is_directory(user_runtime)) return {user_runtime, false};
    return {"/tmp/corvane-text-" + std::to_string(getuid()), true};
}

std::string path_in(socket_folder const& folder, substring name) {
    return make_full_path(folder.path, name.str() + ".socket");
}

// The private folder must be a real directory (not a link) of ours that
// nobody else can enter; empty when it is, else what is wrong.
std::string check_private_folder(std::string const& folder) {
    struct stat info;
    // lstat rather than stat, so a link is judged as a link and fails the directory test even when
    // it points to a good folder.
    if (lstat(folder.c_str(), &info) != 0) return sstrerror(errno);
    if (!S_ISDIR(info.st_mode)) return "not a directory";
    if (info.st_uid != geteuid()) return "owned by user " + std::to_string(info.st_uid);
    // Any permission bit for group or others is enough: mode 0750 leaves 0050 under the mask and
    // is refused, 0700 leaves 0.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) return "open to other users";
    return std::string();
}

std::string unsafe_folder_message(std::string const& folder, std::string const& problem) {
    return "Unsafe socket folder " + folder + ": " + problem;
}

std::string too_long_message(std::string const& path) {
    return "Socket path longer than " + std::to_string(max_socket_path) + " bytes: " + path;
}

// The path must be at most max_socket_path bytes, as nothing is checked here; callers test it
// first. The zeroed structure supplies the terminator, which the copy leaves out.
sockaddr_un address_of(std::string const& path) {
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.data(), path.size());
    return address;
}

// 0 once connected, else the errno. A connect that a signal interrupts goes
// on in the background and must not be started again.
int connect_to_path(int fd, std::string const& path) {
    sockaddr_un const address = address_of(path);
    if (connect(fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) == 0) return 0;
    if (errno != EINTR) return errno;
    pollfd watch = {fd, POLLOUT, 0};
    // Waits without a timeout; a signal only restarts the wait, while another poll failure is
    // returned as the result.
    while (poll(&watch, 1, -1) < 0)
        if (errno != EINTR) return errno;
    int error = 0;
    socklen_t size = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) return errno;
    return error;
}

// The user the peer ran as when the connection was made; -1 when unknown.
long peer_user(int fd) {
    ucred credentials;
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return -1;
    // Widened to long so that -1 stays apart from every user id: the largest, 4294967295, does not
    // turn into -1 where long has 64 bits.
    return long(credentials.uid);
}

}  // namespace

named_socket_listener::named_socket_listener(named_socket_listener&& other) noexcept
    : socket(std::move(other.socket)), path(std::move(other.path)) {
    // A moved-from string may keep its text, and the source's destructor would then remove the
    // file that now belongs to this listener.
    other.path.clear();
}

named_socket_listener& named_socket_listener::operator=(named_socket_listener&& other) noexcept {
    if (this != &other) {
        // Must come before the members are replaced, or the old socket file would lose its path
        // and stay behind.
        close();
        socket = std::move(other.socket);
        path = std::move(other.path);
        other.path.clear();
    }
    return *this;
}

void named_socket_listener::close() {
    socket.close();
    if (!path.empty()) unlink(path.c_str());
    // An empty path marks that there is no file to remove, so the destructor's close after an
    // explicit one does not unlink a file made there since.
    path.clear();
}

std::string named_socket_path(substring name) { return path_in(find_socket_folder(), name); }

bool named_socket_exists(substring name) { return access(named_socket_path(name).c_str(), R_OK | W_OK) == 0; }

void remove_named_socket(substring name) { unlink(named_socket_path(name).c_str()); }

bool remove_stale_named_socket(substring name) {
    std::string const path = named_socket_path(name);
    if (path.size() > max_socket_path) return false;
    struct stat before;
    // Remembers which file is at the path before the probe, for the comparison after it. A missing
    // file or a directory ends the attempt.
    if (lstat(path.c_str(), &before) != 0 || S_ISDIR(before.st_mode)) return false;
    socket_handle probe(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    // Only ECONNREFUSED counts as stale. A connection that succeeds, or fails for another reason
    // such as missing permission, leaves the file in place.
    if (!probe || connect_to_path(probe.fd, path) != ECONNREFUSED) return false;
    struct stat now;
    // Device and inode together identify a file, so a different one now at the same path is not
    // the one that was probed.
    if (lstat(path.c_str(), &now) != 0 || now.st_ino != before.st_ino || now.st_dev != before.st_dev) return false;
    return unlink(path.c_str()) == 0;
}

result<named_socket_listener, basic_error> create_named(substring name) {
    socket_folder const folder = find_socket_folder();
    std::string const path = path_in(folder, name);
    if (path.size() > max_socket_path) return {CURRENT_SOURCE_LOCATION, too_long_message(path)};
    if (folder.shared_tmp) {
        // EEXIST is accepted because an earlier run may have made the folder. It also covers a
        // link, a plain file or another user's folder, which the check below turns down.
        if (mkdir(folder.path.c_str(), 0700) != 0 && errno != EEXIST)
            return {CURRENT_SOURCE_LOCATION, unsafe_folder_message(folder.path, sstrerror(errno))};
        std::string const problem = check_private_folder(folder.path);
        if (!problem.empty()) return {CURRENT_SOURCE_LOCATION, unsafe_folder_message(folder.path, problem)};
    }

    socket_handle listening(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!listening) return {CURRENT_SOURCE_LOCATION, sstrerror(errno)};
    sockaddr_un const address = address_of(path);
    // bind creates the file and fails if the path exists. No listener owns the path yet, so this
    // failure does not remove a socket file that someone else made.
    if (bind(listening.fd, reinterpret_cast<sockaddr const*>(&address), sizeof address) != 0)
        return {CURRENT_SOURCE_LOCATION, sstrerror(errno)};
    // From here on the file is ours; the listener removes it on any failure.
    named_socket_listener listener(std::move(listening), path);
    // The mode is narrowed before listen, since connections are refused until then: by the time
    // one can succeed, the file is already 0600.
    if (chmod(path.c_str(), 0600) != 0 || listen(listener.socket.fd, 64) != 0)
        return {CURRENT_SOURCE_LOCATION, sstrerror(errno)};
    // The listener is moved out, which empties the local one's path, so its destructor leaves the
    // file alone.
    return listener;
}

result<socket_handle, basic_error> accept(named_socket_listener& listener) {
    socket_handle connection;
    do {
        connection = socket_handle(accept4(listener.socket.fd, nullptr, nullptr, SOCK_CLOEXEC));
    } while (!connection && errno == EINTR);
    if (!connection) return {CURRENT_SOURCE_LOCATION, sstrerror(errno)};
    long const user = peer_user(connection.fd);
    // An unknown peer gives -1, which matches no user, so it is refused as well.
    if (user != long(geteuid())) {
        connection.close();
        // The listener is as good as before: callers tell that by errno.
        errno = EACCES;
        return {CURRENT_SOURCE_LOCATION, "Refused a connection from user " + std::to_string(user)};
    }
    return connection;
}

result<socket_handle, basic_error> connect_to_named(substring name) {
    socket_folder const folder = find_socket_folder();
    std::string const path = path_in(folder, name);
    if (path.size() > max_socket_path) return {CURRENT_SOURCE_LOCATION, too_long_message(path)};
    if (folder.shared_tmp) {
        std::string const problem = check_private_folder(folder.path);
        // A missing folder means no listener: report it as the missing file it implies.
        if (!problem.empty() && is_directory(folder.path))
            return {CURRENT_SOURCE_LOCATION, unsafe_folder_message(folder.path, problem)};
    }

    socket_handle connection(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!connection) return {CURRENT_SOURCE_LOCATION, sstrerror(errno)};
    int const error = connect_to_path(connection.fd, path);
    // Uses the returned code, since errno need not hold the failure that SO_ERROR reported.
    if (error != 0) return {CURRENT_SOURCE_LOCATION, sstrerror(error)};
    long const user = peer_user(connection.fd);
    if (user != long(geteuid()))
        return {CURRENT_SOURCE_LOCATION, "Refused a listener run by user " + std::to_string(user)};
    return connection;
}
