#pragma once
// The top-level folders one editor window shows, in display order, each
// listed once under its normalised absolute path, with the callbacks that
// hear every change of the list and its side bar section. Scanning the
// folders' contents belongs to the folder catalogue; this list only knows
// the folders themselves. Main thread; held through SP.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/folders/folder_options.h"
#include "core/function.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"

class folder_list_data_source;

class folder_list final : public ref_counted {
public:
    struct folder {
        std::string path;
        folder_options options;
        bool expanded = false;
    };

    // Where a path lies: the position of the first folder holding it (-1
    // when outside every folder) and the path below that folder ("" for
    // the folder itself).
    struct file_location {
        int folder = -1;
        std::string relative_path;
    };

    using callback_id = uint64_t;

    folder_list();
    ~folder_list() override;

    // False, changing nothing, for a path that is not absolute or whose
    // normalised form is listed already.
    bool add_folder(substring path, folder_options options = {});
    // False when no folder has that path.
    bool remove_folder(substring path);
    void remove_all_folders();
    // The folder at `from` now stands at `to`, the others keeping their
    // order: one change. False, changing nothing, for a position outside
    // the list or the same one.
    bool move_folder(int from, int to);

    int folder_count() const { return static_cast<int>(folders.size()); }
    folder const& folder_at(int index) const { return folders[static_cast<size_t>(index)]; }
    // -1 when not listed.
    int find_folder(substring path) const;
    // Empty without folders.
    substring first_folder_path() const;
    // The folder's name when it has one, else its last path component.
    substring folder_label(int index) const;
    std::vector<std::string> display_names() const;
    file_location find_file(substring path) const;
    // The folder a symbolic link inside one of the folders points to, as
    // a normal path; empty when the path lies outside the folders, is no
    // link or points to no folder.
    std::string link_target(substring path) const;

    // Marks a listed folder expanded in the side bar; false when not listed.
    bool expand_folder(substring path);
    std::vector<std::string> expanded_folder_paths() const;

    // Adds the folders of a project's or session's "folders" value: an
    // array of folder entries, relative paths resolved against base_dir, or
    // an object whose "mount_points" lists paths. A single folder listed
    // afterwards is expanded.
    void load_folders(value const& folders, substring base_dir);
    // The array of folder entries, paths relative to base_dir where they
    // lie below it.
    value save_folders(substring base_dir) const;

    // Run after every change of the folder list. A change made by a
    // callback is announced once the current round ends, never from
    // inside it; callbacks added during a round first hear the next one.
    callback_id add_change_callback(function<void()> callable);
    void remove_change_callback(callback_id id);

    // The side bar's "Folders" section, owned by the list.
    folder_list_data_source* data_source() const { return section.get(); }

private:
    struct change_callback {
        callback_id id;
        function<void()> callable;
        bool removed = false;
    };

    void changed();

    std::vector<folder> folders;
    std::unique_ptr<folder_list_data_source> section;
    // Boxed, so that a callback running while another is added stays put.
    std::vector<std::unique_ptr<change_callback>> callbacks;
    callback_id next_callback_id = 1;
    bool announcing = false;
    bool changed_again = false;
};

// The checks of the list's invariants that tests and debug builds run:
// empty when every path is absolute, normalised and listed once, and the
// section shows one row per folder in order; else the first that fails.
std::string check_folder_list(folder_list const& list);
