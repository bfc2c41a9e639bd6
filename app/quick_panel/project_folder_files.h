#pragma once
// project_folder_files: the files of a window's project folders, one folder
// catalogue per folder, kept in step with the folder list. Each catalogue
// combines the window's "folder_exclude_patterns", "file_exclude_patterns"
// and "binary_file_patterns" with the folder's own lists. Goto anything
// lists the files from here; binary and kept-but-hidden files are left out.
// Main thread only.

#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/settings.h"

class async_file_system;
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
