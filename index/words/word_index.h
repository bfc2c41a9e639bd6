#pragma once
// word_index: the project side of word completion. It chooses which files'
// word tables one query consults (nearest first, the edited file's syntax
// before others), loads them from the crawl storage into a bounded cache,
// and gives every word one id shared by all tables, so a ranking counts a
// word across files by id.
//
// Two mutexes, never held together: the file-keys mutex guards the per-file
// syntax hashes (the index builder writes them, choose_files reads them on
// the main thread); the query mutex guards the rest, held for a whole
// ranking on a task-pool thread.

#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalogue/catalogue.h"
#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/substring.h"
#include "index/file_ids/file_id_table.h"
#include "index/word_table.h"

class crawl_storage;

// One project folder as the word index walks it: its catalogued tree.
struct word_folder {
    catalogue_dir const* root = nullptr;
    path_functions names;
};

struct chosen_file {
    substring path;  // in the caller's arena
    uint32_t distance = 0;
};

// One token before the completion point, in text order.
struct completion_context_token {
    substring text;
    word_scope_class scope;
};

struct ranked_completion {
    substring text;  // in the caller's arena, with its suffix
    float score = 0;
};

struct completion_query {
    substring prefix;
    bool likely_only = false;
    uint32_t trailing_flags = 0;  // the bits below
    word_table* current = nullptr;  // the edited buffer's, interned in place
    uint32_t position = 0;          // of the completion point in its token sequence
    std::vector<completion_context_token> context;
};

inline constexpr uint32_t trailing_symbols = 1;
inline constexpr uint32_t trailing_spaces = 2;
inline constexpr uint32_t trailing_open_bracket = 4;

class word_index : public ref_counted {
public:
    static constexpr uint64_t cache_bound = 0x2000000;
    static constexpr uint32_t most_files = 1000;
    static constexpr uint32_t other_syntax_distance = 10;

    // Without folders: completions come from the current buffer alone.
    word_index();
    word_index(std::vector<word_folder> folders, SP<crawl_storage> storage, SP<file_id_table> file_ids);

    // The builder's writers, with keys_lock() held.
    std::unique_lock<std::mutex> keys_lock() { return std::unique_lock<std::mutex>(keys_guard); }
    void reset() { syntax_hashes.clear(); }
    void clear_file(uint32_t file);
    void set_file_syntax_hash(uint32_t file, uint32_t hash);

    // Main thread. The current file first, with distance 0.
    std::vector<chosen_file> choose_files(substring current_path, uint32_t syntax_hash, memory_arena* arena);

    // Task-pool thread; takes the query mutex for the whole ranking.
    std::vector<ranked_completion> rank_completions(std::vector<chosen_file> const& files, memory_arena* arena,
                                                    completion_query const& query);

    // With the query mutex held (rank_completions holds it). The id of an
    // interned text is the u32 just before it; the gap word " " has id 0.
    char const* intern(substring text);
    static uint32_t id_of(char const* interned) {
        uint32_t id;
        std::memcpy(&id, interned - sizeof(id), sizeof(id));
        return id;
    }
    uint64_t cached_bytes() const { return cache_bytes; }
    std::size_t cached_tables() const { return cache.size(); }

private:
    struct cache_entry {
        uint64_t last_query = 0;
        std::unique_ptr<word_table> table;
    };

    void intern_table(word_table* table);
    // The tables of one ranking, table 0 the current buffer's.
    std::vector<word_table const*> load_tables(std::vector<chosen_file> const& files, word_table* current);

    std::mutex keys_guard;
    std::mutex query_guard;
    std::vector<word_folder> folders;
    bool has_folders = false;
    SP<crawl_storage> storage;
    SP<file_id_table> file_ids;
    std::vector<uint32_t> syntax_hashes;
    std::unordered_map<std::string, cache_entry> cache;
    uint64_t cache_bytes = 0;
    uint64_t query_count = 0;
    std::unordered_map<std::string_view, char const*> interned;
    std::vector<char const*> word_list;  // by id
    memory_arena arena{4096};
};
