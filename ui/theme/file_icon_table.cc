/*
 * Keeps a theme's table from hashed icon keys to textures. Building it collects a reference for
 * each key from built-in names and the icon files, resolves it to a resource path and stores the
 * texture, or 0 where that fails. Later lookups read the table, and load_icon also adds keys that
 * it lacks, using the key itself as the reference.
 */
#include "ui/theme/file_icon_table.h"

#include <map>
#include <vector>

#include "core/file_info.h"
#include "core/memory_arena.h"
#include "core/path_functions.h"
#include "core/resource_loader.h"
#include "render/render_context.h"
#include "render/texture_functions.h"
#include "ui/theme/loaded_theme.h"
#include "ui/theme/theme_values.h"

namespace {

bool is_unsafe_reference(substring reference) {
    // Wildcards would otherwise reach find_resources as part of the file name.
    for (char const* p = reference.begin; p != reference.end; ++p) {
        if (*p == '*' || *p == '?') return true;
    }
    return reference.empty() || has_parent_component(reference);
}

bool exists(resource_loader* resources, std::string const& path) {
    file_info info;
    return resources->stat_resource(substring(path), &info, nullptr);
}

}  // namespace

// Tries the reference as a full path below "Packages/", then as a PNG name beside the theme's
// files, then by a search over all resources. The first hit wins, and out is written only on
// success.
bool resolve_icon_reference(loaded_theme const& theme, substring reference, std::string* out) {
    if (is_unsafe_reference(reference)) return false;
    resource_loader* const resources = theme.resources();
    std::string const full = "Packages/" + reference.str();
    if (exists(resources, full)) {
        *out = full;
        return true;
    }
    std::string const file_name = reference.str() + ".png";
    std::vector<std::string> const& paths = theme.paths();
    // Runs from the last path down to index 1, so later files take precedence and the first path
    // is skipped. With three paths it visits 2, then 1; an empty list ends at once.
    for (std::size_t i = paths.size(); i-- > 1;) {
        substring const path(paths[i]);
        if (path.begins_with("{memory}/")) continue;
        std::string const folder = branch_path(path).str();
        for (std::string const& candidate : {folder + "/" + file_name, folder + "/icons/" + file_name}) {
            if (exists(resources, candidate)) {
                *out = candidate;
                return true;
            }
        }
    }
    // Must outlive found; the chosen path is copied into out before both go.
    memory_arena arena(4096);
    std::vector<file_info> found;
    resources->find_resources(substring(file_name), &found, &arena);
    if (found.empty()) return false;
    *out = found.back().path.str();
    return true;
}

void build_file_icon_table(loaded_theme* target, std::deque<theme_file_entry> const& icon_files) {
    std::map<uint64_t, std::string> references;
    for (char const* name : {"file_type_default", "file_type_image", "file_type_binary"}) {
        references[hash_value(substring(name))] = name;
    }
    for (theme_file_entry const& entry : icon_files) {
        // Added even when the file lists no icons. All paths must be in place before the loop
        // below resolves references against them.
        target->add_path(entry.path);
        value const* icons = nullptr;
        if (entry.v.kind() != vkOBJECT || !entry.v.find_member("icons", &icons) || icons->kind() != vkOBJECT) continue;
        for (auto const& [key, reference] : icons->as_object()) {
            // A later file replaces an earlier reference for the same key, including the built-in
            // ones.
            if (reference.kind() == vkSTRING) references[hash_value(substring(key))] = reference.as_string();
        }
    }
    for (auto const& [key_hash, reference] : references) {
        std::string path;
        uint32_t const texture = resolve_icon_reference(*target, substring(reference), &path)
                                     ? target->load_texture_url("res://" + path)
                                     : 0;
        target->set_icon(key_hash, texture);
    }
}

uint32_t loaded_theme::icon_texture(substring key) const {
    auto found = icons_.find(hash_value(key));
    // 0 stands for an unknown key as well as for an icon that failed to load.
    return found == icons_.end() ? 0 : found->second;
}

uint32_t loaded_theme::load_icon(substring key, icon_callback callback, void* user) {
    uint64_t const key_hash = hash_value(key);
    if (auto found = icons_.find(key_hash); found != icons_.end()) {
        if (callback) callback(found->second, user);
        return found->second;
    }
    std::string path;
    uint32_t texture = 0;
    if (resolve_icon_reference(*this, key, &path)) {
        std::string const url = "res://" + path;
        texture = px_load_texture(url.c_str(), callback, user);
        if (texture == no_texture_slot) texture = 0;
    }
    // Answers the caller when the reference did not resolve and px_load_texture never received the
    // callback.
    if (!texture && callback) callback(0, user);
    // A failure is stored as 0 too, so the same key is not resolved again.
    icons_[key_hash] = texture;
    textures_.push_back(texture);
    return texture;
}
