/*
 * Follows a path down from the root tree, loading one tree per component, and returns the id of
 * the file at its end.
 */
#include "zgit/trees/find_blob_in_tree.h"

#include "zgit/objects/tree_entry.h"

namespace zgit {

oid find_blob_in_tree(object_store* store, lookup_cache* cache, substring path, oid const& tree,
                      std::atomic<bool> const* cancel) {
    object_format const format = store->object_format_in_use();
    oid current = tree;
    char const* at = path.begin;
    while (true) {
        if (cancel && cancel->load(std::memory_order_relaxed)) return oid();
        object_result found = store->find_object(current, cache, size_limit::object_limit);
        if (!found.ok() || found.value().type != object_type::tree) return oid();
        char const* slash = at;
        while (slash < path.end && *slash != '/') ++slash;
        // "src/a.c" takes two rounds: "src" must be a folder, then "a.c" a file. A trailing slash
        // leaves an empty last component, which no well-formed tree contains.
        substring const component(at, slash);
        char const* data = found.value().content->data();
        // The entries' names point into the content that found holds, so found has to outlive the
        // search.
        parsed_tree const entries = parse_tree(data, data + found.value().content->size(), format);
        tree_entry const* match = nullptr;
        for (tree_entry const& e : entries.entries)
            if (substring(e.name, e.name + e.name_length) == component) match = &e;
        if (!match) return oid();
        bool const is_file = match->mode == 0100644 || match->mode == 0100755;
        if (slash == path.end) return is_file ? match->id : oid();
        // Only a folder can hold the rest of the path.
        if (match->mode != 0x4000) return oid();
        // Copied by value, since match ends with this round's entries.
        current = match->id;
        at = slash + 1;
    }
}

}  // namespace zgit
