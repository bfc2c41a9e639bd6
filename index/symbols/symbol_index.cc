/*
 * Keeps the sorted map of entries, each file's list of the entries it contributed to, and the
 * running counters in step. A collation starts from empty and adds file after file; later a single
 * file is replaced or removed by following its own list instead of walking the whole map. Each
 * write raises the change count, which marks the prepared listing as out of date.
 */
#include "index/symbols/symbol_index.h"

#include <cstdlib>
#include <limits>

#include "index/crawl_storage.h"

namespace {

// A flat charge per entry; adding, removing and check_invariants must all use it alike or the byte
// count drifts.
constexpr uint64_t entry_cost = 40;

template <class T>
uint64_t capacity_bytes(std::vector<T> const& list) {
    return list.capacity() * sizeof(T);
}

}  // namespace

symbol_index::symbol_index(SP<crawl_storage> storage, SP<file_id_table> file_ids)
    : storage(std::move(storage)), file_ids(std::move(file_ids)) {}

symbol_index::~symbol_index() {
    for (auto const& [key, entry] : entries) symbol_entry::free(entry);
}

void symbol_index::begin_collation(uint64_t value) {
    ++changes;
    stamp = value;
    // The map's keys view names inside the entries, so from here until the clear no key may be
    // compared. A scratch set filled earlier holds freed pointers after this and must not be used
    // again.
    for (auto const& [key, entry] : entries) symbol_entry::free(entry);
    entries.clear();
    per_file.clear();
    locations = 0;
    files_with_records = 0;
    bytes = 0;
}

// When a scratch set is given, it alone decides whether an entry exists, so it must hold every
// entry made since begin_collation. The file must not have a contribution yet, as its slot is
// overwritten.
void symbol_index::add_file_collating(uint32_t file, std::vector<index_symbol_record> const& records,
                                      scratch_set* scratch) {
    ++changes;
    add_records(file, records, scratch);
    if (!records.empty()) ++files_with_records;
}

void symbol_index::replace_file(uint32_t file, std::vector<index_symbol_record> const& records) {
    ++changes;
    // The old contribution has to go first: add_records looks for the file only at the end of an
    // entry's list and would otherwise list it twice.
    remove_contribution(file);
    add_records(file, records, nullptr);
}

void symbol_index::remove_file(uint32_t file) {
    ++changes;
    remove_contribution(file);
    // remove_contribution has already taken the list's bytes off the count, but clearing a vector
    // keeps its storage; assigning an empty contribution gives it back.
    if (file < per_file.size()) per_file[file] = {};
}

uint64_t symbol_index::memory_bytes() const {
    return capacity_bytes(per_file) + 8 * entries.size() + bytes;
}

void symbol_index::add_records(uint32_t file, std::vector<index_symbol_record> const& records,
                               scratch_set* scratch) {
    std::vector<symbol_entry*> contributed;
    for (index_symbol_record const& record : records) {
        // Skipped records still count as locations, since the file's total below is the size of
        // the whole record list.
        if (record.name.empty() || record.name.length() > symbol_entry::longest_name) continue;
        // A reference adds 0, so a symbol that is only referenced has an entry with no
        // definitions.
        uint16_t const def = (record.flags & symbol_reference_flag) ? 0 : 1;
        symbol_key const key{record.name, record.syntax_hash, record.letter, record.kind};
        symbol_entry* entry = nullptr;
        if (scratch) {
            auto const found = scratch->find(key);
            if (found != scratch->end()) entry = found->second;
        } else {
            auto const found = entries.find(key);
            if (found != entries.end()) entry = found->second;
        }
        if (!entry) {
            entry = symbol_entry::make(key);
            entry->files.push_back({file, def});
            entry->definitions = def;
            bytes += entry_cost + entry->name_length + capacity_bytes(entry->files);
            // The key is taken from the entry and not from the record, whose name may be gone
            // after this call while the map still needs it.
            entries.emplace(entry->key(), entry);
            if (scratch) scratch->emplace(entry->key(), entry);
            contributed.push_back(entry);
            continue;
        }
        if (entry->files.back().file == file) {
            // One file's count saturates; the entry's sum follows what it holds.
            uint16_t const held = entry->files.back().definitions;
            // With 65534 held, two more definitions leave 65535 and raise the sum by 1 only.
            uint16_t const added = held == std::numeric_limits<uint16_t>::max() ? 0 : def;
            entry->files.back().definitions = static_cast<uint16_t>(held + added);
            entry->definitions += added;
            continue;
        }
        // Memory is counted by capacity, so only a growth of the vector shows: from room for 4
        // elements to 8, at 6 bytes each, adds 24.
        uint64_t const before = capacity_bytes(entry->files);
        entry->files.push_back({file, def});
        bytes += capacity_bytes(entry->files) - before;
        entry->definitions += def;
        contributed.push_back(entry);
    }
    bytes += capacity_bytes(contributed);
    // The file number is the index, so numbers passed over get empty contributions.
    if (file >= per_file.size()) per_file.resize(std::size_t(file) + 1);
    per_file[file] = {std::move(contributed), static_cast<uint32_t>(records.size())};
    locations += records.size();
}

void symbol_index::remove_contribution(uint32_t file) {
    if (file >= per_file.size()) return;
    file_contribution& contribution = per_file[file];
    for (symbol_entry* entry : contribution.entries) {
        auto& list = entry->files;
        for (auto it = list.begin(); it != list.end(); ++it) {
            if (it->file != file) continue;
            entry->definitions -= it->definitions;
            // Erasing leaves the capacity as it was, so the byte count changes only when the whole
            // entry goes.
            list.erase(it);
            break;
        }
        if (!list.empty()) continue;
        bytes -= capacity_bytes(list) + entry_cost + entry->name_length;
        // The map compares names while erasing, and this key views the entry's own bytes, so the
        // entry may be freed only afterwards.
        entries.erase(entry->key());
        symbol_entry::free(entry);
    }
    locations -= contribution.records;
    bytes -= capacity_bytes(contribution.entries);
    contribution.entries.clear();
    contribution.records = 0;
}

void symbol_index::check_invariants() const {
    uint64_t expected_bytes = 0;
    std::unordered_map<symbol_entry const*, uint64_t> listed;  // entry to the files whose lists name it
    uint64_t records = 0;
    for (uint32_t file = 0; file < per_file.size(); ++file) {
        file_contribution const& contribution = per_file[file];
        records += contribution.records;
        expected_bytes += capacity_bytes(contribution.entries);
        for (symbol_entry const* entry : contribution.entries) {
            ++listed[entry];
            uint64_t naming = 0;
            for (symbol_file_count const& element : entry->files) naming += element.file == file;
            if (naming != 1) std::abort();
        }
    }
    if (records != locations) std::abort();
    symbol_entry const* previous = nullptr;
    for (auto const& [key, entry] : entries) {
        if (!symbol_key_equal()(key, entry->key()) || entry->files.empty()) std::abort();
        if (previous && !symbol_key_order()(previous->key(), entry->key())) std::abort();
        uint64_t sum = 0;
        for (symbol_file_count const& element : entry->files) sum += element.definitions;
        // An entry that no file lists gets a count of 0 here, which cannot equal its non-empty
        // file list, so it aborts too.
        if (sum != entry->definitions || listed[entry] != entry->files.size()) std::abort();
        expected_bytes += entry_cost + entry->name_length + capacity_bytes(entry->files);
        previous = entry;
    }
    if (listed.size() != entries.size() || expected_bytes != bytes) std::abort();
}
