#include "zgit/index/read_index.h"

#include <algorithm>

#include "core/dcheck.h"
#include "zgit/index/ewah_bitmap.h"
#include "zgit/index/expand_sparse_directories.h"
#include "zgit/index/read_index_entries.h"
#include "zgit/index/side_thread.h"
#include "zgit/index/tree_list_from_entries.h"
#include "zgit/index/valid_index_entries.h"

namespace zgit {

namespace {

using load_result = result<std::unique_ptr<loaded_index>>;

constexpr uint64_t header_size = 12;

load_result failure(int line, char const* message) {
    return load_result(source_code_location{"read_index", "index", line}, message);
}

// The extension walk, run beside the entry decoding when EOIE tells where
// the entries end.
struct extension_walk {
    extension_walk(index_header const* header, uint64_t start, uint64_t end, uint64_t expected_directories,
                   object_format format)
        : header(header), start(start), end(end), expected_directories(expected_directories), format(format) {}

    index_header const* header;
    uint64_t start;
    uint64_t end;
    uint64_t expected_directories;
    object_format format;
    std::vector<index_tree_entry> tree_list;
    split_index_link link;
    memory_arena arena{4096};

    void operator()() {
        read_index_extensions(*header, start, end, expected_directories, format, &tree_list, &link, &arena);
    }
};

class extension_walk_item final : public work_item {
public:
    explicit extension_walk_item(extension_walk* walk) : walk(walk) {}
    void operator()() override { (*walk)(); }

private:
    extension_walk* walk;
};

// Copies a replacement record's stat data, id and flags into a shared entry.
void replace_entry(index_entry* shared, index_entry const& replacement) {
    uint32_t const path_length = shared->path_length;
    uint16_t const name_bits = shared->flags & index_flag_name_mask;
    *shared = replacement;
    shared->path_length = path_length;
    // The flags word's name length is the shared path's, as git keeps it.
    shared->flags = static_cast<uint16_t>((replacement.flags & ~index_flag_name_mask) | name_bits);
}

// The split part merged with the shared entries: deleted ones dropped,
// replaced ones updated in order. False when a replacement is missing.
bool merge_split_index(std::vector<index_entry*> const& shared, std::vector<index_entry*> const& split,
                       std::vector<uint64_t> const& deleted, std::vector<uint64_t> const& replaced,
                       std::vector<index_entry*>* merged) {
    std::vector<index_entry*> replacements;
    std::vector<index_entry*> additions;
    for (index_entry* e : split) (e->path_length == 0 ? replacements : additions).push_back(e);
    size_t r = 0;
    size_t s = 0;
    size_t m = 0;
    merged->reserve(shared.size() + additions.size());
    auto emit_shared = [&](size_t i) {
        index_entry* e = shared[i];
        if (bitmap_bit(deleted, i)) return true;
        if (bitmap_bit(replaced, i)) {
            if (r == replacements.size()) return false;
            replace_entry(e, *replacements[r++]);
        }
        merged->push_back(e);
        return true;
    };
    while (s < shared.size() && m < additions.size()) {
        int order = shared[s]->path_text().compare(additions[m]->path_text());
        if (order == 0) order = static_cast<int>(shared[s]->stage()) - static_cast<int>(additions[m]->stage());
        if (order < 0) {
            if (!emit_shared(s++)) return false;
        } else if (order > 0) {
            merged->push_back(additions[m++]);
        } else {
            // The split part is newer: its entry takes the shared one's place,
            // as git's merge does.
            ++s;
            merged->push_back(additions[m++]);
        }
    }
    while (s < shared.size())
        if (!emit_shared(s++)) return false;
    while (m < additions.size()) merged->push_back(additions[m++]);
    // Every replacement record stands for a marked shared entry.
    return r == replacements.size();
}

// False when the shared index cannot be read or does not fit the link.
bool merge_shared_index(loaded_index* index, split_index_link const& link, object_format format, substring git_dir,
                        file_system* fs) {
    auto shared_header = open_index(fs, git_dir, format, shared_index_file_name(link.shared_id));
    if (!shared_header.ok()) return false;
    std::vector<index_entry*> shared;
    if (read_index_entries(shared_header.value(), format, &shared, &index->arena, nullptr) == 0) return false;
    // The bitmaps can name no more entries than the shared index holds.
    uint64_t const words = (shared.size() + 63) / 64;
    std::vector<uint64_t> deleted;
    std::vector<uint64_t> replaced;
    auto const* bytes = reinterpret_cast<unsigned char const*>(link.bitmaps.data());
    uint64_t const size = link.bitmaps.size();
    uint64_t const after = read_ewah_bitmap(bytes, 0, size, words, &deleted);
    if (after == 0 || read_ewah_bitmap(bytes, after, size, words, &replaced) == 0) return false;
    std::vector<index_entry*> merged;
    if (!merge_split_index(shared, index->entries, deleted, replaced, &merged)) return false;
    index->entries = std::move(merged);
    return true;
}

}  // namespace

std::string shared_index_file_name(oid const& shared_id) { return "sharedindex." + oid_to_hex(shared_id); }

load_result read_index(index_header const& header, object_format format, bool ignore_case, substring git_dir,
                       file_system* fs, object_store* objects, std::vector<index_conflict>* conflicts) {
    auto index = std::make_unique<loaded_index>();
    index->ignore_case = ignore_case;
    uint64_t const table_size = header.end_of_entries > header_size ? header.end_of_entries - header_size : 0;
    if (header.entry_count > table_size / smallest_index_entry(format))
        return failure(__LINE__, "Failed to build index table");
    index->entries.reserve(header.entry_count);
    uint64_t const extensions_end = header.file->size() - oid_length(format);

    extension_walk walk(&header, header.end_of_entries, extensions_end, header.entry_count / 16, format);
    std::unique_ptr<side_thread> beside;
    if (header.has_eoie) beside = std::make_unique<side_thread>(std::make_unique<extension_walk_item>(&walk));
    entry_checks checks;
    checks.ignore_case = ignore_case;
    uint64_t const decoded = read_index_entries(header, format, &index->entries, &index->arena, &checks);
    if (beside) beside->join();
    if (decoded == 0 && header.entry_count != 0) return failure(__LINE__, "Failed to build index table");
    if (beside) {
        index->arena.attach(std::move(walk.arena));
    } else {
        walk.start = header_size + decoded;
        walk();
        index->arena.attach(std::move(walk.arena));
    }
    index->tree_list = std::move(walk.tree_list);
    if (!walk.link.shared_id.is_zero() && !merge_shared_index(index.get(), walk.link, format, git_dir, fs))
        return failure(__LINE__, "Failed to build index table");
    // The decode's checks hold for the entries as read, before a merge.
    bool const as_decoded = walk.link.shared_id.is_zero();
    bool const sparse = as_decoded ? checks.sparse
                                   : std::any_of(index->entries.begin(), index->entries.end(),
                                                 [](index_entry const* e) { return is_sparse_directory_entry(*e); });
    if (sparse && objects) {
        if (char const* problem = expand_sparse_directories(&index->entries, &index->arena, objects))
            return failure(__LINE__, problem);
        // The cache tree stops at the sparse folders; their files need folders too.
        index->tree_list.clear();
    }
    bool const checked = as_decoded && !sparse;
    if (char const* problem = checked ? checks.problem : find_invalid_index_entry(index->entries))
        return failure(__LINE__, problem);
    if (index->tree_list.empty()) build_tree_list_from_entries(index.get());
    // Both lists mostly come in order already (a cache tree is written in
    // tree order, and index order is working-tree order but for gitlinks
    // and case), so a linear check spares most loads the sort.
    auto tree_before = [](index_tree_entry const& a, index_tree_entry const& b) {
        return compare_tree_order(a.path, b.path) < 0;
    };
    if (!std::is_sorted(index->tree_list.begin(), index->tree_list.end(), tree_before))
        std::sort(index->tree_list.begin(), index->tree_list.end(), tree_before);
    // A damaged cache tree can name a folder twice.
    auto same_folder = [](index_tree_entry const& a, index_tree_entry const& b) {
        return compare_tree_order(a.path, b.path) == 0;
    };
    if (std::adjacent_find(index->tree_list.begin(), index->tree_list.end(), same_folder) != index->tree_list.end())
        return failure(__LINE__, "Failed to build index table");
    index->sorted_entries = index->entries;
    auto worktree_before = [&](index_entry const* a, index_entry const* b) {
        return compare_entries_worktree_order(*a, *b, ignore_case) < 0;
    };
    if (!(checked && checks.worktree_sorted) &&
        !std::is_sorted(index->sorted_entries.begin(), index->sorted_entries.end(), worktree_before))
        std::sort(index->sorted_entries.begin(), index->sorted_entries.end(), worktree_before);
    CORVANE_DCHECK(check_loaded_index(*index));
    // Gathered after the merge, so a split index's shared conflicts count too.
    for (index_entry const* e : index->entries)
        if (e->stage() != 0) add_conflict_stage(*e, conflicts);
    return index;
}

}  // namespace zgit
