/*
 * Copies one item's texts into the panel's arena and folds what the row needs into the panel-wide
 * line maximum and kind flag, both of which only ever grow. Empty texts leave the row's fields as
 * they were, so a row should be fresh when it is filled.
 */
#include "ui/theme/quick_panel_row_extras.h"

#include <algorithm>

#include "ui/theme/symbol_kind.h"

void fill_quick_panel_row_extras(overlay_item const& item, std::size_t index, quick_panel_extras* list,
                                 memory_arena* arena) {
    quick_panel_row_extras& row = list->rows[index];
    row.format = item.format;
    if (!item.details.empty()) {
        substring const details(item.details);
        row.details = dupstr(details, arena);
        bool const lines = item.format >= 2 && item.format <= 4;
        // Separators stand between lines, so two of them make three lines; in formats outside 2 to
        // 4 the details count as one line whatever they contain.
        uint64_t const count = lines ? details.count('\x1f') + 1 : 1;
        list->max_detail_lines = std::max(list->max_detail_lines, count);
    }
    if (!item.annotation.empty()) row.annotation = dupstr(substring(item.annotation), arena);
    if (!item.kind_name.empty()) {
        list->has_kind_info = true;
        row.kind_name = dupstr(substring(item.kind_name), arena);
    }
    // A letter given by the item wins; otherwise kind 3 gives 'f', while kinds 0 and 9 upwards
    // give 0.
    uint32_t const letter = item.kind_letter
                                ? item.kind_letter
                                : static_cast<uint32_t>(letter_from_kind(static_cast<symbol_kind>(item.kind_id)));
    row.kind_letter = letter;
    row.kind_id = item.kind_id;
    // The id is tested too because a colour kind such as 9 has no letter yet still needs the badge
    // column.
    if (letter != 0 || item.kind_id != 0) list->has_kind_info = true;
}

bool quick_panel_row_has_extras(quick_panel_row_extras const& row) {
    return !row.details.empty() || !row.annotation.empty() || !row.kind_name.empty() || row.kind_letter != 0 ||
           row.kind_id != 0 || row.format != 1;
}
