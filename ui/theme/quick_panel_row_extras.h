#pragma once
// The extras of quick-panel rows opened by plug-ins: detail lines, an
// annotation and a kind badge, as views into one arena of the panel.

#include <cstdint>
#include <vector>

#include "core/memory_arena.h"
#include "core/substring.h"
#include "ui/theme/overlay_item.h"

struct quick_panel_row_extras {
    substring details;
    substring annotation;
    substring kind_name;
    uint32_t kind_letter = 0;  // the badge shown; 0 none
    uint8_t kind_id = 0;
    uint8_t format = 0;
};

struct quick_panel_extras {
    std::vector<quick_panel_row_extras> rows;
    // The most detail lines of any row, which every row makes room for.
    uint64_t max_detail_lines = 0;
    // Some row has a kind, so the panel shows a column of badges.
    bool has_kind_info = false;
};

// Fills rows[index], which must exist, from the item, copying its texts
// into the arena; raises max_detail_lines and sets has_kind_info as the row
// asks. A badge letter of 0 is taken from the kind.
void fill_quick_panel_row_extras(overlay_item const& item, std::size_t index, quick_panel_extras* list,
                                 memory_arena* arena);

// Whether the row needs the row form with extras: any text, a letter, a
// kind, or a format other than 1.
bool quick_panel_row_has_extras(quick_panel_row_extras const& row);
