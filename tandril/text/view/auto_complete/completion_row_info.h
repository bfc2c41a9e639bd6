#pragma once
// completion_row_info: what a completion row shows besides its trigger, one
// per completion entry in entry order. The texts live in the list's arena.

#include <cstdint>

#include "core/substring.h"
#include "plugin/completion_entry.h"

struct completion_row_info {
    substring annotation;
    substring details;
    substring kind_description;
    uint8_t kind = 0;
    uint32_t kind_letter = 0;
    uint8_t origin = 0;
    // 1 when inserting the entry inserts exactly its trigger.
    uint8_t plain = 0;
};

// Words found by looking, not offered by a source: only a few of them show.
inline bool is_word_origin(uint8_t origin) {
    return origin == completion_from_project_index || origin == completion_from_buffer_words;
}
