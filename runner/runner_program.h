#pragma once
// The spine both runner programs share: the channels to the editor, the
// editor watch, the announcement, the message loop and the orderly end.

class shm_bundle;

// The channels named after the editor's process id and "-" +
// g_runner_version; null after "unable to open channels" is printed.
shm_bundle* open_editor_channels(char const* editor_pid);

// Watches the editor, announces the runner (request 1) and serves events
// until event 1; then corvane_plugin.on_exit gets the on-exit log path
// (the log path + "/" + exit_log_name, made native). Returns main's status
// for an orderly end; when the editor vanished the watch ends the process
// with status 1 instead.
int serve_editor(shm_bundle* bundle, char const* editor_pid, char const* exit_log_name);
