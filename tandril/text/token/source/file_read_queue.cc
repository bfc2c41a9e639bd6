#include "tandril/text/token/source/file_read_queue.h"

#include "core/log.h"
#include "core/thread.h"

file_read_queue::~file_read_queue() { wait_until_idle(); }

file_read_queue& file_read_queue::process() {
    // Readers may still run while the process exits.
    static file_read_queue* queue = new file_read_queue;
    return *queue;
}

void file_read_queue::add(file_read_job* job) {
    {
        lock_guard hold(&lock);
        pending.push_back(job);
        if (!gate_open || running >= reader_limit || start_reader() || running > 0) return;
        // No reader runs and none can start: read here rather than never.
        ++running;
    }
    CORVANE_LOG_HERE << "unable to start a file reader thread, reading on this thread";
    work_through_queue();
}

void file_read_queue::open_gate() {
    lock_guard hold(&lock);
    if (gate_open) return;
    gate_open = true;
    for (int i = 0; i < readers_at_opening && running < static_cast<int>(pending.size()); ++i) {
        if (!start_reader()) break;
    }
}

bool file_read_queue::prioritize(file_read_job* job) {
    lock_guard hold(&lock);
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (*it != job) continue;
        pending.erase(it);
        pending.push_front(job);
        return true;
    }
    return false;
}

void file_read_queue::wait_until_idle() {
    lock.lock();
    idle.wait(lock, [this] { return running == 0; });
    lock.unlock();
}

bool file_read_queue::start_reader() {
    ++running;
    thread_handle thread = create_thread(&reader_main, this);
    if (thread == 0) {
        --running;
        return false;
    }
    detach_thread(thread);
    return true;
}

void* file_read_queue::reader_main(void* queue) {
    set_current_thread_name("file_read_thread");
    static_cast<file_read_queue*>(queue)->work_through_queue();
    return nullptr;
}

void file_read_queue::work_through_queue() {
    lexer_scratch scratch;
    lock.lock();
    while (!pending.empty()) {
        file_read_job* job = pending.front();
        pending.pop_front();
        lock.unlock();
        job->run(&scratch);
        lock.lock();
    }
    --running;
    pending.shrink_to_fit();
    if (running == 0) idle.notify_all();
    lock.unlock();
}

void open_file_read_gate() { file_read_queue::process().open_gate(); }
