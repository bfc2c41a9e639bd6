/*
 * Bookmarks are kept in the view's region map, under a key interned from the given name. Toggling
 * creates and fills the map entry; the other functions look it up without creating one, so an
 * unknown name behaves like an empty set. Moving between marks and showing them is left to the
 * region navigation helpers, which get a copy of the set.
 */
#include "tandril/text/view/bookmarks.h"

#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/region_navigation.h"
#include "tandril/text/view/selected_lines.h"

namespace {

uint32_t bookmark_key(TextBufferView& view, substring name) {
    return view.buffer->region_key_atoms().intern32(name);
}

// The set as it stands; an empty one when the view has none.
SelectionSet bookmarks_of(TextBufferView& view, substring name) {
    auto const found = view.regions().find(bookmark_key(view, name));
    return found == view.regions().end() ? SelectionSet() : found->second.regions;
}

}  // namespace

void toggle_bookmark(TextBufferView& view, substring name, bool toggle_line) {
    string_table& atoms = view.buffer->region_key_atoms();
    region_entry& entry = view.regions()[bookmark_key(view, name)];
    entry.scope_id = atoms.intern32(name);
    entry.icon_id = atoms.intern32("bookmark");
    entry.flags = region_persistent | region_hidden;

    SelectionSet const selection = view.selection();
    // Regions are handled in turn against the set the earlier ones left, so with toggle_line two
    // carets on one unmarked line add a mark and then remove it.
    for (SelectionRegion const& g : selection) {
        SelectionRegion const lines = selected_lines_region(view, g);
        SelectionSet kept;
        for (SelectionRegion const& mark : entry.regions) {
            bool const same = toggle_line ? selected_lines_region(view, mark) == lines : mark == g;
            if (!same) kept.push_back(mark);
        }
        // Equal sizes mean that no mark matched. The new mark takes only the two ends of the
        // region, not its xpos.
        if (kept.size() == entry.regions.size())
            entry.regions.add(SelectionRegion(g.a, g.b));
        else
            entry.regions = std::move(kept);
    }
}

void next_bookmark(TextBufferView& view, substring name) { goto_next_region(view, bookmarks_of(view, name)); }

void prev_bookmark(TextBufferView& view, substring name) { goto_previous_region(view, bookmarks_of(view, name)); }

void select_all_bookmarks(TextBufferView& view, substring name) {
    SelectionSet const marks = bookmarks_of(view, name);
    if (marks.empty()) return;
    // The jump comes first because it starts from the current selection, which the next line
    // replaces.
    goto_next_region(view, marks);
    view.edit_selection() = marks;
}

void clear_bookmarks(TextBufferView& view, substring name) {
    auto const found = view.regions().find(bookmark_key(view, name));
    // The entry itself stays in the map with its icon and flags; only its marks go.
    if (found != view.regions().end()) found->second.regions.clear();
}

bool bookmark_index_valid(TextBufferView& view, substring name, int64_t index) {
    return index >= 0 && index < static_cast<int64_t>(bookmarks_of(view, name).size());
}

std::string bookmark_caption(TextBufferView& view, substring name, int64_t index) {
    if (!bookmark_index_valid(view, name, index)) return {};
    SelectionRegion const mark = bookmarks_of(view, name)[static_cast<size_t>(index)];
    return "Line " + std::to_string(view.buffer->row_col(mark.begin()).row + 1);
}

void select_bookmark(TextBufferView& view, substring name, int64_t index) {
    if (!bookmark_index_valid(view, name, index)) return;
    select_and_show(view, bookmarks_of(view, name)[static_cast<size_t>(index)]);
}
