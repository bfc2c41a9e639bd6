#pragma once
// project_folder_files: the files of a window's project folders, one folder
// catalogue per folder, kept in step with the folder list. Each catalogue
// combines the window's "folder_exclude_patterns", "file_exclude_patterns"
// and "binary_file_patterns" with the folder's own lists. Goto anything
// lists the files from here; binary and kept-but-hidden files are left out.
// Main thread only.

#include <string>
#include <vector>

#include "app/quick_panel/goto_anything_file_handler.h"
#include "core/ref_counted.h"
#include "core/settings.h"

class async_file_system;
class task_pool;
class catalogue;
class folder_list;
struct catalogue_file;

class project_folder_files {
public:
    struct record {
        catalogue_file const* file;
        int folder;  // its position in the folder list
    };

    // All must outlive it; `file_system` may be null (no folder is scanned).
    project_folder_files(SP<::folder_list> folders, SP<settings> window_settings, async_file_system* file_system);
    ~project_folder_files();
    project_folder_files(project_folder_files const&) = delete;
    project_folder_files& operator=(project_folder_files const&) = delete;

    ::folder_list* folder_list() const { return folders.get(); }
    // The files scanned so far, folder by folder in the tree's order. The
    // records stay valid while the main thread runs no catalogue merge.
    void list_files(std::vector<record>* out) const;
    // True once every folder's first scan finished.
    bool scanned() const;

private:
    void follow_folders();

    SP<::folder_list> folders;
    SP<settings> window_settings;
    async_file_system* file_system;
    uint64_t callback = 0;
    // By folder position; null where a folder could not be watched.
    std::vector<SP<catalogue>> catalogues;
    std::vector<std::string> paths;
};

// Goto anything's entries of the records, appended after the open sheets'
// entries that start at `first_open`: the path below the folder, with the
// folder's name in front when there are several folders. A file that is
// open renames its sheet's entry instead. Made on the pool in pieces of
// 4096 (on the calling thread without one); the main thread must not merge
// catalogue changes meanwhile.
void append_folder_file_entries(std::vector<project_folder_files::record> const& records, folder_list const& folders,
                                size_t first_open, goto_file_entries* out, task_pool* pool);
