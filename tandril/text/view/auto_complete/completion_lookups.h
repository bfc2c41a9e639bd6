#pragma once
// The text sheet's lookups that the completion list asks about a row: how
// many definitions a symbol has, and what kind of symbol it is. Either may be
// absent (an empty function).

#include <cstdint>
#include <string>

#include "core/function.h"
#include "core/substring.h"

class fx_font;

struct completion_definitions {
    std::string symbol;
    int count = 0;
};

struct completion_kind {
    std::string description;
    uint8_t kind = 0;
    uint32_t letter = 0;
};

// (trigger, origin) -> the symbol and its number of definitions.
using completion_definition_lookup = function<completion_definitions(substring trigger, uint8_t origin)>;
// (trigger, origin) -> the kind shown beside the row.
using completion_kind_lookup = function<completion_kind(substring trigger, uint8_t origin)>;
// The font the rows are drawn in (not owned).
using completion_font_callback = function<fx_font*()>;
