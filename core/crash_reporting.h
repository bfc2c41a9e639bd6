#pragma once
// Crash reporting.
//
// Design: no separate handler program. Registration opens the
// "Crash Reports" folder once and installs a signal handler on an alternate
// stack; on a crash the handler itself writes a small text report (signal,
// fault address, pid, backtrace, annotations) into that folder with
// async-signal-safe calls only, then lets the signal kill the process. This
// is the simplest form that still survives a smashed heap: nothing is
// allocated or locked after the crash, and no second process has to be
// kept alive.
//
// The handler identifier "<descriptor>:<pid>" names the open folder
// descriptor and the registering process. The descriptor has no
// close-on-exec flag, but spawn_process closes it unless the child is
// started with spawn_keep_descriptors, as a plug-in runner must be. A child
// that attaches writes its own reports into the same folder through it.
//
// Reports stay on disk. They would go to "https://<host>/api/upload", but
// the host is empty unless set, and while it is empty uploads are off.

#include <string>

// Starts crash reporting for this process, writing into
// data_dir + "/Crash Reports", made when missing. Only the first successful
// call in a process (registration or attachment) does anything; later calls
// return false. The program's hash joins the reports once a thread of its
// own has read the program.
bool register_crash_handler(std::string&& ident, std::string const& data_dir);

// Whether the reports carry the program's hash yet.
bool crash_report_hash_ready();

// The editor's start-up call: registers "corvane_text_4215" with the local
// data folder, except when the program runs from a build tree. True when
// crash reporting is on afterwards.
bool register_editor_crash_handler();

// "<descriptor>:<pid>" of the registered handler; empty when there is none.
std::string get_crash_handler_id();

// For a child process started with the editor's identifier: reports its
// crashes into the editor's folder. False for a malformed identifier, a zero
// descriptor or pid, a descriptor that is not an open folder, or when this
// process already reports its crashes.
bool attach_crash_handler(std::string const& id);

// The upload server's host, empty by default. While it is empty nothing is
// uploaded and crash_upload_url() is empty.
void set_crash_upload_host(std::string host);
std::string crash_upload_url();

// Stores to address 0, crashing the process with a segmentation fault.
[[noreturn]] void deliberately_crash_for_testing();
