// The folders' value form, shared by project files and window states.

#include "app/window/folders/folder_list.h"
#include "app/window/folders/folder_path.h"
#include "core/log.h"
#include "core/path_functions.h"

namespace {

// Anything but an array gives an empty list, and elements that are not strings are skipped.
std::vector<std::string> strings_of(value const& list) {
    std::vector<std::string> strings;
    if (list.kind() != vkARRAY) return strings;
    for (value const& element : list.as_array()) {
        if (element.kind() == vkSTRING) strings.push_back(element.as_string());
    }
    return strings;
}

// Members the entry lacks leave the defaults standing: no name, no patterns, links followed.
folder_options options_of(value const& entry) {
    folder_options options;
    entry.get_member("name", &options.name);
    for (std::size_t i = 0; i < folder_pattern_keys.size(); ++i) {
        value const* list = nullptr;
        if (entry.find_member(folder_pattern_keys[i], &list)) options.patterns[i] = strings_of(*list);
    }
    value const* follow = nullptr;
    // Only a boolean counts; a value of another kind leaves links followed.
    if (entry.find_member("follow_symlinks", &follow) && follow->kind() == vkBOOL)
        options.follow_symlinks = follow->as_bool();
    return options;
}

// The entry's path made absolute: "~" for the home folder, trailing "/"
// dropped, a relative path taken from base_dir. Empty when unusable.
std::string resolved_path(value const& entry, substring base_dir) {
    std::string path;
    if (!entry.get_member("path", &path) || path.empty()) return {};
    // The trim below stops at one character, so the root stays "/".
    path = convert_from_native_path(path);
    while (path.size() >= 2 && path.back() == '/') path.pop_back();
    // With no base_dir a relative path stays relative, and load_folders then skips the entry.
    if (!base_dir.empty()) path = make_full_path(base_dir, substring(path));
    return path;
}

void add_logged(folder_list* list, std::string const& path, folder_options options) {
    log_helper() << "Adding folder " << display_path(substring(path)) << "...";
    if (list->add_folder(substring(path), std::move(options)))
        log_helper() << "Added folder " << display_path(substring(path));
}

}  // namespace

void folder_list::load_folders(value const& entries, substring base_dir) {
    value const* mounts = nullptr;
    if (entries.kind() == vkOBJECT && entries.find_member("mount_points", &mounts) && mounts->kind() == vkARRAY) {
        // Mount points reach add_folder as written, without base_dir, so a relative one is refused
        // there.
        for (std::string const& path : strings_of(*mounts)) add_logged(this, path, {});
    } else if (entries.kind() == vkARRAY) {
        for (value const& entry : entries.as_array()) {
            if (entry.kind() != vkOBJECT) continue;
            std::string const path = resolved_path(entry, base_dir);
            if (path.empty() || path[0] != '/') continue;
            add_logged(this, path, options_of(entry));
        }
    }
    // This counts the whole list, not the entries just read: one new folder beside an earlier one
    // expands nothing.
    if (folder_count() == 1) expand_folder(first_folder_path());
}

value folder_list::save_folders(substring base_dir) const {
    // Brought to the form of the listed paths, since path_below compares only normal paths; a
    // relative base_dir becomes empty.
    std::string const base = normal_folder_path(base_dir);
    value result;
    value_array& entries = result.set_array();
    for (folder const& f : folders) {
        value entry;
        value_map& members = entry.set_object();
        if (!f.options.name.empty()) members["name"] = value(f.options.name);
        std::string below;
        // With base "/work/app", the folder "/work/app/lib" is written as "lib", the base itself
        // as ".", and "/work/other" in full; an empty base writes every path in full.
        if (base.empty() || !path_below(substring(base), substring(f.path), &below)) {
            members["path"] = value(convert_to_native_path(f.path));
        } else {
            members["path"] = value(below.empty() ? std::string(".") : convert_to_native_path(below));
        }
        // Empty lists and followed links are left out, which options_of reads back as the same
        // defaults.
        for (std::size_t i = 0; i < folder_pattern_keys.size(); ++i) {
            if (f.options.patterns[i].empty()) continue;
            value_array& list = members[folder_pattern_keys[i]].set_array();
            for (std::string const& pattern : f.options.patterns[i]) list.emplace_back(pattern);
        }
        if (!f.options.follow_symlinks) members["follow_symlinks"] = value::make_bool(false);
        entries.push_back(std::move(entry));
    }
    return result;
}
