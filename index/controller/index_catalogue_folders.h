#pragma once
// index_catalogue_folders: the window's folders as the index controller
// reads them, one folder catalogue per folder, each telling the controller
// of its added, changed and removed files. Once every folder's first scan
// is done the controller hears that the folders are loaded. Main thread.

#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "index/controller/index_controller.h"

class async_file_system;

class index_catalogue_folders final : public index_folders, private file_change_listener {
public:
    struct folder {
        std::string path;
        // The folder's own "index_include_patterns" and "index_exclude_patterns".
        include_exclude_filter filter;
        // What the window's catalogues leave out or mark binary there.
        include_exclude_filter files;
        include_exclude_filter dirs;
        std::vector<parsed_pattern> binary;
    };

    // Catalogues are made over every folder at once; `controller` must
    // outlive this, and hears nothing once it is destroyed.
    index_catalogue_folders(async_file_system* file_system, std::vector<folder> folders, index_controller* controller);
    ~index_catalogue_folders() override;
    index_catalogue_folders(index_catalogue_folders const&) = delete;
    index_catalogue_folders& operator=(index_catalogue_folders const&) = delete;

    bool loaded() const { return scanned == entries.size(); }
    // Whether a folder's scan or rescan is running.
    bool scanning() const;
    // Lists `path` again, as the folder's watch does after a save; `path`
    // must lie in one of the folders.
    void rescan(substring path);

    int folder_count() const override { return static_cast<int>(entries.size()); }
    substring folder_path(int index) const override { return substring(entries[index].path); }
    catalogue_dir const* folder_root(int index) const override;
    path_functions folder_names(int index) const override;
    include_exclude_filter folder_filter(int index) const override { return entries[index].filter; }

private:
    class first_scan;

    void file_changed(catalogue_file* file, int64_t, uint64_t tag) override;
    void file_added(catalogue_file* file, int64_t, uint64_t tag) override;
    void file_removed(catalogue_file* file, int64_t, uint64_t tag) override;
    void dir_removed(catalogue_dir* dir, int64_t, uint64_t tag) override;
    void folder_scanned();

    std::vector<folder> entries;
    std::vector<SP<catalogue>> catalogues;
    index_controller* const controller;
    size_t scanned = 0;
    // Shared with the scans' callbacks, which may outlive this.
    std::shared_ptr<index_catalogue_folders*> alive;
};
