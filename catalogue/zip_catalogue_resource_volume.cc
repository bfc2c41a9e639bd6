/*
 * Answers lookups and reads on a mounted zip from a snapshot: a call takes one counted reference
 * through current() and uses it to the end, so its steps agree even if install() swaps the
 * catalogue midway. Loading runs as a scheduler request that builds the catalogue in execute() and
 * hands it over in complete(). Asynchronous reads run as a second kind of request, whose result
 * helper carries the bytes to the caller's callback. Calls that would change the zip return false.
 */
#include "catalogue/zip_catalogue_resource_volume.h"

#include <memory>

#include "core/binary_stream.h"
#include "core/io_scheduler.h"
#include "core/result_helper.h"
#include "core/startup_cache.h"
#include "core/string_buffer.h"

namespace {

// `loaded` carries the catalogue from execute() to complete(), and the volume reference keeps the
// volume alive until then.
class zip_catalogue_load_request final : public basic_io_request {
public:
    zip_catalogue_load_request(SP<zip_catalogue_resource_volume> volume, std::string source,
                               path_compare_function compare, include_exclude_filter filter,
                               function<void(zip_catalogue_resource_volume*) &&> completion)
        : source(std::move(source)),
          compare(compare),
          filter(std::move(filter)),
          volume(std::move(volume)),
          completion(std::move(completion)) {}

    void execute(io_worker_context*) override {
        file_info stat;
        // Preset because the result of stat_file() is not checked. Cast to uint64_t, -1 becomes
        // 2^64 - 1, the value zip_catalogue's own size and time start from.
        stat.size = -1;
        stat.write_time = -1;
        stat.change_time = -1;
        ::stat_file(source.c_str(), &stat);
        auto const size = static_cast<uint64_t>(stat.size);
        auto const time = static_cast<uint64_t>(stat.write_time);
        SP<file_data> stored;
        // The stored index counts only if both time and size match the zip's stat: the same size
        // with a time one unit later sends the load to the central directory. `stored` is
        // dereferenced only after a successful lookup.
        bool use_stored = startup_cache_lookup(source, &stored) && stored->mtime == time && stored->size == size;
        if (use_stored) stored->hits.fetch_add(1, std::memory_order_relaxed);
        // `stored` must stay in scope while the constructor reads through `index`. A null pointer,
        // not an empty substring, tells it that there is no index.
        substring const index = use_stored ? substring(stored->contents) : substring();
        loaded = SP<zip_catalogue>(new zip_catalogue(source, compare, size, time, use_stored ? &index : nullptr));
        // Also reached when a stored index was offered but failed the catalogue's checks. The time
        // and size recorded are those taken before the build, so if the zip changes meanwhile, a
        // later stat will not match and the index is passed over.
        if (!loaded->built_from_stored_index() && startup_cache_wants(source)) {
            binary_output_stream out;
            loaded->write_index(out);
            startup_cache_add(source, out.begin, static_cast<unsigned long>(out.end - out.begin), time, size);
        }
        // Applied after write_index(), so the cached index describes the zip as built and not one
        // mount's filter.
        loaded->set_filters(filter);
    }

    void complete() override {
        volume->install(std::move(loaded));
        // Runs after install(), so the completion already finds the new catalogue in the volume.
        if (completion) std::move(completion)(volume.get());
    }

private:
    std::string const source;
    path_compare_function const compare;
    include_exclude_filter const filter;
    SP<zip_catalogue> loaded;
    SP<zip_catalogue_resource_volume> const volume;
    function<void(zip_catalogue_resource_volume*) &&> completion;
};

// Holds the catalogue that was current when the read was asked for, so a later install() does not
// change which zip is read. The path is copied because the caller's bytes may be gone when a
// worker gets here.
class zip_read_file_request final : public io_request {
public:
    zip_read_file_request(SP<zip_catalogue> catalogue, substring path, uint64_t max_size, read_file_callback* callback)
        : catalogue(std::move(catalogue)), path(path.str()), max_size(max_size), callback(callback) {}
    void run(io_worker_context* context) override;

    SP<zip_catalogue> const catalogue;
    std::string const path;
    uint64_t const max_size;
    std::unique_ptr<read_file_callback> const callback;
};

// Owns the data array and refers to the request, since the path and the callback live there and
// must outlast both callback calls. After a failed read the callback gets null and size 0.
class zip_read_file_result final : public result_helper {
public:
    zip_read_file_result(SP<zip_read_file_request> request, char* data, uint64_t size)
        : request(std::move(request)), data(data), size(size) {}
    ~zip_read_file_result() override { delete[] data; }
    void on_worker() override { request->callback->on_worker(request->path, data, size); }
    void on_requester() override { request->callback->on_requester(request->path, data, size); }

private:
    SP<zip_read_file_request> const request;
    char* const data;
    uint64_t const size;
};

void zip_read_file_request::run(io_worker_context* context) {
    char* data = nullptr;
    uint64_t size = 0;
    catalogue->read_entry_bytes(path, &data, &size, max_size, nullptr);
    (new zip_read_file_result(SP<zip_read_file_request>(this), data, size))->dispatch(context);
}

// For a zip at "data.zip" and the path "ui/a.png" this appends "data.zip/ui/a.png"; without a zip
// it appends nothing.
void append_entry_path(zip_catalogue const& zip, substring path, string_buffer* out) {
    file_info whole;
    if (!zip.zip_info(&whole)) return;
    out->append(whole.path);
    *out += '/';
    out->append(path);
}

}  // namespace

zip_catalogue_resource_volume::zip_catalogue_resource_volume(io_scheduler* scheduler)
    : catalogue(new zip_catalogue), scheduler(scheduler) {}

SP<zip_catalogue> zip_catalogue_resource_volume::current() const {
    // The pointer must be read and its reference counted as one step; otherwise install() could
    // drop the last reference in between.
    lock_guard guard(&catalogue_lock);
    return catalogue;
}

void zip_catalogue_resource_volume::install(SP<zip_catalogue> loaded) {
    SP<zip_catalogue> old;
    {
        lock_guard guard(&catalogue_lock);
        old = std::move(catalogue);
        catalogue = std::move(loaded);
    }
    // `old` goes here, outside the lock, or with the last reader still in it.
}

// Does nothing, because the filter travels with load_zip_catalogue() and is applied on the worker
// before the catalogue is installed.
void zip_catalogue_resource_volume::set_filters(include_exclude_filter const&) {}

bool zip_catalogue_resource_volume::read_file(substring path, string_buffer* out, unsigned long max_size,
                                              read_file_error* error) {
    return current()->read_entry(path, out, max_size, error);
}

void zip_catalogue_resource_volume::read_file_async(substring path, read_file_callback* callback,
                                                    unsigned long max_size) {
    scheduler->push_request(new zip_read_file_request(current(), path, max_size, callback), 0);
}

file_info zip_catalogue_resource_volume::info() {
    file_info result;
    result.path = substring();
    result.size = -1;
    result.write_time = -1;
    result.change_time = -1;
    current()->zip_info(&result);
    return result;
}

bool zip_catalogue_resource_volume::dir_exists(substring path) { return current()->dir_exists(path); }

bool zip_catalogue_resource_volume::stat_dir(substring path, file_info* out, string_buffer* full_path) {
    SP<zip_catalogue> const zip = current();
    if (!zip->dir_exists(path) || !zip->zip_info(out)) return false;
    if (full_path) {
        append_entry_path(*zip, path, full_path);
        // The path points into the caller's buffer, so it holds only while that buffer is left
        // unchanged.
        out->path = substring(full_path->data, full_path->data + full_path->length);
    }
    return true;
}

bool zip_catalogue_resource_volume::file_exists(substring path) { return current()->entry_exists(path); }

bool zip_catalogue_resource_volume::stat_file(substring path, file_info* out, string_buffer* full_path) {
    SP<zip_catalogue> const zip = current();
    if (!zip->stat_entry(path, out)) return false;
    if (full_path) {
        append_entry_path(*zip, path, full_path);
        out->path = substring(full_path->data, full_path->data + full_path->length);
    }
    return true;
}

bool zip_catalogue_resource_volume::write_file(substring, substring, unsigned int) { return false; }
bool zip_catalogue_resource_volume::make_dir(substring, bool) { return false; }
bool zip_catalogue_resource_volume::full_path(substring, string_buffer*) { return false; }

void zip_catalogue_resource_volume::find_files(substring pattern, substring prefix, seen_map* seen,
                                               std::vector<file_info>* results, memory_arena* arena) {
    SP<zip_catalogue> const zip = current();
    // These pointers lead into the catalogue's entries, so `zip` has to live until the loop ends.
    std::vector<zip_catalogue_entry const*> found;
    zip->find_entries(pattern, &found);
    string_buffer path;
    for (zip_catalogue_entry const* entry : found) {
        file_info info;
        info.size = static_cast<int64_t>(entry->size);
        info.write_time = static_cast<int64_t>(entry->time);
        info.change_time = 0;
        info.inode = 0;
        info.device = 0;
        info.flags = 0;
        // entry->name includes its directory, although the pattern was matched against the leaf
        // alone: prefix "pkg/" and entry "ui/a.png" give "pkg/ui/a.png".
        merge_found_file(seen, results, arena, concat(&path, prefix, entry->name), info);
    }
}

void load_zip_catalogue(SP<zip_catalogue_resource_volume> const& volume, std::string source,
                        path_compare_function compare, include_exclude_filter filter,
                        function<void(zip_catalogue_resource_volume*) &&> completion) {
    volume->io()->push_request(
        new zip_catalogue_load_request(volume, std::move(source), compare, std::move(filter), std::move(completion)),
        0);
}
