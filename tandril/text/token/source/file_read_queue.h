#pragma once
// file_read_queue: the "file_read_thread" readers that load files into
// buffers. At most four run at a time; further loads wait in a first-in,
// first-out queue that the running readers work through. Until start-up
// opens the gate no reader starts, so that the first window appears before
// files are read.

#include <condition_variable>
#include <deque>

#include "core/mutex.h"
#include "tandril/text/lexer/lexer_scratch.h"

// One load as the readers see it. A reader calls run once and then never
// touches the job again: run hands the job on (to the main thread) itself.
class file_read_job {
public:
    virtual ~file_read_job() = default;
    // `scratch` belongs to the reader and serves all of its jobs.
    virtual void run(lexer_scratch* scratch) = 0;
};

class file_read_queue {
public:
    static constexpr int reader_limit = 4;
    // Readers started when the gate opens; the rest start with later loads.
    static constexpr int readers_at_opening = 2;

    file_read_queue() = default;
    // Waits for the readers to finish.
    ~file_read_queue();
    file_read_queue(file_read_queue const&) = delete;
    file_read_queue& operator=(file_read_queue const&) = delete;

    // The queue of the editor's loads; never destroyed.
    static file_read_queue& process();

    // Starts a reader with the job, or queues it when none may start. The
    // job must stay alive until it has run.
    void add(file_read_job* job);
    // The first call opens the gate; later calls do nothing.
    void open_gate();
    // Moves a queued job to the front; false when it is not queued.
    bool prioritize(file_read_job* job);

    // For tests and shutdown: blocks until no reader runs.
    void wait_until_idle();

private:
    static void* reader_main(void* queue);
    // Runs jobs from the front of the queue until it is empty.
    void work_through_queue();
    // Under `lock`: counts a reader and starts its thread; false when the
    // system refused the thread.
    bool start_reader();

    mutex lock;
    std::condition_variable_any idle;
    std::deque<file_read_job*> pending;
    int running = 0;
    bool gate_open = false;
};

// Called once by start-up, when the main loop runs.
void open_file_read_gate();
