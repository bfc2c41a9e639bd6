/*
 * Keeps the catalogues of the project folders in step with the folder list and turns their files
 * into goto anything entries. follow_folders runs at construction and on each change of the list,
 * and rebuilds catalogues and paths, two lists with the same positions. list_files walks the trees
 * into records, which append_folder_file_entries converts, on workers if there is a pool, and then
 * merges on the calling thread. Records hold bare pointers into the catalogues, so those must live
 * until the conversion is done.
 */
#include "app/quick_panel/project_folder_files.h"

#include <memory>
#include <string_view>
#include <unordered_map>

#include "app/window/folders/folder_filters.h"
#include "app/window/folders/folder_list.h"
#include "catalogue/catalogue.h"
#include "core/parallel_for.h"
#include "core/path_functions.h"
#include "core/string_buffer.h"
#include "core/task_pool.h"

namespace {

// What one project file became: an entry of its own, or the folder-relative
// name of an open sheet's entry.
struct converted_file {
    substring display;
    substring path;
    // Index into the output entries, or -1 when no sheet has the file open.
    int64_t open_entry = -1;
};

SP<catalogue> make_folder_catalogue(async_file_system* file_system, settings const* window_settings,
                                    folder_list::folder const& folder) {
    folder_filters filters = folder_filters_of(window_settings, folder.options);
    // ".git" stays in the tree, hidden, for the git status.
    std::vector<parsed_pattern> const keep{parse_pattern(".git")};
    return SP<catalogue>(new catalogue(file_system, folder.path, filters.files, filters.folders, std::move(filters.binary), keep, keep,
                                       folder.options.follow_symlinks,
                                       detect_path_functions(substring(folder.path), false), nullptr, 1));
}

}  // namespace

void append_folder_file_entries(std::vector<project_folder_files::record> const& records, folder_list const& folders,
                                size_t first_open, goto_file_entries* out, task_pool* pool) {
    // The keys view the entries' own path text, so that text must stay put while convert runs.
    // emplace keeps the first of equal paths: if entries 2 and 5 show the same file, only entry 2
    // is renamed.
    std::unordered_map<std::string_view, int64_t> open_paths;
    for (size_t i = first_open; i < out->entries.size(); ++i)
        open_paths.emplace(std::string_view(out->entries[i].path.begin, out->entries[i].path.length()), int64_t(i));
    bool const prefixed = folders.folder_count() > 1;

    // The catalogues change only on the main thread, which waits here.
    std::vector<converted_file> converted(records.size());
    std::vector<std::unique_ptr<memory_arena>> arenas;
    uint64_t const workers = pool ? pool->worker_count() : 1;
    for (uint64_t i = 0; i < workers; ++i) arenas.push_back(std::make_unique<memory_arena>(4096));
    // Runs on several threads at once. It only reads the map and the records, and writes to its
    // own element and its worker's arena, so it needs no lock.
    auto const convert = [&](size_t i) {
        uint64_t const worker = pool ? current_worker_index() : 0;
        memory_arena* arena = arenas[worker].get();
        catalogue_file const* file = records[i].file;
        string_buffer path;
        file->path(&path);
        substring const full(path.data, path.data + path.length);
        auto const found = open_paths.find(std::string_view(full.begin, full.length()));
        converted[i].open_entry = found == open_paths.end() ? -1 : found->second;
        converted[i].path = dupstr(full, arena);
        string_buffer display;
        if (prefixed) {
            file->prefixed_path(folders.folder_label(records[i].folder), &display);
        } else {
            file->relative_path(&display);
        }
        converted[i].display = dupstr(substring(display.data, display.data + display.length), arena);
    };
    if (pool) {
        parallel_for<4096>(pool, size_t(0), records.size(), convert);
    } else {
        for (size_t i = 0; i < records.size(); ++i) convert(i);
    }
    // Merged in record order, so the result doesn't depend on how the pool split the work.
    // Appending leaves the earlier indexes valid, so open_entry still names the right sheet.
    for (converted_file const& c : converted) {
        if (c.open_entry >= 0) {
            out->entries[size_t(c.open_entry)].display = c.display;
        } else {
            out->entries.push_back({c.display, c.path, nullptr});
        }
    }
    for (auto& arena : arenas) out->arena->attach(std::move(*arena));
}

project_folder_files::project_folder_files(SP<::folder_list> folders_, SP<settings> window_settings_,
                                           async_file_system* file_system_)
    : folders(std::move(folders_)), window_settings(std::move(window_settings_)), file_system(file_system_) {
    // The callback holds a bare this, which is why the destructor has to remove it. The folders
    // already in the list are picked up by the direct call below.
    callback = folders->add_change_callback([this] { follow_folders(); });
    follow_folders();
}

project_folder_files::~project_folder_files() {
    folders->remove_change_callback(callback);
    for (SP<catalogue> const& c : catalogues) {
        if (c) c->stop();
    }
}

// Catalogues are matched by path, so a folder that only moved keeps its scan. With paths a, b and
// a new list b, c, the catalogue of b moves to position 0, one is made for c, and that of a is
// stopped.
void project_folder_files::follow_folders() {
    std::vector<SP<catalogue>> kept;
    std::vector<std::string> kept_paths;
    for (int i = 0; i < folders->folder_count(); ++i) {
        folder_list::folder const& folder = folders->folder_at(i);
        SP<catalogue> made;
        for (size_t j = 0; j < paths.size(); ++j) {
            if (paths[j] == folder.path) made = catalogues[j];
        }
        if (!made && file_system) made = make_folder_catalogue(file_system, window_settings.get(), folder);
        // A null is stored too, so that positions still match the folder list.
        kept.push_back(std::move(made));
        kept_paths.push_back(folder.path);
    }
    // Has to come before the assignment below, which drops the references to the old catalogues.
    for (size_t j = 0; j < catalogues.size(); ++j) {
        bool still = false;
        for (SP<catalogue> const& c : kept) still = still || c == catalogues[j];
        if (!still && catalogues[j]) catalogues[j]->stop();
    }
    catalogues = std::move(kept);
    paths = std::move(kept_paths);
}

// Walks each tree depth first with a stack of its own; a folder's files come before those of its
// subfolders.
void project_folder_files::list_files(std::vector<record>* out) const {
    for (size_t i = 0; i < catalogues.size(); ++i) {
        catalogue* c = catalogues[i].get();
        if (!c) continue;
        std::vector<catalogue_dir*> stack{c->root_dir()};
        while (!stack.empty()) {
            catalogue_dir* dir = stack.back();
            stack.pop_back();
            // A link or repeat lists files already listed where it points.
            if (dir != c->root_dir() && dir->is_alias()) continue;
            for (catalogue_file const* file : dir->files) {
                if (file->flags & (catalogue_flags::binary | catalogue_flags::kept)) continue;
                out->push_back({file, static_cast<int>(i)});
            }
            // Pushed in reverse because the stack hands back the last one first: for subfolders a
            // and b, b is pushed before a, so all of a is listed before b.
            for (auto it = dir->subdirs.rbegin(); it != dir->subdirs.rend(); ++it) {
                if (!((*it)->flags & catalogue_flags::kept)) stack.push_back(*it);
            }
        }
    }
}

// A folder without a catalogue counts as finished, and so does an empty list.
bool project_folder_files::scanned() const {
    for (SP<catalogue> const& c : catalogues) {
        if (c && c->is_busy()) return false;
    }
    return true;
}
