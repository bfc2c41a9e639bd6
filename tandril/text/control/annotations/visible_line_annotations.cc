#include "tandril/text/control/annotations/visible_line_annotations.h"

#include <unordered_map>

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

std::vector<annotated_line> visible_line_annotations(TextBufferView& view) {
    std::vector<annotated_line> lines;
    SelectionRegion const visible = view.visible_region();
    std::unordered_map<int64_t, size_t> line_of_row;
    for (auto const& [key, entry] : view.regions()) {
        if (!entry.annotations) continue;
        std::vector<region_annotation> const& records = entry.annotations->entries;
        for (size_t i = 0; i < records.size(); ++i) {
            int64_t const point = records[i].position;
            if (point < visible.begin() || point > visible.end()) continue;
            int64_t const row = view.buffer->row_col(point).row;
            auto [found, added] = line_of_row.try_emplace(row, lines.size());
            if (added) lines.push_back({row, {}});
            lines[found->second].annotations.push_back({entry.annotations, i});
        }
    }
    return lines;
}
