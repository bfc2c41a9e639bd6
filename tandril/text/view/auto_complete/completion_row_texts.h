#pragma once
// What the popup shows of one completion row: the trigger with its matched
// characters, the annotation, the details (minihtml), the kind's name and
// where the entry came from.

#include <cstdint>
#include <string>

#include "core/fuzzy_match.h"

struct completion_row_texts {
    std::string trigger{};
    match_positions matched{};
    std::string annotation{};
    std::string details{};
    std::string kind_name{};
    uint8_t origin = 0;
};
