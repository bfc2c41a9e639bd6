/*
 * Turns file operations into requests that an io_scheduler queues for its workers. The callback
 * forms own their path and callback; run does the system work on a worker and dispatches a result
 * that holds on to the request and reaches the callback's two sides through it. Single-folder
 * listings differ: they call the worker side themselves and push one item to the result queue for
 * the requester side. The future forms bind a piece of work to a promise instead and are queued at
 * priority 0.
 */
#include "core/default_file_system.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/file_operations.h"
#include "core/log.h"
#include "core/memory_arena.h"
#include "core/read_file.h"
#include "core/result_helper.h"
#include "core/scan_dir.h"

namespace {

// Names of a listing: most folders' fit the first block, and small blocks
// come from the allocator's per-thread caches.
constexpr unsigned long scan_arena_first_block = 2 * 1024;
constexpr unsigned long scan_arena_block = 64 * 1024;

// A request that owns its path and its callback.
template <class Callback>
class callback_request : public io_request {
public:
    // The path is copied because the request runs later, when the caller's characters may be gone.
    // The callback is owned from here on, so the caller must neither delete it nor give it to a
    // second request.
    callback_request(substring path, Callback* callback) : path(path.str()), callback(callback) {}
    std::string const path;
    std::unique_ptr<Callback> const callback;
};

// A result that keeps its request, and so the path and callback, alive.
template <class Request>
class request_result : public result_helper {
protected:
    explicit request_result(Request* request) : request(request) {}
    SP<Request> const request;
};

// read_file

using read_file_request_base = callback_request<read_file_callback>;

// Hands the bytes of one read to both sides of the callback. After a successful read the pointer
// is never null, even for an empty file, where the size is 0.
class read_file_result final : public request_result<read_file_request_base> {
public:
    read_file_result(read_file_request_base* request, std::unique_ptr<unsigned char[]> data, size_t size)
        : request_result(request), data(std::move(data)), size(size) {}
    void on_worker() override { request->callback->on_worker(request->path, bytes(), size); }
    void on_requester() override { request->callback->on_requester(request->path, bytes(), size); }

private:
    char const* bytes() const { return reinterpret_cast<char const*>(data.get()); }
    std::unique_ptr<unsigned char[]> const data;
    size_t const size;
};

class read_file_request final : public read_file_request_base {
public:
    read_file_request(substring path, read_file_callback* callback, unsigned long max_size)
        : callback_request(path, callback), max_size(max_size) {}
    void run(io_worker_context* context) override {
        unsigned char* raw = nullptr;
        unsigned long size = 0;
        bool const ok = ::read_file(path.c_str(), max_size, &raw, &size, nullptr);
        // Takes over the buffer, which must therefore come from new[]. It is then freed with the
        // result, after both callback sides are done with it.
        std::unique_ptr<unsigned char[]> data(raw);
        // An empty file still reads as a success, which null data would hide.
        if (ok && !data) data = std::make_unique<unsigned char[]>(1);
        (new read_file_result(this, std::move(data), ok ? size : 0))->dispatch(context);
    }

private:
    unsigned long const max_size;
};

// stat_file

using stat_file_request_base = callback_request<stat_file_callback>;

class stat_file_result final : public request_result<stat_file_request_base> {
public:
    explicit stat_file_result(stat_file_request_base* request) : request_result(request) {
        // The system call is made in the constructor, so the result has to be created on the
        // worker, as run does. The initialisers of info and ok have already run by the time this
        // body starts and cannot overwrite the answer.
        ok = ::stat_file(request->path.c_str(), &info);
    }
    void on_worker() override { request->callback->on_worker(request->path, ok, &info); }
    void on_requester() override { request->callback->on_requester(request->path, ok, &info); }

private:
    file_info info;
    bool ok = false;
};

class stat_file_request final : public stat_file_request_base {
public:
    using stat_file_request_base::stat_file_request_base;
    void run(io_worker_context* context) override { (new stat_file_result(this))->dispatch(context); }
};

// stream_file

using stream_file_request_base = callback_request<stream_file_callback>;

// One piece of a streamed file. A piece without bytes has null data and size 0, and still carries
// the position and the file size.
class stream_file_result final : public request_result<stream_file_request_base> {
public:
    stream_file_result(stream_file_request_base* request, std::unique_ptr<char[]> data, size_t size,
                       uint64_t position, uint64_t file_size)
        : request_result(request), data(std::move(data)), size(size), position(position), file_size(file_size) {}
    void on_worker() override {
        request->callback->on_worker(request->path, data.get(), size, position, file_size);
    }
    void on_requester() override {
        request->callback->on_requester(request->path, data.get(), size, position, file_size);
    }

private:
    std::unique_ptr<char[]> const data;
    size_t const size;
    uint64_t const position;
    uint64_t const file_size;
};

// Dispatches a separate result for each piece read. They all refer to this one request, so the
// path and callback must outlive the last of them, not just run.
class stream_file_request final : public stream_file_request_base {
public:
    stream_file_request(substring path, uint64_t base, uint64_t length, uint64_t chunk_size,
                        stream_file_callback* callback)
        : callback_request(path, callback), base(base), length(length), chunk_size(chunk_size) {}

    void run(io_worker_context* context) override {
        FILE* file = utf8_fopen(path.c_str(), "rb");
        uint64_t file_size = 0;
        uint64_t position = 0;
        uint64_t end = 0;
        if (file) {
            long const measured = flength(file);
            // A measured length of zero or below counts as an empty file, which leads to a single
            // result without bytes.
            file_size = measured > 0 ? static_cast<uint64_t>(measured) : 0;
            // A length of 0, or one beyond the file's size, stands for the file's size: 500 asked
            // of a 300-byte file covers 300.
            uint64_t const covered = length == 0 || length > file_size ? file_size : length;
            position = base;
            end = base + covered;
        }
        // The body runs at least once, so the callback also hears of a file that is empty or could
        // not be opened. In both cases nothing is left, n is 0 and fread is never reached with a
        // null file.
        do {
            uint64_t const left = end - position;
            // A chunk size of 0 puts all that is left into one piece. Otherwise the last piece may
            // be shorter: 10 bytes in chunks of 4 go out as 4, 4 and 2.
            size_t n = static_cast<size_t>(chunk_size ? std::min(chunk_size, left) : left);
            std::unique_ptr<char[]> data;
            if (n > 0) {
                // Left uninitialised, since fread must fill all n bytes or the buffer is dropped.
                data = std::make_unique_for_overwrite<char[]>(n);
                if (std::fread(data.get(), 1, n, file) != n) {
                    // A short read discards the whole piece, including the bytes that did arrive.
                    // With end moved back and n at 0, one result without data still goes out and
                    // the loop then stops.
                    data.reset();
                    end = position;  // the range ends where the read came up short
                    n = 0;
                }
            }
            (new stream_file_result(this, std::move(data), n, position, file_size))->dispatch(context);
            position += n;
        } while (position < end);
        if (file) std::fclose(file);
    }

private:
    uint64_t const base;
    uint64_t const length;
    uint64_t const chunk_size;
};

// scan_single_dir and scan_dir

template <class Request>
class scan_result final : public request_result<Request> {
public:
    explicit scan_result(Request* request) : request_result<Request>(request) {}
    void on_worker() override { this->request->callback->on_worker(this->request->path, &entries); }
    void on_requester() override { this->request->callback->on_requester(this->request->path, &entries); }
    std::vector<file_info> entries;
    // Holds the names that the entries refer to, so it has to live as long as the callback may
    // read them. That is why the two travel together in the result.
    memory_arena arena{scan_arena_block};
};

// One folder of a listing request: listed, and seen by its callback, on
// the worker; handed to the callback's requester side afterwards.
class folder_listing {
public:
    folder_listing(std::string path, scan_single_dir_callback* callback)
        : path(std::move(path)), callback(callback) {
        arena.set_block_size(scan_arena_first_block, scan_arena_block);
    }

    // Asks the callback about folder stats before the scan and about single entries during it,
    // then reports the folder's own status, and only then shows the finished entries. The scan is
    // done when the call returns, so how and self can be locals.
    void list() {
        single_dir_scan how;
        how.wanted = wants_entry;
        how.user = this;
        how.skip_folder_stats = callback->skips_folder_stats(path);
        file_info self;
        how.self = &self;
        ::scan_single_dir(path, &entries, &arena, how);
        callback->listed_folder_status(self);
        callback->on_worker(path, &entries);
    }
    // Passes on the same vector that on_worker saw, so list must have finished first.
    void deliver() { callback->on_requester(path, &entries); }

private:
    // The scan knows only a plain function and a user pointer. list sets that pointer to the
    // listing itself, which the cast here relies on.
    static bool wants_entry(substring name, bool directory, void* listing) {
        auto const* self = static_cast<folder_listing const*>(listing);
        return self->callback->wants_entry(self->path, name, directory);
    }

    std::string path;
    std::unique_ptr<scan_single_dir_callback> callback;
    std::vector<file_info> entries;
    memory_arena arena{scan_arena_block};
};

// Folders listed one after another by one worker, their results handed
// over in one item: one wake-up of the requester for all of them.
class scan_single_dirs_request final : public io_request {
public:
    // Each folder needs a callback of its own: every listing deletes the one it was given, so a
    // pointer listed twice would be freed twice.
    explicit scan_single_dirs_request(std::vector<std::pair<std::string, scan_single_dir_callback*>> folders) {
        // Reserving first keeps emplace_back from moving listings that are already built.
        listings.reserve(folders.size());
        for (auto& [path, callback] : folders) listings.emplace_back(std::move(path), callback);
    }
    void run(io_worker_context* context) override {
        // All folders are listed, and their worker sides called, before the single item is pushed.
        // No requester side runs until the slowest folder is done.
        for (folder_listing& listing : listings) listing.list();
        context->result_queue->push(new delivery(this));
    }

private:
    // Keeps the request, and so the listings, until they are delivered or
    // the item is dropped unrun.
    class delivery final : public work_item {
    public:
        explicit delivery(scan_single_dirs_request* request) : request(request) {}
        void operator()() override {
            // Delivers in the order in which the folders were given.
            for (folder_listing& listing : request->listings) listing.deliver();
        }

    private:
        SP<scan_single_dirs_request> const request;
    };

    std::vector<folder_listing> listings;
};

using scan_dir_request_base = callback_request<scan_dir_callback>;

class scan_dir_request final : public scan_dir_request_base {
public:
    scan_dir_request(substring path, substring pattern, bool recursive, scan_dir_callback* callback)
        : callback_request(path, callback), pattern(pattern.str()), recursive(recursive) {}
    void run(io_worker_context* context) override {
        if (recursive) CORVANE_LOG_HERE << "scanning " << path;
        // Created before the scan so that the entries and names are written straight into the
        // object that carries them, with nothing to move afterwards.
        auto* result = new scan_result<scan_dir_request_base>(this);
        ::scan_dir(path, pattern, recursive, enter_dir, callback.get(), &result->entries, &result->arena);
        if (recursive) CORVANE_LOG_HERE << "scanned " << path;
        result->dispatch(context);
    }

private:
    static bool enter_dir(file_info const* dir, void* callback) {
        // The cast is valid because run passes callback.get(), a scan_dir_callback pointer, as the
        // user argument. A different type there would compile and break here.
        return static_cast<scan_dir_callback*>(callback)->enter_dir(dir);
    }
    std::string const pattern;
    bool const recursive;
};

// resolve_path

using resolve_path_request_base = callback_request<resolve_path_callback>;

class realpath_result final : public request_result<resolve_path_request_base> {
public:
    explicit realpath_result(resolve_path_request_base* request) : request_result(request) {
        // Resolved in the constructor, hence on the worker. The callback needs ok as well as the
        // text, because a failed lookup leaves the unresolved path in resolved.
        ok = ::resolve_path(request->path.c_str(), &resolved);
    }
    void on_worker() override { request->callback->on_worker(request->path, ok, resolved); }
    void on_requester() override { request->callback->on_requester(request->path, ok, resolved); }

private:
    std::string resolved;
    bool ok = false;
};

class resolve_path_request final : public resolve_path_request_base {
public:
    using resolve_path_request_base::resolve_path_request_base;
    void run(io_worker_context* context) override { (new realpath_result(this))->dispatch(context); }
};

// The future forms: one bound piece of work, run on a worker, whose result
// fulfils the request's promise.

template <class T>
class bound_io_request final : public pure_io_request {
public:
    explicit bound_io_request(function<T() &&>&& work) : work(std::move(work)) {}
    // The work is called as an rvalue and may be used up by it, so execute must run only once. The
    // promise is fulfilled after the work has returned.
    void execute() override { result.set_value(std::move(work)()); }
    // Public so that push_bound_request can take the future from it.
    promise<T> result;

private:
    function<T() &&> work;
};

// Callers name T themselves, since it cannot be deduced from a lambda that is still to be
// converted to function.
template <class T>
future<T> push_bound_request(io_scheduler* io, function<T() &&>&& work) {
    auto* request = new bound_io_request<T>(std::move(work));
    // Taken before queueing: a worker may run and free the request at once.
    future<T> result = request->result.get_future();
    io->push_request(request, 0);
    return result;
}

using stat_function = bool (*)(char const*, file_info*);

// The function pointer chooses between following a link and describing the link itself. A failed
// call gives nullopt, and a successful one gives information with an empty path, so a caller that
// needs the path must keep its own.
future<std::optional<file_info>> push_stat(io_scheduler* io, substring path, stat_function stat) {
    return push_bound_request<std::optional<file_info>>(
        io, [path = path.str(), stat]() -> std::optional<file_info> {
            file_info info;
            if (!stat(path.c_str(), &info)) return std::nullopt;
            info.path = substring();  // it would point into this request's copy
            return info;
        });
}

}  // namespace

default_file_system::default_file_system(work_queue* result_queue, int workers)
    : io(std::make_unique<io_scheduler>(result_queue, workers)) {}

// Placed where io_scheduler is a complete type, as deleting it through the unique_ptr requires.
default_file_system::~default_file_system() = default;

void default_file_system::read_file(substring path, read_file_callback* callback, unsigned long max_size,
                                    int priority) {
    io->push_request(new read_file_request(path, callback, max_size), priority);
}

void default_file_system::stat_file(substring path, stat_file_callback* callback, int priority) {
    io->push_request(new stat_file_request(path, callback), priority);
}

void default_file_system::stream_file(substring path, uint64_t base, uint64_t length, uint64_t chunk_size,
                                      stream_file_callback* callback, int priority) {
    io->push_request(new stream_file_request(path, base, length, chunk_size, callback), priority);
}

void default_file_system::scan_single_dir(substring path, scan_single_dir_callback* callback, int priority) {
    // A batch of one, so single and grouped listings share the same request and delivery.
    scan_single_dirs({{path.str(), callback}}, priority);
}

void default_file_system::scan_single_dirs(std::vector<std::pair<std::string, scan_single_dir_callback*>> folders,
                                           int priority) {
    // Nothing is queued for an empty list, and so nothing is ever delivered for it.
    if (folders.empty()) return;
    io->push_request(new scan_single_dirs_request(std::move(folders)), priority);
}

void default_file_system::scan_dir(substring path, substring pattern, bool recursive, scan_dir_callback* callback,
                                   int priority) {
    io->push_request(new scan_dir_request(path, pattern, recursive, callback), priority);
}

void default_file_system::resolve_path(substring path, resolve_path_callback* callback, int priority) {
    io->push_request(new resolve_path_request(path, callback), priority);
}

future<std::optional<std::string>> default_file_system::read_file(substring path, unsigned long max_size) {
    return push_bound_request<std::optional<std::string>>(
        io.get(), [path = path.str(), max_size]() -> std::optional<std::string> {
            std::string bytes;
            // The leading :: is needed because the member functions of the same name hide the
            // global one. An empty file gives an empty string, distinct from the nullopt of a
            // failure.
            if (!::read_file(path.c_str(), &bytes, max_size, nullptr)) return std::nullopt;
            return bytes;
        });
}

future<std::optional<file_info>> default_file_system::stat_file(substring path) {
    return push_stat(io.get(), path, ::stat_file);
}

future<std::optional<file_info>> default_file_system::stat_symlink(substring path) {
    return push_stat(io.get(), path, ::stat_symlink);
}

// The success flag is dropped: a caller that gets its own path back cannot tell a failed lookup
// from a path that was already resolved.
future<std::string> default_file_system::resolve_path(substring path) {
    return push_bound_request<std::string>(io.get(), [path = path.str()] {
        std::string resolved;
        ::resolve_path(path.c_str(), &resolved);  // leaves `path` there when it fails
        return resolved;
    });
}
