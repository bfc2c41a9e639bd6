#include "tandril/text/token/changes/change_hunks.h"

#include <algorithm>

#include "tandril/text/token/changes/change_tracker.h"
#include "tandril/text/token/storage/line_helpers.h"
#include "tandril/text/token/storage/token_storage.h"

namespace {

// Whether the character at the position came in with an inserted piece.
bool inserted_at(ChangeTracker const& tracker, int64_t position) {
    size_t const index = tracker.find_piece(static_cast<uint64_t>(position) + 1);
    return index < tracker.pieces().size() && tracker.pieces()[index].inserted();
}

// Widens [*begin, *end] over the changes of the lines [lo, hi] (hi the last
// line's end): inserted text starting in them and places in them where
// reference text was deleted. A line has one kind however many changes it
// holds, so a deleted_before line may also end in a deletion; the hunk must
// reach every change for reverting it to restore the reference.
void cover_changes(ChangeTracker const& tracker, int64_t lo, int64_t hi, int64_t* begin, int64_t* end) {
    auto const& pieces = tracker.pieces();
    size_t i = tracker.find_piece(static_cast<uint64_t>(lo));
    uint64_t reference_end = reference_end_before(tracker, i);
    int64_t position = static_cast<int64_t>(i < pieces.size() ? pieces[i].offset : tracker.current_length());
    auto cover = [&](int64_t from, int64_t to) {
        *begin = std::min(*begin, std::max(from, lo));
        *end = std::max(*end, to);
    };
    for (; i < pieces.size() && position <= hi; ++i) {
        ChangeTracker::Piece const& piece = pieces[i];
        int64_t const length = static_cast<int64_t>(piece.size());
        if (piece.inserted()) {
            if (position + length > lo) cover(position, position + length);
        } else {
            if (piece.reference_start != reference_end && position >= lo) cover(position, position);
            reference_end = piece.reference_end();
        }
        position += length;
    }
    if (i == pieces.size() && position <= hi && reference_end != tracker.reference_length())
        cover(position, position);
}

bool line_changed(TokenStorage const& storage, ChangeTracker const& tracker, int64_t p) {
    return tracker.line_change_kind({line_start(storage, p), line_end(storage, p)}) != LineChange::unchanged;
}

}  // namespace

SelectionRegion changed_lines_extent(TokenStorage const& storage, ChangeTracker const& tracker,
                                     SelectionRegion const& region) {
    int64_t const size = storage.size();
    int64_t start = std::clamp<int64_t>(region.begin(), 0, size);
    if (start < size) start = line_start(storage, start);
    while (start > 0 && line_changed(storage, tracker, start - 1)) start = line_start(storage, start - 1);

    int64_t end = line_start(storage, std::clamp<int64_t>(region.end(), 0, size));
    while (line_changed(storage, tracker, end)) {
        int64_t const stop = line_end(storage, end);
        if (stop >= size) {
            end = size;
            break;
        }
        end = stop + 1;
    }
    return {start, std::max(start, end)};
}

SelectionSet change_hunks(TokenStorage const& storage, ChangeTracker const& tracker, SelectionRegion const& region,
                          std::vector<hunk_record>* records) {
    if (records) records->clear();
    int64_t const size = storage.size();
    SelectionRegion const extent = changed_lines_extent(storage, tracker, region);
    SelectionSet lines = split_by_newlines(storage, extent);
    // The empty line after a final newline has no piece of its own, yet
    // deletions at the end of the text mark it.
    if (!extent.empty() && extent.end() == size && is_line_start(storage, size)) lines.push_back({size, size});
    std::vector<LineChange> const kinds = tracker.line_change_kinds(lines);

    SelectionSet out;
    for (size_t i = 0; i < kinds.size();) {
        if (kinds[i] == LineChange::unchanged) {
            ++i;
            continue;
        }
        size_t last = i;
        while (last + 1 < kinds.size() && kinds[last + 1] != LineChange::unchanged) ++last;
        LineChange const first_kind = kinds[i];
        LineChange const last_kind = kinds[last];
        int64_t begin = first_kind == LineChange::deleted_after ? lines[i].end() : lines[i].begin();
        int64_t end = lines[last].end();
        // A new line break ending the hunk belongs to it, also where
        // smoothing has turned its line into a modified one; otherwise
        // reverting the hunk would leave the break behind.
        if (last_kind == LineChange::deleted_before)
            end = lines[last].begin();
        else if (end < size && (last_kind == LineChange::break_inserted_after ||
                                last_kind == LineChange::line_inserted || inserted_at(tracker, end)))
            end += 1;
        end = std::max(begin, end);
        int64_t const lines_begin = lines[i].begin();
        int64_t const lines_end = lines[last].end();
        cover_changes(tracker, lines_begin, lines_end, &begin, &end);
        out.push_back({begin, end});
        if (records)
            records->push_back({static_cast<int64_t>(last - i + 1),
                                last_kind == LineChange::deleted_before && end == lines[last].begin(),
                                first_kind == LineChange::deleted_after && begin == lines[i].end()});
        i = last + 1;
    }
    return out;
}

uint64_t reference_end_before(ChangeTracker const& tracker, size_t index) {
    // Inserted pieces are never neighbours: it is at most two pieces back.
    auto const& pieces = tracker.pieces();
    for (size_t back = std::min(index, pieces.size()); back-- > 0 && back + 2 >= index;)
        if (!pieces[back].inserted()) return pieces[back].reference_end();
    return 0;
}

void modified_regions(ChangeTracker const& tracker, SelectionSet* out) {
    int64_t position = 0;
    uint64_t reference_end = 0;
    auto const& pieces = tracker.pieces();
    for (size_t i = 0; i < pieces.size(); ++i) {
        ChangeTracker::Piece const& piece = pieces[i];
        int64_t const length = static_cast<int64_t>(piece.size());
        if (piece.inserted()) {
            out->add({position, position + length});
        } else {
            if (piece.reference_start != reference_end) out->add({position, position});
            reference_end = piece.reference_end();
        }
        position += length;
    }
    if (reference_end != tracker.reference_length()) out->add({position, position});
}
