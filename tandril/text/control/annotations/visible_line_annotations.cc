/*
 * Groups the annotations in a view's visible text by line. Each visible record's position is
 * turned into a row and line end through the memo, which spares repeated lookups while the buffer
 * is unchanged, and records on the same row are gathered in one entry.
 */
#include "tandril/text/control/annotations/visible_line_annotations.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

// Beyond this many points the kept lines start again.
constexpr size_t memo_limit = 4096;

}  // namespace

annotation_line_memo::line annotation_line_memo::of(TextBuffer const& buffer, int64_t point) {
    TokenStorage const* const storage = &buffer.storage();
    // An edit can move rows and line ends, so a new change count drops all kept lines, as does
    // another buffer or storage.
    if (&buffer != buffer_ || storage != storage_ || buffer.change_count() != change_count_ ||
        lines_.size() >= memo_limit) {
        lines_.clear();
        buffer_ = &buffer;
        storage_ = storage;
        change_count_ = buffer.change_count();
    }
    auto [found, added] = lines_.try_emplace(point);
    if (added) {
        // A position past the text counts as its end: 120 in a buffer of 100 is looked up as 100.
        int64_t const clamped = std::clamp<int64_t>(point, 0, buffer.size());
        found->second = {buffer.row_col(clamped).row, buffer.line_end(clamped)};
    }
    return found->second;
}

std::vector<annotated_line> visible_line_annotations(TextBufferView& view, annotation_line_memo* memo) {
    std::vector<annotated_line> lines;
    // Finding the visible text walks the layout: views without annotations,
    // the most, do without.
    std::optional<SelectionRegion> visible_region;
    std::unordered_map<int64_t, size_t> line_of_row;
    for (auto const& [key, entry] : view.regions()) {
        if (!entry.annotations) continue;
        if (!visible_region) visible_region = view.visible_region();
        SelectionRegion const visible = *visible_region;
        std::vector<region_annotation> const& records = entry.annotations->entries;
        for (size_t i = 0; i < records.size(); ++i) {
            int64_t const point = records[i].position;
            if (point < visible.begin() || point > visible.end()) continue;
            annotation_line_memo::line const line = memo->of(*view.buffer, point);
            // lines.size() is the index the new line is about to get, so the push has to follow at
            // once. Rows met as 7, 3, 7 get indexes 0, 1, 0, and lines stay in the order met, not
            // sorted by row.
            auto [found, added] = line_of_row.try_emplace(line.row, lines.size());
            if (added) lines.push_back({line.row, line.end, {}});
            lines[found->second].annotations.push_back({entry.annotations, i});
        }
    }
    return lines;
}
