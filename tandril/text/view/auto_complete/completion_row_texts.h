#pragma once
// What the popup shows of one completion row: the trigger with its matched
// characters, the annotation, the details (minihtml), the kind's name and
// where the entry came from.

#include <cstdint>
#include <string>

#include "core/fuzzy_match.h"

class auto_complete_source;

struct completion_row_texts {
    std::string trigger{};
    match_positions matched{};
    std::string annotation{};
    std::string details{};
    std::string kind_name{};
    uint8_t origin = 0;
};

// The texts of a row of the source (row below its row count). The matched
// characters are those of the best-scoring variant of the filter, a
// transposed one counting 50 worse; the kind name is the row's kind
// description.
completion_row_texts completion_row_texts_of(auto_complete_source const& source, int row);
