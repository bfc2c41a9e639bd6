#pragma once
// The unsaved texts of a session that the main thread only snapshotted:
// each becomes its buffer's "contents" on the writer thread, so that the
// main thread never copies or encodes a large text.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/function.h"
#include "core/value.h"

// The "contents" of entry `buffer` of "buffers" in entry `window` of
// "windows"; `text` makes it, on any thread.
struct deferred_contents {
    size_t window = 0;
    int64_t buffer = 0;
    function<std::string() &&> text;
};

// Makes each text and puts it in its place; one whose place the session
// does not hold is dropped.
void fill_deferred_contents(value* session, std::vector<deferred_contents> texts);
