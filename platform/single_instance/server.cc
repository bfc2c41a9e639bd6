#include "platform/single_instance/server.h"

#include <glib.h>
#include <sys/socket.h>

#include <cerrno>
#include <string>
#include <utility>
#include <vector>

#include "core/log.h"
#include "core/named_socket.h"
#include "core/socket_frame.h"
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
};

server_state* server = nullptr;

constexpr GIOCondition any_condition = GIOCondition(G_IO_IN | G_IO_ERR | G_IO_HUP | G_IO_NVAL);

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
    return (g_source_query_unix_fd(source, connection->tag) & any_condition) != 0;
}

// Takes what has arrived without waiting and delivers each whole frame,
// also those that came just before the peer closed. False ends the
// connection: the peer closed or failed, or sent a length above the cap.
bool receive_frames(GSource* source, px_connection* connection) {
    bool ended = false;
    char chunk[65536];
    for (;;) {
        ssize_t const n = recv(connection->socket.fd, chunk, sizeof chunk, MSG_DONTWAIT);
        if (n > 0) {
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
    return !ended && !connection->frames.broken();
}

gboolean client_dispatch(GSource* source, GSourceFunc, gpointer) {
    return receive_frames(source, reinterpret_cast<client_source*>(source)->connection);
}

void client_finalize(GSource* source) {
    px_connection* connection = reinterpret_cast<client_source*>(source)->connection;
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

gboolean server_dispatch(GSource*, GSourceFunc, gpointer) {
    result<socket_handle, basic_error> accepted = accept(server->listener);
    if (!accepted.ok()) {
        int const error = errno;
        // A peer that left before being accepted, or a refused one, is no
        // reason to stop serving.
        if (error == EINTR || error == EAGAIN || error == EWOULDBLOCK || error == ECONNABORTED) return TRUE;
        CORVANE_LOG_HERE << "Error accepting connection to single instance socket: " << accepted.error().message;
        return FALSE;
    }
    if (px_application_handler()) {
        open_connection(std::move(accepted.value()));
    } else {
        server->pending.push_back(std::move(accepted.value()));
    }
    return TRUE;
}

void server_finalize(GSource*) {
    if (!server) return;
    server->source = nullptr;
    server->tag = nullptr;
    server->listener = named_socket_listener();
}

}  // namespace

bool px_create_single_instance_server(substring socket_name) {
    result<named_socket_listener, basic_error> listener = create_named(socket_name);
    if (!listener.ok()) {
        CORVANE_LOG_HERE << "Failed to create single instance unix domain socket: " << listener.error().message;
        return false;
    }
    if (!server) server = new server_state;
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
    return write_frame(connection->socket, bytes);
}

void px_connection_close(px_connection* connection) {
    // The source's finalize closes the socket and deletes the handler, after
    // the dispatch in progress, if any, has returned.
    if (!g_source_is_destroyed(connection->source)) g_source_destroy(connection->source);
}
