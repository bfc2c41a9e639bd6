#pragma once
// The session bus connection, made ahead of the application object's
// registration. Connecting takes a few round trips through the bus daemon;
// started on a thread of its own before GTK starts, it runs beside GTK's
// own start, and the registration finds the connection made (or waits for
// the rest of it). The connection is GIO's shared one and lives as long as
// the process.

// Main thread, before the application object registers; at most once.
void start_session_bus_connection();
