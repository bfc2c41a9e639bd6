/*
 * Passes requests from the desktop and from later starts on to the window list, which it does not
 * own and which must outlive it.
 */
#include "app/startup/instance_requests.h"

#include "app/opening/connection_handler.h"
#include "app/opening/open_folder.h"
#include "app/opening/open_paths.h"
#include "app/windows/application_window_list.h"
#include "platform/single_instance/server.h"

bool instance_requests::can_end_session() { return windows->can_quit(); }

void instance_requests::quit(function<void(bool) &&> done) { windows->quit(std::move(done)); }

void instance_requests::accept_connection(px_connection* connection) {
    connection_handler::replies out;
    out.send = [connection](substring bytes) { px_connection_send(connection, bytes); };
    out.close = [connection] { px_connection_close(connection); };
    // Each connection gets a handler of its own. Its replies hold the bare connection pointer, so
    // they may be called only while that connection exists.
    px_connection_set_handler(connection, new connection_handler(windows, std::move(out)));
}

// The leading :: picks the free function; the bare name would find this method.
void instance_requests::open_paths(std::vector<std::string> const& paths) { ::open_paths(*windows, paths); }

void instance_requests::new_file() { new_file_request(*windows); }
