/*
 * Compares the text with its reference through the buffer's change tracking, for navigation and
 * for reverting. Navigation gets an empty set while nothing is tracked.
 */
#include "tandril/text/view/modification_navigation.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/region_navigation.h"

namespace {

SelectionSet modifications(TextBufferView const& view) {
    SelectionSet regions;
    if (view.buffer->is_tracking()) view.buffer->modified_regions(&regions);
    return regions;
}

}  // namespace

bool has_modifications(TextBufferView const& view) {
    // Without a reference the tracker is not kept up and says nothing.
    if (!view.buffer->is_tracking()) return false;
    ChangeTracker const& tracker = view.buffer->change_tracker();
    auto const& pieces = tracker.pieces();
    // A single piece that is not inserted can still be just a part of the reference, as when 7 of
    // 10 characters are left, so the lengths are compared too.
    return pieces.size() > 1 || (pieces.size() == 1 && pieces[0].inserted()) ||
           tracker.reference_length() != static_cast<uint64_t>(view.buffer->size());
}

void next_modification(TextBufferView& view) { goto_next_region(view, modifications(view)); }

void prev_modification(TextBufferView& view) { goto_previous_region(view, modifications(view)); }

void revert_regions(TextBuffer& buffer, SelectionSet const& regions) {
    std::vector<RevertEdit> const pieces = buffer.revert_pieces(regions);
    if (pieces.empty()) return;
    buffer.begin_batched_shift();
    // From last to first, so that a replacement of another length does not displace the regions
    // still to come.
    for (size_t i = pieces.size(); i-- > 0;) {
        SelectionRegion region = pieces[i].region;
        buffer.replace(region, pieces[i].text, true);
    }
    buffer.end_batched_shift();
}

void revert_hunks(TextBuffer& buffer, SelectionSet const& regions) {
    // All hunks are found before the first replacement changes the text.
    SelectionSet hunks;
    for (SelectionRegion const& region : regions) hunks.add(buffer.hunk_around(region));
    revert_regions(buffer, hunks);
}
