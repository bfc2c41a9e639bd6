#pragma once
// completion_file_entry: one completion of a ".corvane-completions" file.
// Its texts view the completion store's arena and stay valid until the
// store's next reload.

#include <cstdint>

#include "core/substring.h"
#include "ui/theme/symbol_kind.h"

struct completion_file_entry {
    // Empty when the file gave none.
    substring trigger;
    substring annotation;
    substring details;
    substring contents;
    substring kind_name;
    symbol_kind kind = symbol_kind::ambiguous;
    // The badge's code point, 0 for none.
    char32_t kind_letter = 0;
};
