/*
 * Writes sessions to disk on a worker thread, one job at a time. start joins the previous job and
 * hands a new one to the thread; the job fills in the deferred texts, encodes and writes the file,
 * and reports through the continuation. The session_writer owns the job until join deletes it, and
 * while the thread works only the atomic finished flag is read from outside.
 */
#include "app/session/session_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <utility>

#include "core/clock.h"
#include "core/file_operations.h"
#include "core/json_writer.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "core/write_file.h"

namespace {

// So that the rename itself survives a power cut.
void sync_folder(std::string const& folder) {
    int const fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    (void)fsync(fd);
    close(fd);
}

std::atomic<bool> slow_save_told{false};

void warn_when_slow(int64_t t0, int64_t t1, int64_t t2, int64_t t3) {
    // Whole milliseconds, rounded down: a build of 60,999,999 ns counts as 60 and does not warn.
    int64_t const build = (t1 - t0) / 1000000, encode = (t2 - t1) / 1000000, write = (t3 - t2) / 1000000;
    if (build <= 60 && encode <= 1000 && write <= 1000) return;
    // One warning per process, whichever writer is slow first.
    if (slow_save_told.exchange(true)) return;
    CORVANE_LOG_HERE << "Saving the session file took longer than expected. This may result in slowdowns and is "
                        "usually caused by large unsaved files, large number of selections or misbehaving plugins. "
                        "(build: "
                     << build << "ms, encode: " << encode << "ms, write: " << write << "ms)";
}

}  // namespace

session_write_outcome write_session_file(std::string const& path, value const& session, int64_t t0, int64_t t1) {
    string_buffer text;
    write_pretty_value(session, &text);
    int64_t const t2 = timestamp_now();
    std::string const folder = branch_path(path).str();
    // The state folder holds unsaved text: a new one is the user's alone.
    if (!folder.empty()) (void)mkdir(folder.c_str(), 0700);
    // In the same folder as the target, so the rename stays within one file system and replaces
    // the old file in one step.
    std::string const temporary = path + ".tmp";
    if (!write_file(temporary.c_str(), text.data, text.length,
                    write_file_fsync | write_file_atomic | write_file_private)) {
        return {false, "Unable to write to session file: " + temporary};
    }
    if (!rename_file(temporary.c_str(), path.c_str())) return {false, "Unable to replace session file: " + path};
    sync_folder(folder);
    warn_when_slow(t0, t1, t2, timestamp_now());
    return {};
}

struct session_writer::job {
    std::string path;
    value session;
    std::vector<deferred_contents> texts;
    session_write_continuation done;
    int64_t t0 = 0;
    int64_t t1 = 0;
    std::atomic<bool> finished{false};

    void work() {
        fill_deferred_contents(&session, std::move(texts));
        session_write_outcome const outcome = write_session_file(path, session, t0, t1);
        // The job lives until the next join, which may be much later; the session's memory is
        // given back now.
        session = value();
        if (done) {
            std::move(done)(outcome);
        } else if (!outcome.ok) {
            CORVANE_LOG_HERE << outcome.error;
        }
        // Set last, so busy() stays true while the continuation runs.
        finished = true;
    }
};

void* session_writer::run(void* argument) {
    set_current_thread_name("session writer");
    static_cast<job*>(argument)->work();
    return nullptr;
}

void session_writer::start(std::string path, value session, session_write_continuation done, int64_t t0, int64_t t1,
                           std::vector<deferred_contents> texts) {
    // `running` must be free before it is set again, or the old job would leak. The continuation
    // must not call start or join: it would wait for its own thread.
    join();
    auto* j = new job;
    j->path = std::move(path);
    j->session = std::move(session);
    j->texts = std::move(texts);
    j->done = std::move(done);
    j->t0 = t0;
    j->t1 = t1;
    running = j;
    thread = create_thread(&session_writer::run, j);
    // The write runs on the caller's thread; join then has no thread to wait for and just deletes
    // the job.
    if (thread == 0) {
        j->work();
        join();
    }
}

void session_writer::join() {
    if (thread != 0) join_thread(thread);
    thread = 0;
    delete running;
    running = nullptr;
}

bool session_writer::busy() const { return running && !running->finished; }
