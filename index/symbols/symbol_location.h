#pragma once
// symbol_location: one occurrence of a symbol in a project file, as the
// symbol lookups hand it out (row and column counted from 1).

#include <cstdint>
#include <string>

inline constexpr uint8_t symbol_definition = 1;
inline constexpr uint8_t symbol_reference = 2;

struct symbol_location {
    std::string path;  // full, in native form
    std::string display_name;
    std::string syntax;
    int32_t row = 0;
    int32_t column = 0;
    uint8_t type = symbol_definition;
    uint8_t kind = 0;    // a symbol_kind
    uint8_t letter = 0;  // 0 for none

    bool operator==(symbol_location const&) const = default;
};
