#pragma once
// What the popup shows of one completion row: the trigger with its matched
// characters, the annotation, the details (minihtml), the kind's name (its
// description, else the kind's default name) and where the entry came from.

#include <bitset>
#include <cstdint>
#include <string>

struct completion_row_texts {
    std::string trigger{};
    std::bitset<192> matched{};
    std::string annotation{};
    std::string details{};
    std::string kind_name{};
    uint8_t origin = 0;
};
