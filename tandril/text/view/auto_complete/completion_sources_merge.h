#pragma once
// The merge of a completion query's sources into one list, and the folding
// of entries that offer the same word.

#include <string>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/memory_arena.h"
#include "core/substring.h"
#include "plugin/completion_entry.h"
#include "tandril/text/syntax/completion_file_entry.h"

// Words that are not offered as buffer words, UTF-32.
using completion_exclusions = basic_hash_set<std::u32string>;

// Trigger text to the index of the entry that first offered it.
using completion_trigger_index = basic_hash_map<std::string, unsigned long>;

// Appends the entry, or folds it into an earlier one with the same trigger
// when both only insert their trigger: a bare newcomer is dropped, and a
// bare earlier entry takes over the newcomer's annotation, details and kind.
// With an arena the stored texts are copies in it; without, the entry's
// texts are kept as they are.
void add_completion_entry(std::vector<completion_entry>* entries, completion_trigger_index* trigger_index,
                          completion_entry const& entry, memory_arena* arena);

// What the merge task is given; it reads nothing else.
struct completion_merge_input {
    bool snippets_only = false;
    std::u32string word_separators;
    completion_data plugin_results;
    // Texts in `snippet_arena`.
    std::vector<completion_entry> snippet_entries;
    memory_arena snippet_arena{4096};
    // Copies of the store's records, texts in `record_arena`: a reload of
    // the completion files may free the store's own while the merge runs.
    std::vector<completion_file_entry> completion_file_records;
    memory_arena record_arena{4096};
    // Nearest and most frequent first; texts in `word_arena`.
    std::vector<u32substring> words;
    memory_arena word_arena{4096};
    completion_exclusions exclusions;
};

// The merge task's body: plug-in entries, snippets, completion-file records
// and buffer words, in that order, into `out`'s entries and arena.
void merge_completions(completion_merge_input& input, completion_data* out);
