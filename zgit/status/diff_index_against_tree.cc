/*
 * Lists staged changes by moving through the index and a tree together. walk recurses into folders
 * and compare_file settles each file, while both share one position in the index that only moves
 * forward. Index entries with no tree file are additions, tree files with no entry are deletions,
 * and add_rest takes what is left after the last tree path. The index's cached folder ids have
 * their own position and let equal folders be skipped.
 */
#include "zgit/status/diff_index_against_tree.h"

#include "zgit/objects/tree_entry.h"
#include "zgit/repository/path_order.h"

namespace zgit {

namespace {

// Folders deeper than this are not walked.
constexpr int deepest_folder = 4096;

class staged_walk {
public:
    staged_walk(object_store* store, lookup_cache* cache, loaded_index const& index, error_log* errors)
        : store(store), cache(cache), index(index), errors(errors) {}

    void walk(std::string const& folder, oid const& tree, int depth);
    void add_rest() {
        while (entry_at < index.entries.size()) add(*index.entries[entry_at++]);
    }
    std::vector<change> changes;

private:
    index_entry const* entry() const {
        return entry_at < index.entries.size() ? index.entries[entry_at] : nullptr;
    }
    // A change with only its new side filled is an addition; deleted fills only the old side.
    void add(index_entry const& e) {
        if (e.stage() != 0 || e.intent_to_add()) return;
        change c;
        c.new_path = e.path_text().str();
        c.new_id = e.id;
        c.new_mode = static_cast<uint16_t>(e.mode);
        changes.push_back(std::move(c));
    }
    void deleted(std::string const& path, tree_entry const& t) {
        change c;
        c.old_path = path;
        c.old_id = t.id;
        c.old_mode = t.mode;
        changes.push_back(std::move(c));
    }
    void skip_inside(substring folder) {
        while (entry() && compare_path_to_directory(entry()->path_text(), folder) == 0) ++entry_at;
    }
    void compare_file(std::string const& path, tree_entry const& t);

    object_store* const store;
    lookup_cache* const cache;
    loaded_index const& index;
    error_log* const errors;
    size_t entry_at = 0;
    size_t tree_at = 0;
};

void staged_walk::compare_file(std::string const& path, tree_entry const& t) {
    while (entry() && entry()->path_text() < substring(path)) add(*index.entries[entry_at++]);
    index_entry const* e = entry();
    // The entry stays in place, since it belongs to a later path: with "a" in the tree and "a/x"
    // in the index, "a" is deleted here and "a/x" is added later.
    if (!e || e->path_text() != substring(path)) {
        deleted(path, t);
        return;
    }
    // A conflicted path has one entry for each stage it holds, so all of them are passed, not just
    // the first.
    if (e->stage() != 0) {
        while (entry() && entry()->path_text() == substring(path)) ++entry_at;
        return;
    }
    if ((e->mode & 0xFFFF) != t.mode || e->id != t.id) {
        change c;
        c.old_path = path;
        c.old_id = t.id;
        c.old_mode = t.mode;
        c.new_path = path;
        c.new_id = e->id;
        c.new_mode = static_cast<uint16_t>(e->mode);
        changes.push_back(std::move(c));
    }
    ++entry_at;
}

void staged_walk::walk(std::string const& folder, oid const& tree, int depth) {
    auto const& tree_list = index.tree_list;
    while (tree_at < tree_list.size() && compare_tree_order(tree_list[tree_at].path, folder) < 0) ++tree_at;
    while (entry() && compare_path_to_directory(entry()->path_text(), folder) < 0) add(*index.entries[entry_at++]);
    // Only a known, matching id skips the folder. A folder the cache tree
    // does not list is compared entry by entry.
    if (tree_at < tree_list.size() && tree_list[tree_at].path == substring(folder) && !tree.is_zero() &&
        tree_list[tree_at].id == tree) {
        skip_inside(folder);
        return;
    }
    // No entry is consumed here, so with no commit yet add_rest reports the whole index.
    if (tree.is_zero()) return;
    auto found = store->find_object(tree, cache, size_limit::object_limit);
    parsed_tree parsed;
    if (found.ok() && found.value().type == object_type::tree) {
        buffer const& body = *found.value().content;
        parsed = parse_tree(body.data(), body.data() + body.size(), store->object_format_in_use());
    }
    // The folder's entries must still be passed, or the next file would report them as additions.
    // The root has depth 0, and the limit also bounds the recursion.
    if (!parsed.ok || depth >= deepest_folder) {
        skip_inside(folder);
        log_error(errors, basic_error{CURRENT_SOURCE_LOCATION, "Unable to read tree " + oid_to_hex(tree) + " of \"" +
                                                                   folder + "\""});
        return;
    }
    for (tree_entry const& t : parsed.entries) {
        std::string path = folder;
        if (!path.empty()) path += '/';
        path.append(t.name, t.name_length);
        // Git sorts a folder in a tree as if its name ended in "/", which gives the index's order
        // too: "a.c", then "a/x", then "a0". Each step can therefore go on from entry_at.
        if (t.mode == tree_mode) walk(path, t.id, depth + 1);
        else compare_file(path, t);
    }
}

}  // namespace

std::vector<change> diff_index_against_tree(object_store* store, lookup_cache* cache, loaded_index const& index,
                                            oid const& tree_id, error_log* errors) {
    staged_walk walk(store, cache, index, errors);
    walk.walk("", tree_id, 0);
    walk.add_rest();
    return std::move(walk.changes);
}

}  // namespace zgit
