#pragma once
// One completion query of a view: the plug-in answers of the runners that
// were online when it began, and the ranked words, merged once both are in
// (plug-in entries first, moved to the rank of the word they match unless
// a plug-in forbids it, then the other words). The callback runs at most
// once. Main thread, except the reference count, which a word task may
// drop on a worker.

#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/memory_arena.h"
#include "core/ref_counted.h"
#include "core/string_buffer.h"
#include "core/substring.h"
#include "plugin/completion_entry.h"

// One ranked word; its text, possibly with trailing punctuation, lies in
// the word arena handed over with it.
struct word_completion {
    substring text;
    float score = 0;
};

// completion_data::flags a plug-in sets: its entries keep their order and
// form, whatever the words.
constexpr uint32_t keep_plugin_order = 0x80;

// How long a query waits for the runners' answers before it goes on with
// the words and whatever came.
constexpr int plugin_completion_deadline_ms = 500;

class completion_request : public ref_counted {
public:
    using result_callback = function<void(completion_data&&) &&>;

    completion_request(std::string opening_prefix, std::string following_text, bool speculative,
                       uint64_t expected_answers, uint64_t runner_count, result_callback callback);

    // The answer of a runner (0 or 1) replaces its slot and counts as one
    // answer, however often it comes. True once all expected answers are in.
    bool add_plugin_result(uint64_t runner, completion_data&& list);
    void add_word_completions(memory_arena&& arena, std::vector<word_completion> words);
    // The deadline passed: the answers still missing count as empty.
    void stop_waiting();
    // Merges and calls back once all answers and the words are in.
    void try_merge();

    bool answered() const { return callback_used; }

private:
    std::vector<completion_entry> reorder_by_words(std::vector<completion_entry>&& merged, memory_arena* arena,
                                                   string_buffer* scratch) const;
    void add_words(std::vector<completion_entry>* out, memory_arena* arena, string_buffer* scratch) const;

    std::string opening_prefix;
    std::string following_text;
    bool speculative;
    uint64_t expected_answers;
    uint64_t answers = 0;
    bool words_ready = false;
    bool callback_used = false;
    result_callback callback;
    std::vector<completion_data> runner_results;
    std::vector<word_completion> words;
    memory_arena word_arena{4096};
};

// The word with its trailing punctuation stripped: what plug-in triggers
// and words are matched by.
substring word_key(substring word);
// Sets the entry's trigger, completion and format (nothing else) from the
// word, the text after the caret deciding which of its trailing characters
// stay; the texts are copied to the arena. A word ending in an opening
// bracket becomes a snippet closing it. False when the trigger would not
// fit its 255 bytes (the entry is then untouched).
bool shape_word_completion(substring word, substring following, completion_entry* entry, memory_arena* arena,
                           string_buffer* scratch);
