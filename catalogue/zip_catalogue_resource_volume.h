#pragma once
// zip_catalogue_resource_volume: serves a read-only package zip through its
// zip_catalogue. The volume starts with an empty catalogue; a
// zip_catalogue_load_request builds the real one on an I/O worker (from the
// start-up cache's stored index when the zip is unchanged) and installs it
// on the main thread. Readers on other threads hold their own reference to
// the catalogue for the length of a call, so the replacement never pulls it
// from under them.

#include <string>

#include "catalogue/resource_volume.h"
#include "catalogue/zip_catalogue.h"
#include "core/function.h"
#include "core/mutex.h"

class io_scheduler;

class zip_catalogue_resource_volume final : public resource_volume {
public:
    explicit zip_catalogue_resource_volume(io_scheduler* scheduler);

    void set_filters(include_exclude_filter const& filter) override;
    bool read_file(substring path, string_buffer* out, unsigned long max_size, read_file_error* error) override;
    void read_file_async(substring path, read_file_callback* callback, unsigned long max_size) override;
    file_info info() override;
    bool dir_exists(substring path) override;
    bool stat_dir(substring path, file_info* out, string_buffer* full_path) override;
    bool file_exists(substring path) override;
    bool stat_file(substring path, file_info* out, string_buffer* full_path) override;
    bool write_file(substring path, substring data, unsigned int flags) override;
    bool make_dir(substring path, bool recursive) override;
    bool full_path(substring path, string_buffer* out) override;
    void rescan() override {}
    void find_files(substring pattern, substring prefix, seen_map* seen, std::vector<file_info>* results,
                    memory_arena* arena) override;

    // The catalogue now serving; any thread.
    SP<zip_catalogue> current() const;
    // Main thread.
    void install(SP<zip_catalogue> loaded);
    io_scheduler* io() const { return scheduler; }

private:
    mutable mutex catalogue_lock;
    SP<zip_catalogue> catalogue;
    io_scheduler* const scheduler;
};

// Builds a zip mount's catalogue on an I/O worker, installs it on the
// requester's queue and calls the completion with the volume.
void load_zip_catalogue(SP<zip_catalogue_resource_volume> const& volume, std::string source,
                        path_compare_function compare, include_exclude_filter filter,
                        function<void(zip_catalogue_resource_volume*) &&> completion);
