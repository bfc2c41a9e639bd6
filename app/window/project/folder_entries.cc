/*
 * Converts a project's folder list between its stored value and folder_entry structs. On reading,
 * the list is picked out of the project value, each written path is made absolute against the
 * project's folder, and an entry that cannot be resolved is dropped. Writing goes the other way
 * and leaves out empty lists, empty names and the default for follow_symlinks. One table of keys
 * and member pointers drives both directions, so a pattern list added there is read and written
 * alike.
 */
#include "app/window/project/folder_entries.h"

#include "core/path_functions.h"
#include "core/value.h"

namespace {

using pattern_list = std::vector<std::string> folder_entry::*;

// In the order they are written.
struct pattern_key {
    char const* key;
    pattern_list list;
};
constexpr pattern_key pattern_keys[] = {
    {"file_include_patterns", &folder_entry::file_include_patterns},
    {"file_exclude_patterns", &folder_entry::file_exclude_patterns},
    {"folder_include_patterns", &folder_entry::folder_include_patterns},
    {"folder_exclude_patterns", &folder_entry::folder_exclude_patterns},
    {"index_include_patterns", &folder_entry::index_include_patterns},
    {"index_exclude_patterns", &folder_entry::index_exclude_patterns},
    {"binary_file_patterns", &folder_entry::binary_file_patterns},
};

// The strings of an array member; other elements are skipped.
std::vector<std::string> strings_of(value const& entry, char const* key) {
    std::vector<std::string> strings;
    value_array const* items = nullptr;
    // A missing key, or a value that is no array, gives an empty list, which callers treat the
    // same as an array without strings.
    if (!entry.get_array_member(key, &items)) return strings;
    for (value const& item : *items) {
        if (item.kind() == vkSTRING) strings.push_back(item.as_string());
    }
    return strings;
}

// The absolute folder an entry's path names, or empty.
std::string resolve_entry_path(substring written, substring project_folder) {
    // This test has to come first, since the next line reads the first character.
    if (written.empty()) return std::string();
    std::string path = *written.begin == '~' ? convert_from_native_path(written) : written.str();
    while (path.size() >= 2 && path.back() == '/') path.pop_back();
    if (!project_folder.empty()) path = make_full_path(project_folder, path);
    // The join keeps a trailing "/" of its own ("." becomes "dir/").
    while (path.size() >= 2 && path.back() == '/') path.pop_back();
    // Without a project folder nothing is joined, so a relative path such as "src" arrives here
    // unchanged and is refused; with project folder "/home/p" it has become "/home/p/src" and
    // passes.
    if (path.empty() || path[0] != '/') return std::string();
    return path;
}

bool read_entry(value const& entry, substring project_folder, folder_entry* out) {
    substring path;
    if (entry.kind() != vkOBJECT || !entry.get_member("path", &path)) return false;
    out->path = resolve_entry_path(path, project_folder);
    if (out->path.empty()) return false;
    entry.get_member("name", &out->name);
    for (pattern_key const& p : pattern_keys) out->*p.list = strings_of(entry, p.key);
    value const* follow = nullptr;
    // A value that is not a boolean leaves the struct's default of true in place.
    if (entry.find_member("follow_symlinks", &follow) && follow->kind() == vkBOOL) {
        out->follow_symlinks = follow->as_bool();
    }
    return true;
}

std::string written_path(std::string const& path, substring project_folder) {
    if (project_folder.empty()) return path;
    // Both sides must be spelled alike for ".", so project_folder is expected without a trailing
    // "/", as folder_entry paths are.
    if (substring(path) == project_folder) return ".";
    return make_relative_path(project_folder, path).str();
}

value string_array(std::vector<std::string> const& strings) {
    value_array items;
    for (std::string const& s : strings) items.emplace_back(s);
    return value(std::move(items));
}

}  // namespace

std::string project_folder_of(substring project_path) {
    if (project_path.empty()) return std::string();
    substring const dir = branch_path(project_path);
    // For "/a.project" the branch is empty although the file has a folder, the root; a bare
    // "a.project" also has an empty branch but keeps the empty answer.
    if (dir.empty() && *project_path.begin == '/') return "/";
    return dir.str();
}

value const* project_folders_member(value const& project) {
    value const* folders = nullptr;
    // Presence decides, not type: a "folders" member of the wrong kind still hides "project", and
    // read_folder_entries then yields no entries for it.
    if (project.find_member("folders", &folders)) return folders;
    if (project.find_member("project", &folders)) return folders;
    return nullptr;
}

std::vector<folder_entry> read_folder_entries(value const& folders, substring project_folder) {
    std::vector<folder_entry> entries;
    if (folders.kind() == vkARRAY) {
        for (value const& item : folders.as_array()) {
            folder_entry entry;
            if (read_entry(item, project_folder, &entry)) entries.push_back(std::move(entry));
        }
    } else if (folders.kind() == vkOBJECT) {
        // These paths skip resolve_entry_path, so neither "~" nor a relative path is expanded
        // here.
        for (std::string& path : strings_of(folders, "mount_points")) {
            folder_entry entry;
            entry.path = std::move(path);
            entries.push_back(std::move(entry));
        }
    }
    return entries;
}

value write_folder_entries(std::vector<folder_entry> const& folders, substring project_folder) {
    value_array items;
    for (folder_entry const& folder : folders) {
        value_map entry;
        if (!folder.name.empty()) entry["name"] = folder.name;
        entry["path"] = written_path(folder.path, project_folder);
        for (pattern_key const& p : pattern_keys) {
            if (!(folder.*p.list).empty()) entry[p.key] = string_array(folder.*p.list);
        }
        if (!folder.follow_symlinks) entry["follow_symlinks"] = value::make_bool(false);
        items.emplace_back(std::move(entry));
    }
    return value(std::move(items));
}
