#pragma once
// What the window's session writer and reader hand each sheet: the folder
// paths are relative to, whether texts are kept (hot exit), and the
// "buffers" entries, so that sheets sharing a buffer name one entry.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/function.h"
#include "core/ref_counted.h"
#include "core/value.h"

// A buffer's kept text taken as a snapshot: `text` makes it on any thread,
// and it becomes the "contents" of entry `buffer` of the window's "buffers".
struct deferred_text {
    int64_t buffer = 0;
    function<std::string() &&> text;
};

struct sheet_session_writer {
    std::string base_folder;
    bool with_contents = false;
    value_array buffers;
    // A buffer already written, by address, to its index in `buffers`.
    std::unordered_map<void const*, int64_t> buffer_indices;
    // Bytes of kept text the session may still take, so that the whole file
    // stays within what the reader reads back; a sheet whose unsaved text
    // does not fit keeps none and adds itself to `left_out`.
    int64_t contents_budget = INT64_MAX;
    std::vector<void const*> left_out;
    // With `defer_contents`, a text whose largest JSON form fits the budget
    // is not copied out here but snapshotted into `deferred`, and costs that
    // bound; other texts are measured as they are.
    bool defer_contents = false;
    std::vector<deferred_text> deferred;
};

struct sheet_session_reader {
    std::string base_folder;
    // The rebuilt buffers, by their index in "buffers".
    std::vector<SP<ref_counted>> buffers;
};
