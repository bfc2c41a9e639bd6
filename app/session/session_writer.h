#pragma once
// Puts a session on disk off the main thread. The text goes to the path
// with ".tmp" after it (private to the user, in a folder made private when
// it is new), is synced, renamed over the path, and the folder is synced,
// so a crash at any moment leaves the old file or the new one whole. At
// most one write runs; a new one waits for the last, so they land in order.

#include <cstdint>
#include <string>
#include <vector>

#include "app/session/deferred_contents.h"
#include "core/function.h"
#include "core/thread.h"
#include "core/value.h"

struct session_write_outcome {
    bool ok = true;
    std::string error;
};

// Runs on the writer thread.
using session_write_continuation = function<void(session_write_outcome const&) &&>;

// The writer thread's body; t0 and t1 (monotonic nanoseconds) bound the
// building of the value, for the slow-save warning.
session_write_outcome write_session_file(std::string const& path, value const& session, int64_t t0, int64_t t1);

class session_writer {
public:
    session_writer() = default;
    ~session_writer() { join(); }
    session_writer(session_writer const&) = delete;
    session_writer& operator=(session_writer const&) = delete;

    // Joins the running write, then starts this one, which first puts the
    // texts into the session. Without a thread the write runs here, so a
    // session is never dropped.
    void start(std::string path, value session, session_write_continuation done, int64_t t0, int64_t t1,
               std::vector<deferred_contents> texts = {});
    // Waits for the running write, if any.
    void join();
    // A write is still running (it may have just finished).
    bool busy() const;

private:
    struct job;
    static void* run(void* job);
    thread_handle thread = 0;
    job* running = nullptr;
};
