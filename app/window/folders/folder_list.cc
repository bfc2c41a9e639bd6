/*
 * Keeps an ordered list of folders, with paths stored in normalised form, and keeps the section's
 * rows in step with it. A change to which folders are listed, or to their order, edits the vector
 * first, then tells the section, then calls changed() to run the callbacks. Lookups normalise the
 * path they are given before comparing, so they match the stored form.
 */
#include "app/window/folders/folder_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "app/window/folders/folder_list_data_source.h"
#include "app/window/folders/folder_path.h"
#include "core/dcheck.h"
#include "core/path_functions.h"

folder_list::folder_list() : section(std::make_unique<folder_list_data_source>(this)) {}

folder_list::~folder_list() = default;

bool folder_list::add_folder(substring path, folder_options options) {
    std::string normal = normal_folder_path(path);
    // A path that normalises to nothing and a folder already listed are both refused before
    // anything is touched, so no callback runs.
    if (normal.empty() || find_folder(substring(normal)) >= 0) return false;
    folders.push_back({std::move(normal), std::move(options), false});
    section->folder_inserted(folder_count() - 1);
    CORVANE_DCHECK(check_folder_list(*this));
    changed();
    return true;
}

bool folder_list::remove_folder(substring path) {
    int const index = find_folder(path);
    if (index < 0) return false;
    folders.erase(folders.begin() + index);
    section->folder_removed(index);
    CORVANE_DCHECK(check_folder_list(*this));
    changed();
    return true;
}

// The target index is the folder's place after the move. With A B C D, moving 0 to 2 first leaves
// B C D, then inserts at 2 to give B C A D.
bool folder_list::move_folder(int from, int to) {
    if (from == to || from < 0 || to < 0 || from >= folder_count() || to >= folder_count()) return false;
    folder moved = std::move(folders[static_cast<size_t>(from)]);
    folders.erase(folders.begin() + from);
    folders.insert(folders.begin() + to, std::move(moved));
    section->folder_moved(from, to);
    CORVANE_DCHECK(check_folder_list(*this));
    changed();
    return true;
}

void folder_list::remove_all_folders() {
    if (folders.empty()) return;
    folders.clear();
    section->folders_cleared();
    changed();
}

int folder_list::find_folder(substring path) const {
    std::string const normal = normal_folder_path(path);
    if (normal.empty()) return -1;
    for (int i = 0; i < folder_count(); ++i) {
        if (folder_at(i).path == normal) return i;
    }
    return -1;
}

substring folder_list::first_folder_path() const {
    return folders.empty() ? substring() : substring(folders.front().path);
}

substring folder_list::folder_label(int index) const {
    folder const& f = folder_at(index);
    if (!f.options.name.empty()) return substring(f.options.name);
    // The root folder has no last component: it shows as itself.
    return f.path == "/" ? substring(f.path) : leaf_name(substring(f.path));
}

std::vector<std::string> folder_list::display_names() const {
    std::vector<std::string> names;
    names.reserve(folders.size());
    for (int i = 0; i < folder_count(); ++i) names.push_back(folder_label(i).str());
    return names;
}

folder_list::file_location folder_list::find_file(substring path) const {
    std::string const normal = normal_folder_path(path);
    if (normal.empty()) return {};
    // The first match in list order wins, not the deepest: if one listed folder lies inside
    // another, the earlier entry answers for the files they share.
    for (int i = 0; i < folder_count(); ++i) {
        std::string below;
        if (path_below(substring(folder_at(i).path), substring(normal), &below)) return {i, std::move(below)};
    }
    return {};
}

std::string folder_list::link_target(substring path) const {
    std::string const normal = normal_folder_path(path);
    if (normal.empty() || find_file(normal).folder < 0) return {};
    struct stat link_info {};
    struct stat target_info {};
    // lstat looks at the link itself, while the stat below follows it. So a plain directory fails
    // here, and a dangling link or a link to a file fails there.
    if (lstat(normal.c_str(), &link_info) != 0 || !S_ISLNK(link_info.st_mode)) return {};
    if (stat(normal.c_str(), &target_info) != 0 || !S_ISDIR(target_info.st_mode)) return {};
    // Given a null buffer, realpath allocates the result, so it is copied into a string and
    // released with free. Links in parent directories are resolved too.
    char* const resolved = realpath(normal.c_str(), nullptr);
    if (!resolved) return {};
    std::string target = resolved;
    free(resolved);
    return target;
}

bool folder_list::expand_folder(substring path) {
    int const index = find_folder(path);
    if (index < 0) return false;
    // Expanding tells the section but does not call changed(), so the change callbacks do not hear
    // of it.
    folders[static_cast<size_t>(index)].expanded = true;
    section->folder_expanded(index);
    return true;
}

std::vector<std::string> folder_list::expanded_folder_paths() const {
    std::vector<std::string> paths;
    for (folder const& f : folders) {
        if (f.expanded) paths.push_back(f.path);
    }
    return paths;
}

folder_list::callback_id folder_list::add_change_callback(function<void()> callable) {
    callback_id const id = next_callback_id++;
    // Each callback has its own allocation, so the one being run stays put when it registers
    // another and the vector grows.
    callbacks.push_back(std::make_unique<change_callback>(change_callback{id, std::move(callable)}));
    return id;
}

void folder_list::remove_change_callback(callback_id id) {
    for (std::size_t i = 0; i < callbacks.size(); ++i) {
        if (callbacks[i]->id != id) continue;
        // A running callback may remove itself: it is destroyed after the round.
        if (announcing) {
            // Marked entries are skipped for the rest of the announcement and erased at its end,
            // which keeps the indices in changed() valid.
            callbacks[i]->removed = true;
        } else {
            callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(i));
        }
        return;
    }
}

void folder_list::changed() {
    // A change made from inside a callback does not recurse. If a callback adds a folder, the
    // nested call only sets the flag, the current round finishes, and a second round runs. A
    // callback that changes the list on every call would therefore never let the loop end.
    if (announcing) {
        changed_again = true;
        return;
    }
    // A callback may drop the window's last reference to the list.
    SP<folder_list> const keep(this);
    announcing = true;
    do {
        changed_again = false;
        // The count is fixed per round, so a callback added during it is first called in the next
        // round, or at the next change if there is none.
        std::size_t const count = callbacks.size();
        for (std::size_t i = 0; i < count; ++i) {
            change_callback& c = *callbacks[i];
            if (!c.removed && c.callable) c.callable();
        }
    } while (changed_again);
    announcing = false;
    std::erase_if(callbacks, [](std::unique_ptr<change_callback> const& c) { return c->removed; });
}

std::string check_folder_list(folder_list const& list) {
    for (int i = 0; i < list.folder_count(); ++i) {
        std::string const& path = list.folder_at(i).path;
        // Lookups compare stored paths as plain text, so an entry that is not normalised could
        // never be found.
        if (normal_folder_path(substring(path)) != path) return "folder " + std::to_string(i) + " not normalised: " + path;
        // Comparing only with earlier entries covers each pair once.
        for (int j = 0; j < i; ++j) {
            if (list.folder_at(j).path == path) return "folder listed twice: " + path;
        }
    }
    // The rows are checked only once the paths have passed, so a path problem is reported first.
    return list.data_source()->check_rows();
}
