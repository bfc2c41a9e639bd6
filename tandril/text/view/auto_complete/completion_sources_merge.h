#pragma once
// The merge of a completion query's sources into one list, and the folding
// of entries that offer the same word.

#include <string>
#include <vector>

#include "core/basic_hash_set.h"
#include "core/memory_arena.h"
#include "core/substring.h"
#include "core/u32substring.h"
#include "plugin/completion_entry.h"
#include "tandril/text/token/storage/completion_word_text.h"
#include "tandril/text/syntax/completion_file_entry.h"

struct u32string_hash_traits {
    static unsigned long hash(u32substring word) { return hash_value(word); }
    static bool equal(std::u32string const& stored, u32substring word) { return u32substring(stored) == word; }
};

// Words that are not offered as buffer words, UTF-32.
using completion_exclusions = basic_hash_set<std::u32string, u32string_hash_traits>;

// Trigger text to the index of the entry that first offered it; the keys
// view the stored entries' triggers.
using completion_trigger_index = basic_hash_map<substring, unsigned long>;

// Appends the entry, or folds it into an earlier one with the same trigger
// when both only insert their trigger: a bare newcomer is dropped, and a
// bare earlier entry takes over the newcomer's annotation, details and kind.
// With an arena the stored texts are copies in it; without, the entry's
// texts are kept as they are.
void add_completion_entry(std::vector<completion_entry>* entries, completion_trigger_index* trigger_index,
                          completion_entry const& entry, memory_arena* arena);

// What the merge task is given; it reads nothing else. The snippet entries'
// and the records' texts are in the result's arena already: the records are
// copied out of the completion files' store on the main thread, since a
// reload may free the store's own texts while the merge runs.
struct completion_merge_input {
    bool snippets_only = false;
    std::u32string word_separators;
    completion_data plugin_results;
    std::vector<completion_entry> snippet_entries;
    std::vector<completion_file_entry> completion_file_records;
    // Nearest and most frequent first; texts in `word_arena`. The merge
    // picks them out of `word_text` first when `pick_words` is set: the main
    // thread only copies the text.
    std::vector<u32substring> words;
    memory_arena word_arena{4096};
    bool pick_words = false;
    completion_word_text word_text;
    int64_t word_position = -1;
    unsigned long minimum_word_length = 0;
    completion_exclusions exclusions;
};

// The merge task's body: the buffer words picked when asked, then plug-in
// entries, snippets, completion-file records and buffer words, in that order, into `out`'s entries and arena (whose
// flags it leaves alone).
void merge_completions(completion_merge_input& input, completion_data* out);
