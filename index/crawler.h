#pragma once
// crawler: one indexing job of a window. Given the files that may need
// indexing, it finds those without a current record in the storage, starts
// indexing workers for them within the process's worker count (shared by
// every window's jobs), feeds each worker one path at a time from a thread
// per worker, stores every reply, and replaces a worker that does not
// answer within 10 s, storing the empty record for its file so that the
// next job does not try it again while the file and the syntaxes stay the
// same. The main thread hears the end through `done`.
//
// start and cancel run on the main thread; the job runs on a detached
// thread of its own, which keeps the crawler alive until `done` has run.

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/memory_arena.h"
#include "core/mutex.h"
#include "core/process_handle.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "index/crawl_storage.h"

struct shm_channel;

struct crawl_file {
    substring path;  // in the job's arena
    uint32_t file_id = 0;
    uint64_t size = 0;   // as the folder catalogue holds them
    uint64_t mtime = 0;
};

// How workers are started: the program (the editor's own) and the three
// root folders a child receives.
struct crawl_worker_command {
    std::string program;
    std::string paths[3];
};

class crawler : public ref_counted {
public:
    static constexpr int max_workers = 16;
    static constexpr long reply_timeout_ms = 10000;

    // The process's worker count, worked out on the first call from the
    // request (above 0) or from the processors; later calls change nothing.
    static int worker_count(int requested);
    // The count for `processors` online processors with no request.
    static int automatic_worker_count(long processors);

    // `messages` (may be empty) receives every line, from the job's threads.
    crawler(SP<crawl_storage> storage, function<void(std::string const&)> messages);
    ~crawler() override;

    // Run on the main thread when the job ends, unless cancelled first.
    function<void()> done;
    // The editor's program and folders unless replaced before start.
    crawl_worker_command worker_command;

    // Main thread. With no files `done` runs at once.
    void start(std::vector<crawl_file> files, memory_arena&& arena, uint64_t syntax_stamp);
    // Main thread. Drops `done`, kills the workers and poisons their
    // channels, so that waiting reads and writes fail at once; with `wait`,
    // waits up to 500 ms for each worker to end.
    void cancel(bool wait);

    bool started() const { return state.load() != 0; }
    bool cancelled() const { return state.load() == 2; }
    // The job's files, paths in its arena; set by start.
    std::vector<crawl_file> const& job_files() const { return files; }

    // Files handed to workers over files to index; 0 before the count.
    double progress() const;
    char const* progress_text() const { return "Indexing Files"; }

private:
    struct worker_slot {
        process_handle process;
        shm_channel* requests = nullptr;
        shm_channel* replies = nullptr;
        std::string request_name;
        std::string reply_name;
    };
    struct slot_start {
        crawler* self;
        int job;
        int slot;
    };

    static void* run_crawl_thread(void* self);
    static void* run_crawl_worker_thread(void* start);
    void crawl();
    void serve_slot(int job, int slot);
    // Writes the next file not current to the slot's worker, taking it and
    // the slot's reply channel; false, sending nothing, when none is left
    // or the job no longer runs.
    bool send_next(int slot, crawl_file* file, shm_channel** replies);
    bool spawn_worker_process(int job, int slot);
    // Takes the slot's worker and channels out under the lock, then kills
    // the worker, waits for it and unlinks the channels.
    void end_worker(int slot);
    void store(crawl_file const& file, substring section1, substring section2);
    void post_finish();
    void run_done();
    void log_line(bool important, char const* function, std::string const& text);

    SP<crawl_storage> const storage;
    function<void(std::string const&)> messages;
    std::atomic<int> state{0};  // 0 new, 1 running, 2 cancelled
    std::vector<crawl_file> files;
    memory_arena arena;
    std::atomic<uint64_t> to_process{0};
    mutex lock;  // guards the slots, active, next and handed_out
    worker_slot slots[max_workers];
    int active = 0;
    uint32_t next = 0;
    std::atomic<uint32_t> handed_out{0};
    uint64_t syntax_stamp = 0;
};
