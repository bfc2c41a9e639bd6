/*
 * Flattens the folder entries of a sparse index into file entries. expand_sparse_directories
 * copies ordinary entries by pointer and hands each folder entry to sparse_expansion, which
 * descends through the trees depth first and appends to the same new list. Git sorts a tree's
 * folders as if their names ended in a slash, so this order is also index order. The caller's list
 * is replaced only after the last entry succeeded, which is why every early return leaves it
 * unchanged.
 */
#include "zgit/index/expand_sparse_directories.h"

#include <cstring>
#include <string>

#include "zgit/objects/tree_entry.h"

namespace zgit {

namespace {

// Deeper trees than this are taken as damage, not as a real checkout.
constexpr int deepest_tree = 4096;

class sparse_expansion {
public:
    sparse_expansion(memory_arena* arena, object_store* objects, std::vector<index_entry*>* out)
        : arena(arena), objects(objects), out(out), format(objects->object_format_in_use()) {}

    // The files below `folder` ("d/", ending in a slash) at tree `id`.
    char const* add_tree(std::string const& folder, oid const& id, int depth) {
        if (depth > deepest_tree) return "Sparse index folder nested too deeply";
        object_result found = objects->find_object(id, &cache, size_limit::object_limit);
        if (!found.ok() || found.value().type != object_type::tree) return "Sparse index folder's tree not readable";
        SP<buffer> const content = found.value().content;
        // content is declared before tree, so it outlives the parsed entries through the whole
        // recursion below.
        parsed_tree const tree = parse_tree(content->data(), content->data() + content->size(), format);
        if (!tree.ok) return "Sparse index folder's tree is damaged";
        for (tree_entry const& e : tree.entries) {
            std::string path = folder;
            path.append(e.name, e.name_length);
            // The type bits alone decide. Only trees are entered; a submodule (0160000) or a
            // symbolic link (0120000) becomes an entry like a file.
            if ((e.mode & 0170000) == 0040000) {
                if (char const* problem = add_tree(path + "/", e.id, depth + 1)) return problem;
            } else {
                add_file(path, e);
            }
        }
        return nullptr;
    }

private:
    void add_file(std::string const& path, tree_entry const& e) {
        // One block holds the entry, its path and the NUL, because index_entry::path() looks for
        // the text right behind the struct.
        void* memory = arena->alloc(alignof(index_entry), sizeof(index_entry) + path.size() + 1);
        // The braces zero the times, sizes and ids of the machine, which a file outside the
        // checkout does not have.
        auto* entry = new (memory) index_entry{};
        entry->mode = e.mode;
        entry->id = e.id;
        // The flags have 12 bits for the length, so a path of 5000 bytes stores 4095 here and its
        // real length in path_length. The cap also keeps the length out of the stage bits.
        uint16_t const name_bits = static_cast<uint16_t>(std::min<size_t>(path.size(), index_flag_name_mask));
        // extended_flags counts only when this bit is set; without it the skip-worktree mark below
        // would break the entry's own rule.
        entry->flags = static_cast<uint16_t>(index_flag_extended | name_bits);
        entry->extended_flags = index_extended_skip_worktree;
        entry->path_length = static_cast<uint32_t>(path.size());
        std::memcpy(const_cast<char*>(entry->path()), path.c_str(), path.size() + 1);
        out->push_back(entry);
    }

    memory_arena* arena;
    object_store* objects;
    std::vector<index_entry*>* out;
    object_format format;
    // Shared by the lookups of all folder entries in one expansion.
    lookup_cache cache;
};

}  // namespace

bool is_sparse_directory_entry(index_entry const& e) { return (e.mode & 0170000) == 0040000; }

char const* expand_sparse_directories(std::vector<index_entry*>* entries, memory_arena* arena,
                                      object_store* objects) {
    std::vector<index_entry*> expanded;
    expanded.reserve(entries->size());
    sparse_expansion expansion(arena, objects, &expanded);
    for (index_entry* e : *entries) {
        if (!is_sparse_directory_entry(*e)) {
            expanded.push_back(e);
            continue;
        }
        std::string folder = e->path_text().str();
        // File paths are made by plain appending, so without the slash "d" and "a" would become
        // "da". The new entries all have stage 0, so a conflicted folder cannot be represented.
        if (folder.empty() || folder.back() != '/' || e->stage() != 0) return "Sparse index folder entry is damaged";
        if (char const* problem = expansion.add_tree(folder, e->id, 0)) return problem;
    }
    *entries = std::move(expanded);
    return nullptr;
}

}  // namespace zgit
