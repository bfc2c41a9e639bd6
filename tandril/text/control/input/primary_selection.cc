/*
 * Keeps the last non-empty selection under region_key_primary, so its text can still be supplied
 * after the live selection collapses. remember_primary_selection writes that record and
 * primary_selection_text reads the buffer through it on request, while primary_selection_cleared
 * changes only the live selection.
 */
#include "tandril/text/control/input/primary_selection.h"

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"

bool remember_primary_selection(TextBufferView& view) {
    SelectionSet const& selection = view.selection();
    bool any = false;
    for (SelectionRegion const& region : selection) any = any || !region.empty();
    if (!any) return false;
    // The whole set is kept, carets included: (3, 7) with a caret at 12 later yields the text of
    // (3, 7) and a trailing line feed.
    view.regions()[region_key_primary].regions = selection;
    return true;
}

std::string primary_selection_text(TextBufferView& view) {
    auto const found = view.regions().find(region_key_primary);
    if (found == view.regions().end()) return {};
    std::u32string text;
    bool first = true;
    for (SelectionRegion const& region : found->second.regions) {
        if (!first) text += U'\n';
        first = false;
        text += view.buffer->substr(region);
    }
    return convert_utf32_to_utf8(u32substring(text));
}

void primary_selection_cleared(TextBufferView& view) {
    value const* const clear = view.get_settings()->get("clear_selection");
    if (!clear || clear->kind() != vkBOOL || !clear->as_bool()) return;
    edit_scope edit(view, "clear_selection");
    SelectionSet carets;
    // b is the caret's end, so a region selected backwards from 9 to 4 collapses to 4.
    for (SelectionRegion const& region : view.selection()) carets.add(SelectionRegion(region.b, region.b));
    view.edit_selection() = carets;
}
