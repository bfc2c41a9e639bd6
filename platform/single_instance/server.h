#pragma once
// The single-instance server: a later start of the editor connects to the
// named socket and sends its command line as framed messages. Connections
// made before the application registered its event handler wait, and are
// handed to it in order once it does. Everything runs on the main thread in
// the default GLib main context; no read or write ever blocks it. Only a
// broken listener stops the server: a refused peer, a client that left or a
// lack of descriptors (accepting then rests a moment) ends one connection at
// most, and so does a client that stops for `stall_limit_ms` in the middle
// of a message.

#include "core/substring.h"

class px_connection;
class px_ipc_handler;

// Listens on the named socket; false (logged) when it cannot be made.
bool px_create_single_instance_server(substring socket_name, unsigned stall_limit_ms = 10000);
// Stops listening, removes the socket file and closes the connections that
// still wait for the application. Main-loop teardown.
void px_destroy_single_instance_server();
// Hands the waiting connections to the registered application handler;
// called when it is registered.
void serve_pending_connections();

// The connection owns `handler` from now on, deleting an earlier one.
void px_connection_set_handler(px_connection* connection, px_ipc_handler* handler);
// One framed message, sent or queued while the client is slow to read; false
// when the connection failed, and when the client let 16 MiB of answers pile
// up, which drops it.
bool px_connection_send(px_connection* connection, substring bytes);
// Ends the connection: its socket is closed and its handler deleted, once the
// answers still queued went out (or the client failed).
void px_connection_close(px_connection* connection);
