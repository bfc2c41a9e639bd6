#pragma once
// catalogue_resource_volume: serves a package folder through the catalogue
// of that folder, and turns the catalogue's file notifications into
// resource notifications for the loader's listeners: in each batch changes
// and removals as they come, additions last, when the catalogue already
// holds every new file of the batch.
//
// Synchronous reads go straight to the file; existence checks, stats,
// searches and asynchronous reads consult the catalogue. Paths that would
// leave the folder (".." or "." components, empty components, a leading
// "/") are treated as missing and are never read or written.

#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/resource_volume.h"

class resource_change_listener;

class catalogue_resource_volume final : public resource_volume, public file_change_listener {
public:
    // Registers with the catalogue. `changes` (the loader's listeners) and
    // the file system are not owned and outlive the volume. `prefix` is the
    // mount prefix ("Packages/").
    catalogue_resource_volume(SP<::catalogue> folder, async_file_system* file_system, resource_change_listener* changes,
                              std::string const& prefix);
    ~catalogue_resource_volume() override;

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
    void rescan() override;
    void find_files(substring pattern, substring prefix, seen_map* seen, std::vector<file_info>* results,
                    memory_arena* arena) override;

    ::catalogue* folder() const { return catalogue.get(); }

    void begin_changes() override;
    void end_changes() override;
    void file_changed(catalogue_file* file, int64_t position, uint64_t tag) override;
    void file_added(catalogue_file* file, int64_t position, uint64_t tag) override;
    void file_removed(catalogue_file* file, int64_t position, uint64_t tag) override;
    void dir_removed(catalogue_dir* dir, int64_t position, uint64_t tag) override;

private:
    // The absolute path of a path inside the folder; false for one that
    // would leave it.
    bool absolute_path(substring path, string_buffer* out) const;
    void resource_path(catalogue_file const* file, string_buffer* out) const;
    // The batch is opened for the listeners only once something is told.
    void open_batch();
    void removed_files_of(catalogue_dir const* dir);

    SP<::catalogue> const catalogue;
    async_file_system* const file_system;
    resource_change_listener* const changes;
    std::string const prefix;  // without its final "/"
    std::vector<catalogue_file*> added_files;
    bool batch_open = false;
};
