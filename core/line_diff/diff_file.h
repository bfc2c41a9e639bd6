#pragma once
// One prepared side of a line diff, and the prepared pair: the lines cut
// from each text, their equivalence classes and the changed marks.

#include <cstdint>

#include "core/line_diff/chunk_store.h"
#include "core/line_diff/diff_array.h"

namespace zgit {

// One line, with its newline when it has one.
struct diff_record {
    char const* bytes = nullptr;
    int64_t size = 0;
    // The line's hash until it is classified, then its class id.
    uint64_t key = 0;
};

struct diff_file {
    chunk_store<diff_record> record_store;
    diff_array<diff_record*> records;
    // One byte per line, 1 when changed, with a 0 before the first line and
    // after the last: changed[-1] and changed[line_count()] read 0.
    diff_array<char> changed_storage;
    char* changed = nullptr;
    // Myers only: the lines that take part in the search.
    diff_array<int64_t> effective_index;
    diff_array<uint64_t> effective_class;
    int64_t effective_count = 0;
    int64_t trim_start = 0;
    int64_t trim_end = -1;

    int64_t line_count() const { return records.size(); }
    uint64_t key(int64_t line) const { return records[line]->key; }
    // Marks `count` lines from `line`, numbered from 1.
    void mark_changed(int64_t line, int64_t count) {
        for (int64_t i = 0; i < count; ++i) changed[line - 1 + i] = 1;
    }
};

// Frees everything it holds when it goes.
struct diff_pair {
    diff_file file1;
    diff_file file2;
};

}  // namespace zgit
