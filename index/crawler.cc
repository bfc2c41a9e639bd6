/*
 * Runs one indexing job: it skips files whose stored record is current and shares the others among
 * worker processes, storing their replies. start makes a thread that runs crawl; crawl makes a
 * thread per slot, and serve_slot keeps that slot's worker process busy through a pair of
 * channels. The slots draw from one list through `next`, under `lock`, and cancel reaches the
 * workers through `slots` under the same lock. `state` is 1 from start on and 2 once cancelled.
 * The end of a job that was not cancelled is run_done, on the main thread.
 */
#include "index/crawler.h"

#include <unistd.h>

#include <sstream>

#include "core/application_paths.h"
#include "core/clock.h"
#include "core/current_process.h"
#include "core/file_info.h"
#include "core/indexing_log_switch.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "core/semaphore.h"
#include "core/shm_channel.h"
#include "core/spawn_process.h"
#include "core/string_buffer.h"
#include "core/thread.h"
#include "index/index_records.h"
#include "index/worker_protocol.h"

namespace {

// Marks of a file found up to date.
constexpr uint64_t current_size_mark = ~0ull - 1;
constexpr uint64_t current_time_mark = ~0ull;

std::atomic<int> process_worker_count{-1};
// Shared by the crawlers of the process, so it bounds the workers of concurrent jobs together.
semaphore* worker_permits = nullptr;
mutex worker_count_lock;
// The number goes into the channel names, which keeps those of two jobs of this process apart.
std::atomic<int> job_counter{0};
std::atomic<bool> write_failure_reported{false};

bool marked_current(crawl_file const& file) {
    return file.size == current_size_mark && file.mtime == current_time_mark;
}

}  // namespace

// Up to 7 processors give one worker. Before the cap, 8 are halved to 4 and again to 2, 10 give 5
// - 1 = 4, and 16 give 8 - 1 = 7. A failed count of -1 becomes 0 and then 1.
int crawler::automatic_worker_count(long processors) {
    long n = processors > 0 ? processors : 0;
    if (n > 2) n >>= 1;
    if (n >= 2 && n <= 4) {
        n /= 2;
    } else if (n > 4) {
        n -= 1;
    }
    return static_cast<int>(n < 1 ? 1 : n > max_workers ? max_workers : n);
}

// The first call decides and makes the semaphore; later ones ignore `requested` and return the
// same number. crawl relies on this with its call of 0, which ensures that the permits exist.
int crawler::worker_count(int requested) {
    lock_guard hold(&worker_count_lock);
    if (process_worker_count.load() < 0) {
        int const n = requested > 0 ? (requested > max_workers ? max_workers : requested)
                                    : automatic_worker_count(sysconf(_SC_NPROCESSORS_ONLN));
        // Never destroyed: jobs of any window may still hold permits at exit.
        worker_permits = new semaphore(static_cast<unsigned>(n));
        process_worker_count.store(n);
    }
    return process_worker_count.load();
}

crawler::crawler(SP<crawl_storage> storage, function<void(std::string const&)> messages)
    : storage(std::move(storage)), messages(std::move(messages)) {
    worker_command.program = get_executable_fname();
    std::vector<char const*> paths;
    get_args_for_paths(&paths);
    for (size_t i = 0; i < 3 && i < paths.size(); ++i) worker_command.paths[i] = paths[i] ? paths[i] : "";
}

crawler::~crawler() = default;

// Called from the crawl thread and the slot threads too, so `messages` must bear calls from
// several threads at once.
void crawler::log_line(bool important, char const* function, std::string const& text) {
    if (messages) messages(text);
    if (important || log_indexing()) log_message(function, "crawler", -1, text.data(), text.size());
}

void crawler::start(std::vector<crawl_file> job_files, memory_arena&& job_arena, uint64_t stamp) {
    syntax_stamp = stamp;
    files = std::move(job_files);
    arena = std::move(job_arena);
    state.store(1);
    if (files.empty()) {
        run_done();
        return;
    }
    // The thread works on a bare pointer, so it needs a count of its own; post_finish gives it
    // back, also when no thread could be made.
    retain();
    thread_handle const thread = create_thread(run_crawl_thread, this);
    if (thread) {
        detach_thread(thread);
    } else {
        post_finish();
    }
}

void crawler::cancel(bool wait) {
    // Set before the lock is taken: a worker entered in `slots` after the loop below finds the
    // state changed and is ended by spawn_worker_process itself.
    state.store(2);
    done = nullptr;
    std::vector<int> pids;
    {
        lock_guard hold(&lock);
        for (int i = 0; i < active; ++i) {
            worker_slot& slot = slots[i];
            if (slot.process) slot.process.terminate();
            if (slot.requests) poison_shm_channel(slot.requests);
            if (slot.replies) poison_shm_channel(slot.replies);
        }
    }
    if (!wait) return;
    // The slot threads reap their workers; this only waits for them to go.
    for (int waited = 0; waited < 500; waited += 10) {
        bool any = false;
        {
            // Taken anew each round, since end_worker needs it to empty a slot.
            lock_guard hold(&lock);
            for (int i = 0; i < active; ++i) any = any || static_cast<bool>(slots[i].process);
        }
        if (!any) break;
        sleep_in_ms(10);
    }
}

// Counts files handed out, not answered: 30 of 120 gives 0.25 with some of the 30 still at the
// workers. It is 0 until the files have been counted.
double crawler::progress() const {
    uint64_t const total = to_process.load();
    return total == 0 ? 0.0 : static_cast<double>(handed_out.load()) / static_cast<double>(total);
}

// Once: what `done` holds (often the crawler itself, through its owner's
// references) goes with it.
void crawler::run_done() {
    function<void()> finished = std::move(done);
    done = nullptr;
    if (finished) finished();
}

void crawler::post_finish() {
    px_run_on_main_thread(
        [self = SP<crawler>(this)] {
            self->run_done();
            // The job's own reference, taken by start.
            self->release();
        },
        0);
}

void* crawler::run_crawl_thread(void* self) {
    static_cast<crawler*>(self)->crawl();
    return nullptr;
}

// Each way out must call post_finish once, or `done` does not run and start's reference stays.
// Each way out after a permit is taken must also give it back.
void crawler::crawl() {
    if (!storage->is_available()) {
        log_line(true, "run_crawl_thread", "indexing: crawldb not available, indexing abandoned");
        post_finish();
        return;
    }
    int const job = job_counter.fetch_add(1) + 1;
    uint64_t count = 0;
    for (crawl_file& file : files) {
        if (state.load() != 1) break;
        file_record_header header;
        // Size, time and syntax stamp must all match, so a change of syntaxes makes an unchanged
        // file stale.
        if (read_file_record_header(*storage, file.path, &header) && header.size == file.size &&
            header.mtime == file.mtime && header.stamp == syntax_stamp) {
            file.size = current_size_mark;
            file.mtime = current_time_mark;
        } else if (!marked_current(file)) {
            ++count;
        }
    }
    to_process.store(count);
    if (count == 0 || state.load() != 1) {
        post_finish();
        return;
    }

    int const workers = worker_count(0);
    // One worker per four files, plus one: 3 files want 1, 10 want 3, and 100 want 26, or the
    // process's number if that is lower.
    int wanted = static_cast<int>(std::min<uint64_t>(count / 4 + 1, static_cast<uint64_t>(workers)));
    // Waits for one permit and takes further ones only if they are free at once; a job that held
    // some while waiting for more could block against another doing the same.
    if (!worker_permits->try_wait()) {
        std::ostringstream line;
        line << "indexing [job " << job << "]: waiting for workers to become available\u2026";
        log_line(false, "run_crawl_thread", line.str());
        worker_permits->wait();
    }
    if (state.load() != 1) {
        worker_permits->signal();
        post_finish();
        return;
    }
    int taken = 1;
    while (taken < wanted && worker_permits->try_wait()) ++taken;
    wanted = taken;
    {
        std::ostringstream line;
        line << "indexing [job " << job << "]: spawning " << wanted << " workers to process " << count << " files";
        log_line(false, "run_crawl_thread", line.str());
    }
    {
        lock_guard hold(&lock);
        active = wanted;
        next = 0;
        handed_out.store(0);
    }
    int64_t const started = timestamp_now();
    std::vector<slot_start> starts;
    // The threads get pointers into `starts`, so it is filled before the first one runs and
    // outlives the joins.
    starts.reserve(static_cast<size_t>(wanted));
    for (int slot = 0; slot < wanted; ++slot) starts.push_back({this, job, slot});
    std::vector<thread_handle> threads;
    for (slot_start& s : starts) {
        thread_handle const thread = create_thread(run_crawl_worker_thread, &s);
        if (thread) threads.push_back(thread);
    }
    for (thread_handle thread : threads) join_thread(thread);
    {
        lock_guard hold(&lock);
        active = 0;
    }
    std::ostringstream line;
    line << "indexing [job " << job << "]: indexed " << handed_out.load() << " files in "
         << timestamp_to_seconds(timestamp_now() - started) << "s";
    log_line(false, "run_crawl_thread", line.str());
    post_finish();
    // post_finish may already have let the crawler go on the main thread, so from there on only
    // locals and the process-wide semaphore are used.
    for (int i = 0; i < wanted; ++i) worker_permits->signal();
}

void* crawler::run_crawl_worker_thread(void* start) {
    slot_start const* s = static_cast<slot_start const*>(start);
    s->self->serve_slot(s->job, s->slot);
    return nullptr;
}

bool crawler::spawn_worker_process(int job, int slot) {
    unsigned int const editor = static_cast<unsigned int>(current_pid());
    std::string const request_name = crawl_request_channel_name(editor, job, slot);
    std::string const reply_name = crawl_reply_channel_name(editor, job, slot);
    std::string error;
    // Made before the process, because the worker opens both by name as it starts.
    shm_channel* requests = create_shm_channel(request_name.c_str(), &error);
    shm_channel* replies = requests ? create_shm_channel(reply_name.c_str(), &error) : nullptr;
    if (!requests || !replies) {
        destroy_shm_channel(requests, request_name.c_str());
        std::ostringstream line;
        line << "indexing [job " << job << "]: failed to create shm channel for worker " << slot << "; " << error;
        log_line(true, "spawn_worker_process", line.str());
        return false;
    }
    std::string const editor_pid = std::to_string(editor);
    // The order is the one crawl_worker_main and crawl_worker_loop read: channels at 2 and 3,
    // process id at 4, folders from 5.
    char const* argv[] = {worker_command.program.c_str(), "--crawl", request_name.c_str(), reply_name.c_str(),
                          editor_pid.c_str(), worker_command.paths[0].c_str(), worker_command.paths[1].c_str(),
                          worker_command.paths[2].c_str(), nullptr};
    result<process_handle, basic_error> child =
        spawn_process(argv[0], argv, process_environment(), nullptr, nullptr, nullptr, nullptr, 0);
    if (!child.ok()) {
        std::ostringstream line;
        line << "indexing [job " << job << "]: unable to spawn worker " << slot << ": " << child.error().message;
        log_line(true, "spawn_worker_process", line.str());
        destroy_shm_channel(requests, request_name.c_str());
        destroy_shm_channel(replies, reply_name.c_str());
        return false;
    }
    lock_guard hold(&lock);
    worker_slot& s = slots[slot];
    s.process = std::move(child.value());
    s.requests = requests;
    s.replies = replies;
    s.request_name = request_name;
    s.reply_name = reply_name;
    // Cancelled while starting: the cancel did not see this worker.
    if (state.load() != 1) {
        s.process.terminate();
        poison_shm_channel(requests);
        poison_shm_channel(replies);
    }
    return true;
}

void crawler::end_worker(int slot) {
    worker_slot taken;
    {
        // The slot is emptied under the lock so that cancel cannot poison a channel being
        // destroyed. Ending the process and waiting for it happen outside, where they hold up no
        // other slot.
        lock_guard hold(&lock);
        worker_slot& s = slots[slot];
        taken.process = std::move(s.process);
        taken.requests = std::exchange(s.requests, nullptr);
        taken.replies = std::exchange(s.replies, nullptr);
        taken.request_name = std::move(s.request_name);
        taken.reply_name = std::move(s.reply_name);
    }
    destroy_shm_channel(taken.requests, taken.request_name.c_str());
    destroy_shm_channel(taken.replies, taken.reply_name.c_str());
    if (taken.process) {
        taken.process.terminate();
        taken.process.wait(nullptr);
    }
}

void crawler::store(crawl_file const& file, substring section1, substring section2) {
    if (storage->put(file.path, section1) && storage->put(word_table_key(file.path), section2)) return;
    // exchange returns the old value, so one thread of several logs the failure, once per process.
    if (!write_failure_reported.exchange(true))
        log_line(true, "run_crawl_worker_thread",
                 "indexing: Unable to write to index, index is likely corrupted, and will be recreated after "
                 "restarting.");
}

bool crawler::send_next(int slot, crawl_file* file, shm_channel** replies) {
    if (state.load() != 1) return false;
    shm_channel* requests;
    {
        lock_guard hold(&lock);
        while (next < files.size() && marked_current(files[next])) ++next;
        if (next >= files.size()) return false;
        *file = files[next++];
        handed_out.fetch_add(1);
        // Read afresh each time, as a restarted worker has new channels.
        requests = slots[slot].requests;
        *replies = slots[slot].replies;
    }
    shm_write(requests, file->path.begin, file->path.length());
    return true;
}

void crawler::serve_slot(int job, int slot) {
    if (!spawn_worker_process(job, slot)) return;
    string_buffer reply;
    crawl_file file;
    shm_channel* replies = nullptr;
    bool sent = send_next(slot, &file, &replies);
    while (sent) {
        substring section1, section2;
        bool const answered = shm_read(replies, &reply, 0, reply_timeout_ms);
        if (answered && split_reply(substring(reply.data, reply.data + reply.length), &section1, &section2)) {
            // The worker starts on the next file while this reply is stored.
            crawl_file const answered_file = file;
            sent = send_next(slot, &file, &replies);
            // The sections point into `reply`, so they must be stored before the next shm_read
            // refills it.
            store(answered_file, section1, section2);
            continue;
        }
        // Cancelled: no record is written, so the file is still due in a later job.
        if (!answered && state.load() != 1) break;
        // No reply in time, or one whose lengths do not add up (no sound
        // worker sends that): the worker is replaced either way.
        int pid;
        {
            lock_guard hold(&lock);
            pid = slots[slot].process.pid();
        }
        std::ostringstream line;
        line << "worker " << slot << " pid:" << pid << " appears stuck while processing file " << file.path
             << ", killing process and restarting worker";
        log_line(true, "run_crawl_worker_thread", line.str());
        end_worker(slot);
        bool const restarted = spawn_worker_process(job, slot);
        std::string const path = file.path.str();
        file_info info;
        bool const examined = stat_file(path.c_str(), &info) && info.size >= 0;
        binary_output_stream first, second;
        // An empty record with the file's present size and time and the current stamp makes the
        // next job find it up to date, so a file that hangs a worker is not tried again until it
        // or the syntaxes change.
        write_empty_sections(first, second, examined ? static_cast<uint64_t>(info.size) : unknown_file_size,
                             examined ? static_cast<uint64_t>(info.write_time) : unknown_file_time, syntax_stamp);
        store(file, substring(first.begin, first.end), substring(second.begin, second.end));
        if (!restarted) return;
        sent = send_next(slot, &file, &replies);
    }
    end_worker(slot);
}
