/*
 * Turns the input method's requests into buffer edits and selection changes. A composition starts
 * with begin_composition, which sets the merge mark, goes through set_marked_text calls, and ends
 * in commit_composition or cancel_composition, which work from that mark. Between calls the marked
 * regions stay in the view's region map under region_key_input_client, so the next text can
 * replace them. Glued edits use the same merge mark, inside a second mark for gluing.
 */
#include "tandril/text/control/input/input_method_text.h"

#include <algorithm>
#include <utility>

#include "core/settings.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/replace_selection_text.h"

namespace {

bool command_mode(TextBufferView const& view) {
    value const* const mode = view.get_settings()->get("command_mode");
    // A missing setting, or one that is not a boolean, counts as off.
    return mode && mode->kind() == vkBOOL && mode->as_bool();
}

text_range clamped(TextBufferView const& view, int64_t begin, int64_t end) {
    int64_t const size = view.buffer->size();
    // In a text of 10 characters (12, -1) clamps to (10, 0) and is swapped to (0, 10); a default
    // (-1, -1) becomes an empty range at 0.
    begin = std::clamp<int64_t>(begin, 0, size);
    end = std::clamp<int64_t>(end, 0, size);
    if (begin > end) std::swap(begin, end);
    return {begin, end};
}

// The pointer leads into the view's own map, so it must not be used once the key is erased.
region_entry* marked_entry(TextBufferView& view) {
    auto found = view.regions().find(region_key_input_client);
    return found == view.regions().end() ? nullptr : &found->second;
}

}  // namespace

bool begin_composition(TextBufferView& view) {
    // Refusal comes before the mark, so a false answer leaves no new merge mark behind.
    if (refuses_text_operations(*view.buffer) || command_mode(view)) return false;
    view.buffer->mark_for_merge();
    return true;
}

void commit_composition(TextBufferView& view) { view.buffer->merge_marked_group(); }

void cancel_composition(TextBufferView& view) { view.buffer->undo_to_merge_mark(&view); }

bool has_marked_text(TextBufferView& view) { return marked_entry(view) != nullptr; }

text_range marked_range(TextBufferView& view) {
    region_entry const* const entry = marked_entry(view);
    if (!entry || entry->regions.empty()) return {};
    SelectionRegion const last = entry->regions.regions().back();
    // An entry may hold only empty regions, so has_marked_text can be true while this answers (-1,
    // -1).
    if (last.empty()) return {};
    return {last.begin(), last.end()};
}

void unmark_text(TextBufferView& view) {
    region_entry const* const entry = marked_entry(view);
    if (!entry) return;
    SelectionSet const marked = entry->regions;
    {
        // The deletion works through the selection: the marked regions take its place and are
        // replaced with nothing. The block ends the edit scope before the entry is erased.
        edit_scope edit(view, "");
        view.edit_selection() = marked;
        replace_selection_text(view, u32substring());
    }
    view.regions().erase(region_key_input_client);
}

void set_marked_text(TextBufferView& view, substring text, int64_t selection_begin, int64_t selection_end) {
    std::u32string const characters = convert_utf8_to_utf32(text);
    int64_t const length = static_cast<int64_t>(characters.size());
    // These offsets count characters of the converted text, not UTF-8 bytes. For a text of three
    // characters, (5, 1) clamps to (3, 1) and is swapped to (1, 3).
    selection_begin = std::clamp<int64_t>(selection_begin, 0, length);
    selection_end = std::clamp<int64_t>(selection_end, 0, length);
    if (selection_begin > selection_end) std::swap(selection_begin, selection_end);
    edit_scope edit(view, "");
    region_entry* const existing = marked_entry(view);
    bool const had_marked = existing != nullptr;
    if (existing) view.edit_selection() = existing->regions;
    std::vector<SelectionRegion> const targets = view.selection().regions();
    // Goes from last to first so that a replacement does not move the targets still to come: with
    // carets at 2 and 8, writing at 8 leaves 2 valid.
    for (auto region = targets.rbegin(); region != targets.rend(); ++region) {
        view_replace(view, *region, u32substring(characters));
    }
    // The selection as the replacements left it supplies both the new mark and the bases for the
    // carets.
    SelectionSet const covered = view.selection();
    region_entry& entry = view.regions()[region_key_input_client];
    entry.regions = covered;
    entry.flags = marked_text_flags;
    SelectionSet carets;
    for (SelectionRegion const& region : covered) {
        // A region that begins at 20 with an input selection of (1, 3) gives (21, 23).
        carets.add(SelectionRegion(region.begin() + selection_begin, region.begin() + selection_end));
    }
    view.edit_selection() = carets;
    if (characters.empty() && had_marked) view.regions().erase(region_key_input_client);
}

text_range selected_range(TextBufferView const& view) {
    SelectionSet const& selection = view.selection();
    if (selection.empty()) return {};
    SelectionRegion const last = selection.regions().back();
    return {last.begin(), last.end()};
}

std::vector<text_range> selection_ranges(TextBufferView const& view) {
    std::vector<text_range> ranges;
    for (SelectionRegion const& region : view.selection()) ranges.push_back({region.begin(), region.end()});
    return ranges;
}

void set_selection_ranges(TextBufferView& view, std::vector<text_range> const& ranges) {
    SelectionSet selection;
    int64_t previous_end = -1;
    for (text_range const& given : ranges) {
        text_range const range = clamped(view, given.begin, given.end);
        // Touching ranges count as not separate: (0, 4), (4, 6), (9, 12) keeps only (0, 4),
        // because the loop stops at the second and drops the rest. Clamping comes first, so two
        // ranges beyond the text's end also collide.
        if (previous_end >= 0 && range.begin <= previous_end) break;
        selection.add(SelectionRegion(range.begin, range.end));
        previous_end = range.end;
    }
    view.edit_selection() = selection;
    view.buffer->notify_selection_modified(&view);
}

void begin_glued_edits(TextBufferView& view) {
    view.buffer->break_undo_merge();
    view.buffer->mark_undo_groups_for_gluing();
    view.buffer->mark_for_merge();
}

void end_glued_edits(TextBufferView& view) {
    // The merge mark was set last and is settled first; gluing then works on the groups that
    // remain.
    commit_composition(view);
    view.buffer->glue_marked_undo_groups();
}

void cancel_glued_edits(TextBufferView& view) {
    cancel_composition(view);
    view.buffer->unmark_undo_groups_for_gluing();
}

void insert_text_at_ranges(TextBufferView& view, u32substring text, std::vector<text_range>* ranges) {
    int64_t const length = static_cast<int64_t>(text.length());
    edit_scope edit(view, "");
    // The ranges are given in offsets from before the edit, so they must ascend without
    // overlapping. Putting 3 characters at (2, 4) and (10, 10) gives a shift of 1 after the first,
    // and the ranges end as (2, 5) and (11, 14).
    int64_t shift = 0;
    for (text_range& range : *ranges) {
        text_range const target = clamped(view, range.begin + shift, range.end + shift);
        view_replace(view, SelectionRegion(target.begin, target.end), text);
        // Subtracts the clamped length, which is what was really replaced.
        shift += length - (target.end - target.begin);
        range = {target.begin, target.begin + length};
    }
}

void replace_range(TextBufferView& view, substring text, int64_t begin, int64_t end) {
    text_range const target = clamped(view, begin, end);
    std::u32string const characters = convert_utf8_to_utf32(text);
    edit_scope edit(view, "");
    view_replace(view, SelectionRegion(target.begin, target.end), u32substring(characters));
}

std::string text_in_range(TextBufferView const& view, int64_t begin, int64_t end) {
    text_range const range = clamped(view, begin, end);
    return convert_utf32_to_utf8(u32substring(view.buffer->substr(SelectionRegion(range.begin, range.end))));
}
