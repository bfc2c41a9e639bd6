#pragma once
// overlay_item: one quick-panel item as a plug-in sends it, decoded: the
// row's text and the optional extras shown beside it.

#include <cstdint>
#include <string>

struct overlay_item {
    // 1 text only; 2 text and details as plain text; 3 text and details as
    // HTML; 4 text, details (HTML), annotation and kind.
    uint8_t format = 1;
    std::string trigger;
    std::string details;  // detail lines joined by the byte 0x1F
    std::string annotation;
    std::string kind_name;
    uint32_t kind_letter = 0;  // code point of the badge; 0 none
    uint8_t kind_id = 0;       // a symbol_kind
};
