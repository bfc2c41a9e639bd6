#pragma once
// symbol_index: every distinct symbol the indexing workers found in a
// window's project files, with the files that hold it and how many
// definitions each file holds. Where in a file a symbol lies is not kept:
// the lookups read the stored records of the few files that matter back
// from the crawl storage, so memory follows names and files, not
// occurrences.
//
// One mutex guards it all. The index builder is the only writer and holds
// the mutex (lock()) around the writing operations; the lookups take it
// themselves on the main thread, except that count_definitions and
// kind_of_name answer at once, without it, while a collation runs.

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "index/file_ids/file_id_table.h"
#include "index/index_records.h"
#include "index/symbols/symbol_entry.h"
#include "index/symbols/symbol_listing.h"
#include "index/symbols/symbol_location.h"

class crawl_storage;

// Syntax hash to syntax name, from the syntax catalogue.
using syntax_name_table = std::unordered_map<uint32_t, std::string>;
// Full paths the lookups skip: files open in the editor.
using excluded_paths = std::unordered_set<std::string>;

// One row of list_symbols and of goto symbol in project: the name in the
// caller's arena, the syntax names views of the caller's table.
struct project_symbol_row {
    substring name;
    std::vector<substring> syntaxes;  // without repeats
    uint8_t kind = 0;
    uint8_t letter = 0;
    uint8_t flag = 1;
};

struct symbol_kind_answer {
    uint8_t kind = 0;
    uint32_t letter = 0;
};

class symbol_index : public ref_counted {
public:
    using scratch_set = std::unordered_map<symbol_key, symbol_entry*, symbol_key_hash, symbol_key_equal>;

    symbol_index(SP<crawl_storage> storage, SP<file_id_table> file_ids);
    ~symbol_index() override;

    // The writers' lock.
    std::unique_lock<std::mutex> lock() { return std::unique_lock<std::mutex>(guard); }

    // Writers, with the lock held. The builder marks the collation around
    // begin_collation and the last add_file_collating.
    void set_collating(bool on) { collating.store(on, std::memory_order_release); }
    bool is_collating() const { return collating.load(std::memory_order_acquire); }
    void begin_collation(uint64_t stamp);
    void add_file_collating(uint32_t file, std::vector<index_symbol_record> const& records, scratch_set* scratch);
    void replace_file(uint32_t file, std::vector<index_symbol_record> const& records);
    void remove_file(uint32_t file);
    void set_stamp(uint64_t value) { stamp = value; }
    // The writer, without the lock held, after its changes: makes the
    // listing for the next goto symbol in project. Lookups go on
    // meanwhile, since only the writer changes the entries.
    void refresh_listing();

    // Counters, with the lock held.
    uint64_t memory_bytes() const;
    uint64_t symbol_count() const { return entries.size(); }
    uint64_t location_count() const { return locations; }
    uint64_t file_count() const { return files_with_records; }

    // Lookups: each takes the lock. `folder_names` are the display names
    // of the window's folders, by folder index.
    void find_by_name(std::vector<std::string> const& folder_names, substring name, uint8_t kind_filter,
                      uint8_t letter_filter, syntax_name_table const& syntax_names, excluded_paths const& excluded,
                      std::vector<symbol_location>* results);
    void find_references_by_name(std::vector<std::string> const& folder_names, substring name,
                                 syntax_name_table const& syntax_names, excluded_paths const& excluded,
                                 std::vector<symbol_location>* results);
    // The names are copied into `names` before the lock is released: the
    // builder may free the entries right after.
    void list_symbols(std::vector<project_symbol_row>* rows, syntax_name_table const& syntax_names,
                      memory_arena* names);
    // The rows of list_symbols, prepared: made again when the index has
    // changed since the last one. Takes the lock.
    SP<symbol_listing> listing();
    // False from the writer's first change until it has made the listing
    // again: goto symbol in project waits meanwhile instead of making it on
    // the main thread. Takes the lock.
    bool listing_current();
    uint64_t count_definitions(substring name);
    std::optional<symbol_kind_answer> kind_of_name(substring name);

    // Sums, lists and counters agree; aborts otherwise. With the lock held.
    void check_invariants() const;

private:
    struct file_contribution {
        std::vector<symbol_entry*> entries;  // each once, in first-met order
        uint32_t records = 0;
    };
    using entry_map = std::map<symbol_key, symbol_entry*, symbol_key_order>;

    void add_records(uint32_t file, std::vector<index_symbol_record> const& records, scratch_set* scratch);
    void remove_contribution(uint32_t file);
    entry_map::const_iterator first_named(substring name) const;
    SP<symbol_listing> make_listing() const;
    void scan_entry_files(symbol_entry const& entry, std::vector<std::string> const& folder_names,
                          uint8_t wanted_type, uint8_t kind_filter, uint8_t letter_filter, substring syntax,
                          excluded_paths const& excluded, std::vector<symbol_location>* results);

    std::mutex guard;
    SP<crawl_storage> storage;
    SP<file_id_table> file_ids;
    uint64_t stamp = 0;
    entry_map entries;
    uint64_t locations = 0;
    std::vector<file_contribution> per_file;
    uint64_t files_with_records = 0;
    uint64_t bytes = 0;
    std::atomic<bool> collating{false};
    // Every write counts; the listing is current while it has the count.
    uint64_t changes = 0;
    SP<symbol_listing> listed;
    uint64_t listed_changes = 0;
};
