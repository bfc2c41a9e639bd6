/*
 * Adds one piece of search output to the end of a view's buffer, then brings caret, highlights and
 * viewport into line with the longer text. The order matters: the old size and the caret's place
 * relative to it are read before the insert, since the insert changes what they are compared with.
 * The factory's callable forwards each piece to the same function, so nothing is stored between
 * pieces except in the view and its buffer.
 */
#include "app/find/find_in_files/find_results_sink.h"

#include "core/settings.h"
#include "tandril/text/token/buffer/region_entry.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// Drawing flags of find in files' match highlights.
constexpr uint32_t find_results_region_flags = 112;

}  // namespace

void append_find_results(TextBufferView& view, std::u32string const& piece,
                         std::vector<SelectionRegion> const& regions, search_spec const& spec) {
    value const* const tag = view.get_settings()->get("output_tag");
    if (!tag || !tag->is_number() || tag->as_int() != spec.id) return;
    TextBuffer& buffer = *view.buffer;
    int64_t const end = buffer.size();
    SelectionSet const& selection = view.selection();
    bool const caret_at_start = selection.size() == 0 || selection[0].begin() == 0;
    // Offsets count from zero, so with a size of 10 this holds for a first region beginning at 9,
    // not at 10.
    bool const caret_before_end = selection.size() != 0 && selection[0].begin() == end - 1;
    if (buffer.translate_tabs_to_spaces()) {
        view.get_settings()->set("translate_tabs_to_spaces", value::make_bool(false));
        view.get_settings()->notify_changed();
    }
    // Lifted for the insert alone and put back to its former value, so a read-only results buffer
    // stays read-only.
    bool const read_only = buffer.read_only;
    buffer.read_only = false;
    // Asked before the insert: when the caller already has an edit open, the undo stack is left
    // alone.
    bool const in_edit = buffer.edit_open();
    buffer.insert(end, u32substring(piece), true, false);
    buffer.read_only = read_only;
    // Appended results are no step to undo.
    if (!in_edit) buffer.clear_undo_stack();
    if (caret_at_start) {
        view.edit_selection().clear();
        view.edit_selection().add(SelectionRegion(0, 0));
    } else if (caret_before_end && piece.rfind(U"Searching ", 0) == 0) {
        view.edit_selection().clear();
        view.edit_selection().add(SelectionRegion(end, end));
    }
    if (!regions.empty()) {
        region_entry& entry = view.regions()[region_key_match];
        entry.flags = find_results_region_flags;
        entry.scope_id = 0;
        // Regions arrive relative to the piece. With 100 characters already in the buffer, a match
        // at 5 to 9 is stored as 105 to 109, next to those of earlier pieces.
        for (SelectionRegion const& r : regions) entry.regions.add(SelectionRegion(r.a + end, r.b + end));
    }
    SelectionSet const& now = view.selection();
    if (now.size() == 0 || now[0].begin() == buffer.size()) {
        vec2 const largest = view.max_viewport_position();
        view.set_viewport_position(false, largest.x, largest.y);
    }
}

find_results_sink make_find_results_sink(SP<TextBufferView> view) {
    return [view](std::u32string const& piece, std::vector<SelectionRegion> const& regions, search_spec const& spec) {
        append_find_results(*view, piece, regions, spec);
    };
}
