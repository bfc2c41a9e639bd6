#include "platform/single_instance/server.h"

#include <glib.h>
#include <sys/resource.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/named_socket.h"
#include "platform/interfaces/application_event_handler.h"
#include "platform/px_init.h"
#include "platform/single_instance/frame_buffer.h"
#include "platform/single_instance/ipc_handler.h"

class px_connection {
public:
    GSource* source = nullptr;  // owned by the main context
    gpointer tag = nullptr;
    socket_handle socket;
    px_ipc_handler* handler = nullptr;
    frame_buffer frames;
    std::string unsent;       // framed answers the peer has not taken yet
    size_t unsent_offset = 0;  // how much of `unsent` it took
    bool closing = false;      // closed by the application; ends once `unsent` is out
    bool failed = false;       // a send failed or overflowed: nothing more goes out
    guint stall_timer = 0;     // while a message is half received
};

namespace {

struct client_source {
    GSource source;
    px_connection* connection;
};

struct server_state {
    GSource* source = nullptr;
    gpointer tag = nullptr;
    named_socket_listener listener;
    std::vector<socket_handle> pending;
    guint resume_timer = 0;  // while accepting waits for a free descriptor
    bool waiting_logged = false;  // since the last connection accepted
    unsigned stall_limit_ms = 0;
};

server_state* server = nullptr;

constexpr GIOCondition any_condition = GIOCondition(G_IO_IN | G_IO_ERR | G_IO_HUP | G_IO_NVAL);
constexpr GIOCondition output_condition = GIOCondition(G_IO_OUT | G_IO_ERR | G_IO_HUP | G_IO_NVAL);

// Answers are exit statuses and short texts; a client that lets this much
// pile up reads none of them and is dropped rather than kept in memory.
constexpr size_t max_unsent_bytes = size_t(16) << 20;

// How long accepting rests when no descriptor is left for a new connection.
constexpr guint accept_pause_ms = 100;

// Many clients at once must not run out of descriptors at the usual soft
// limit of 1024; the cap keeps closing descriptors before an exec cheap.
void raise_descriptor_limit() {
    rlimit limit;
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
    rlim_t const wanted = std::min<rlim_t>(limit.rlim_max, 65536);
    if (limit.rlim_cur >= wanted) return;
    limit.rlim_cur = wanted;
    setrlimit(RLIMIT_NOFILE, &limit);
}

gboolean prepare(GSource*, gint* timeout) {
    *timeout = -1;
    return FALSE;
}

gboolean server_check(GSource* source) {
    return server && server->source == source && (g_source_query_unix_fd(source, server->tag) & any_condition);
}

gboolean server_dispatch(GSource*, GSourceFunc, gpointer);
void server_finalize(GSource*);
GSourceFuncs server_functions = {prepare, server_check, server_dispatch, server_finalize, nullptr, nullptr};

// Error and invalid count too: a dead descriptor would otherwise be polled
// forever without being dispatched.
gboolean client_check(GSource* source) {
    px_connection* connection = reinterpret_cast<client_source*>(source)->connection;
    return (g_source_query_unix_fd(source, connection->tag) & (any_condition | G_IO_OUT)) != 0;
}

// Input until the application closes the connection, and output while
// answers wait.
void update_watch(px_connection* connection) {
    int condition = connection->closing ? output_condition : any_condition;
    if (!connection->unsent.empty()) condition |= G_IO_OUT;
    g_source_modify_unix_fd(connection->source, connection->tag, GIOCondition(condition));
}

// Sends what waits without blocking the main loop; false once the connection
// failed, which drops what waits.
bool send_unsent(px_connection* connection) {
    std::string& unsent = connection->unsent;
    while (connection->unsent_offset < unsent.size()) {
        ssize_t const n = send(connection->socket.fd, unsent.data() + connection->unsent_offset,
                               unsent.size() - connection->unsent_offset, MSG_DONTWAIT | MSG_NOSIGNAL);
        if (n > 0) {
            connection->unsent_offset += size_t(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        connection->failed = true;
        std::string().swap(unsent);
        connection->unsent_offset = 0;
        break;
    }
    if (connection->unsent_offset == unsent.size()) {
        std::string().swap(unsent);
        connection->unsent_offset = 0;
    }
    update_watch(connection);
    return !connection->failed;
}

gboolean drop_stalled(gpointer data) {
    auto* connection = static_cast<px_connection*>(data);
    connection->stall_timer = 0;
    CORVANE_LOG_HERE << "Dropped a single instance client that stopped in the middle of a message";
    g_source_destroy(connection->source);
    return G_SOURCE_REMOVE;
}

// A client that stops halfway through a message would hold its buffer and
// its handler's state for ever; the time runs from the last bytes that came.
void watch_for_stall(px_connection* connection, bool progressed) {
    if (connection->stall_timer && (progressed || !connection->frames.mid_frame()))
        g_source_remove(std::exchange(connection->stall_timer, 0));
    if (connection->frames.mid_frame() && !connection->stall_timer && server)
        connection->stall_timer = g_timeout_add(server->stall_limit_ms, drop_stalled, connection);
}

// Takes what has arrived without waiting and delivers each whole frame,
// also those that came just before the peer closed. False ends the
// connection: the peer closed or failed, or sent a length above the cap.
bool receive_frames(GSource* source, px_connection* connection) {
    bool ended = false;
    bool progressed = false;
    char chunk[65536];
    for (;;) {
        ssize_t const n = recv(connection->socket.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
            progressed = true;
            connection->frames.append(chunk, size_t(n));
            if (size_t(n) < sizeof chunk) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        ended = n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK);
        break;
    }
    while (std::optional<std::string> frame = connection->frames.take_frame()) {
        if (connection->handler) connection->handler->on_message(std::move(*frame));
        if (g_source_is_destroyed(source)) return false;
    }
    if (ended || connection->frames.broken()) return false;
    watch_for_stall(connection, progressed);
    return true;
}

gboolean client_dispatch(GSource* source, GSourceFunc, gpointer) {
    px_connection* connection = reinterpret_cast<client_source*>(source)->connection;
    if (!connection->unsent.empty() && !send_unsent(connection)) return FALSE;
    if (connection->closing) return !connection->unsent.empty();
    return receive_frames(source, connection);
}

void client_finalize(GSource* source) {
    px_connection* connection = reinterpret_cast<client_source*>(source)->connection;
    if (connection->stall_timer) g_source_remove(connection->stall_timer);
    delete connection->handler;
    delete connection;
}

GSourceFuncs client_functions = {prepare, client_check, client_dispatch, client_finalize, nullptr, nullptr};

void open_connection(socket_handle&& socket) {
    GSource* source = g_source_new(&client_functions, sizeof(client_source));
    g_source_set_name(source, "Single Client Connection");
    auto* connection = new px_connection;
    connection->source = source;
    connection->tag = g_source_add_unix_fd(source, socket.fd, any_condition);
    connection->socket = std::move(socket);
    reinterpret_cast<client_source*>(source)->connection = connection;
    g_source_attach(source, nullptr);
    px_application_handler()->accept_connection(connection);
    // A client usually writes as soon as it has connected: what has come
    // already is served now rather than after another turn of the loop.
    if (!g_source_is_destroyed(source) && !receive_frames(source, connection) && !g_source_is_destroyed(source))
        g_source_destroy(source);
    g_source_unref(source);
}

gboolean resume_accepting(gpointer) {
    server->resume_timer = 0;
    g_source_modify_unix_fd(server->source, server->tag, G_IO_IN);
    return G_SOURCE_REMOVE;
}

// Only a listener that is itself broken stops the server; a second start
// would otherwise find no socket and become a second instance.
bool listener_broken(int error) { return error == EBADF || error == EINVAL || error == ENOTSOCK || error == EFAULT; }

gboolean server_dispatch(GSource*, GSourceFunc, gpointer) {
    result<socket_handle, basic_error> accepted = accept(server->listener);
    if (!accepted.ok()) {
        int const error = errno;
        if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK) return TRUE;
        if (listener_broken(error)) {
            CORVANE_LOG_HERE << "Error accepting connection to single instance socket: "
                             << accepted.error().message;
            return FALSE;
        }
        if (error == EMFILE || error == ENFILE || error == ENOBUFS || error == ENOMEM) {
            // The connection stays queued; polling the listener meanwhile
            // would only spin.
            if (!server->resume_timer) {
                if (!std::exchange(server->waiting_logged, true))
                    CORVANE_LOG_HERE << "Single instance connections wait: " << accepted.error().message;
                g_source_modify_unix_fd(server->source, server->tag, GIOCondition(0));
                server->resume_timer = g_timeout_add(accept_pause_ms, resume_accepting, nullptr);
            }
            return TRUE;
        }
        // A refused peer, or one that left before it was accepted.
        CORVANE_LOG_HERE << "Single instance connection not accepted: " << accepted.error().message;
        return TRUE;
    }
    server->waiting_logged = false;
    if (px_application_handler()) {
        open_connection(std::move(accepted.value()));
    } else {
        server->pending.push_back(std::move(accepted.value()));
    }
    return TRUE;
}

void server_finalize(GSource*) {
    if (!server) return;
    if (server->resume_timer) g_source_remove(std::exchange(server->resume_timer, 0));
    server->source = nullptr;
    server->tag = nullptr;
    server->listener = named_socket_listener();
}

}  // namespace

bool px_create_single_instance_server(substring socket_name, unsigned stall_limit_ms) {
    raise_descriptor_limit();
    result<named_socket_listener, basic_error> listener = create_named(socket_name);
    if (!listener.ok()) {
        CORVANE_LOG_HERE << "Failed to create single instance unix domain socket: " << listener.error().message;
        return false;
    }
    if (!server) server = new server_state;
    server->stall_limit_ms = stall_limit_ms;
    server->listener = std::move(listener.value());
    server->source = g_source_new(&server_functions, sizeof(GSource));
    g_source_set_name(server->source, "Single Instance Server");
    server->tag = g_source_add_unix_fd(server->source, server->listener.socket.fd, G_IO_IN);
    g_source_attach(server->source, nullptr);
    g_source_unref(server->source);
    return true;
}

void px_destroy_single_instance_server() {
    if (!server) return;
    if (server->source) g_source_destroy(server->source);
    server_state* ending = std::exchange(server, nullptr);
    delete ending;  // closes the listener (removing its file) and the waiting sockets
}

void serve_pending_connections() {
    if (!server || !px_application_handler()) return;
    std::vector<socket_handle> waiting = std::move(server->pending);
    server->pending.clear();
    for (socket_handle& socket : waiting) open_connection(std::move(socket));
}

void px_connection_set_handler(px_connection* connection, px_ipc_handler* handler) {
    if (connection->handler != handler) delete connection->handler;
    connection->handler = handler;
}

bool px_connection_send(px_connection* connection, substring bytes) {
    if (connection->failed || connection->closing || g_source_is_destroyed(connection->source)) return false;
    if (connection->unsent.size() - connection->unsent_offset >= max_unsent_bytes) {
        CORVANE_LOG_HERE << "Dropped a single instance client that reads none of its answers";
        connection->failed = true;
        g_source_destroy(connection->source);
        return false;
    }
    // The core's framing: a u64 length in native byte order, then the bytes.
    uint64_t const length = bytes.length();
    connection->unsent.append(reinterpret_cast<char const*>(&length), sizeof length);
    connection->unsent.append(bytes.begin, bytes.length());
    return send_unsent(connection);
}

void px_connection_close(px_connection* connection) {
    if (g_source_is_destroyed(connection->source)) return;
    // Nothing more is read, so nothing can stall.
    if (connection->stall_timer) g_source_remove(std::exchange(connection->stall_timer, 0));
    // Answers still waiting go out first; nothing more is read meanwhile.
    if (!connection->failed && !connection->unsent.empty()) {
        connection->closing = true;
        update_watch(connection);
        return;
    }
    // The source's finalize closes the socket and deletes the handler, after
    // the dispatch in progress, if any, has returned.
    g_source_destroy(connection->source);
}
