#pragma once
// What the window's session writer and reader hand each sheet: the folder
// paths are relative to, whether texts are kept (hot exit), and the
// "buffers" entries, so that sheets sharing a buffer name one entry.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ref_counted.h"
#include "core/value.h"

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
};

struct sheet_session_reader {
    std::string base_folder;
    // The rebuilt buffers, by their index in "buffers".
    std::vector<SP<ref_counted>> buffers;
};
