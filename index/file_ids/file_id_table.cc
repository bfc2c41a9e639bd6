/*
 * Keeps one slot per id, where the id is the slot's index, beside a map from file pointer to id.
 * Freed slots form a linked list through next_free that starts at free_head, and add takes from
 * that list before it grows the vector. get compares a slot's sequence with the caller's stamp.
 */
#include "index/file_ids/file_id_table.h"

#include <cstdlib>
#include <unordered_set>

uint32_t file_id_table::add(catalogue_file const* file, int32_t folder) {
    ++latest;
    uint32_t id;
    if (free_head >= 0) {
        id = static_cast<uint32_t>(free_head);
        // Read before the slot is overwritten below, which resets next_free to no_id.
        uint32_t const next = slots[id].next_free;
        free_head = next == no_id ? -1 : static_cast<int32_t>(next);
    } else {
        id = static_cast<uint32_t>(slots.size());
        slots.emplace_back();
    }
    slots[id] = {file, latest, folder, no_id};
    ids[file] = id;
    ++registered;
    return id;
}

bool file_id_table::remove(catalogue_file const* file, uint32_t* id) {
    auto const found = ids.find(file);
    if (found == ids.end()) return false;
    *id = found->second;
    ids.erase(found);
    slot& freed = slots[*id];
    // The last id freed is the first reused: after removing 0 and then 2, free_head is 2 and slot
    // 2 links to 0.
    freed = {nullptr, free_sequence, 0, free_head < 0 ? no_id : static_cast<uint32_t>(free_head)};
    free_head = static_cast<int32_t>(*id);
    --registered;
    return true;
}

uint32_t file_id_table::find(catalogue_file const* file) const {
    auto const found = ids.find(file);
    return found == ids.end() ? no_id : found->second;
}

std::optional<file_id_table::registration> file_id_table::get(uint32_t id, uint64_t stamp) const {
    slot const* found = id < slots.size() ? &slots[id] : nullptr;
    // With id 3 registered at sequence 5, freed and registered again at 9, stamp 7 gets nothing
    // and stamp 9 the new file.
    if (!found || found->sequence == free_sequence || found->sequence > stamp) return std::nullopt;
    return registration{found->file, found->folder};
}

void file_id_table::check_invariants() const {
    std::unordered_set<uint32_t> free_ids;
    for (int64_t id = free_head; id >= 0;) {
        // The failed insert also ends a list that loops.
        if (id >= static_cast<int64_t>(slots.size()) || slots[id].sequence != free_sequence ||
            !free_ids.insert(static_cast<uint32_t>(id)).second)
            std::abort();
        uint32_t const next = slots[id].next_free;
        id = next == no_id ? -1 : static_cast<int64_t>(next);
    }
    uint32_t occupied = 0;
    for (slot const& s : slots) {
        if (s.sequence == free_sequence) continue;
        if (s.sequence > latest) std::abort();
        ++occupied;
    }
    if (occupied + free_ids.size() != slots.size() || occupied != registered) std::abort();
    for (auto const& [file, id] : ids)
        if (id >= slots.size() || slots[id].file != file || slots[id].sequence == free_sequence) std::abort();
    // A file registered twice keeps its first slot occupied.
    if (ids.size() > registered) std::abort();
}
