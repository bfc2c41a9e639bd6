#include "tandril/text/view/swap_lines.h"

#include <algorithm>
#include <string>
#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/line_helpers.h"
#include "tandril/text/view/scrolling.h"
#include "tandril/text/view/selected_lines.h"
#include "tandril/text/view/selection_helpers.h"

namespace {

bool inside(SelectionRegion const& block, SelectionRegion const& r) {
    return r.begin() >= block.begin() && r.end() <= block.end();
}

// The selected lines of every region, a block starting where the previous
// one ends merged into it.
std::vector<SelectionRegion> line_blocks(TextBufferView const& view) {
    std::vector<SelectionRegion> blocks;
    for (SelectionRegion const& region : view.selection()) {
        SelectionRegion const lines = selected_lines_region(view, region);
        if (!blocks.empty() && lines.begin() <= blocks.back().end()) {
            blocks.back() = SelectionRegion(blocks.back().begin(), std::max(blocks.back().end(), lines.end()));
        } else {
            blocks.push_back(lines);
        }
    }
    return blocks;
}

struct travelling_region {
    uint32_t key;
    SelectionRegion region;
};

// Takes the named regions inside the block out of their sets, moved by
// `offset` to where the block goes.
void take_travellers(TextBufferView& view, SelectionRegion const& block, int64_t offset,
                     std::vector<travelling_region>* out) {
    for (auto& [key, entry] : view.regions()) {
        std::vector<SelectionRegion> staying;
        bool moved = false;
        for (SelectionRegion r : entry.regions) {
            if (inside(block, r)) {
                r.a += offset;
                r.b += offset;
                out->push_back({key, r});
                moved = true;
            } else {
                staying.push_back(r);
            }
        }
        if (moved) entry.regions = SelectionSet(staying);
    }
}

void put_back(TextBufferView& view, std::vector<travelling_region> const& travellers) {
    int64_t const size = view.buffer->size();
    for (travelling_region const& t : travellers) {
        auto found = view.regions().find(t.key);
        if (found == view.regions().end()) continue;
        found->second.regions.add(SelectionRegion(std::clamp<int64_t>(t.region.a, 0, size),
                                                  std::clamp<int64_t>(t.region.b, 0, size), t.region.xpos));
    }
}

// Each selection region moved by the offset of the block holding it.
SelectionSet moved_selection(SelectionSet const& selection, std::vector<SelectionRegion> const& blocks,
                             std::vector<int64_t> const& offsets, int64_t size) {
    SelectionSet result;
    for (SelectionRegion r : selection) {
        for (size_t i = 0; i < blocks.size(); ++i) {
            if (!inside(blocks[i], r)) continue;
            r.a = std::clamp<int64_t>(r.a + offsets[i], 0, size);
            r.b = std::clamp<int64_t>(r.b + offsets[i], 0, size);
            break;
        }
        result.add(r);
    }
    return result;
}

}  // namespace

void swap_lines_up(TextBufferView& view) {
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer) || view.selection().empty()) return;
    std::vector<SelectionRegion> const blocks = line_blocks(view);
    if (blocks.front().begin() == 0) return;
    edit_scope edit(view, "swap_line_up");
    SelectionSet const selection = view.selection();
    std::vector<int64_t> offsets(blocks.size());
    std::vector<travelling_region> travellers;
    for (size_t i = blocks.size(); i-- > 0;) {
        SelectionRegion block = blocks[i];
        int64_t const above = line_begin(view, block.begin() - 1);
        bool const unterminated = block.end() == buffer.size() && buffer.char_at(block.end() - 1) != U'\n';
        offsets[i] = above - block.begin();
        take_travellers(view, block, offsets[i], &travellers);
        std::u32string const text = buffer.substr(block);
        buffer.erase(block);
        if (unterminated) {
            SelectionRegion newline(buffer.size() - 1, buffer.size());
            buffer.erase(newline);
            buffer.insert(above, U"\n", true, false);
        }
        buffer.insert(above, text, true, false);
    }
    put_back(view, travellers);
    view.edit_selection() = moved_selection(selection, blocks, offsets, buffer.size());
    show_view_selection(view, 4);
}

void swap_lines_down(TextBufferView& view) {
    keep_selection_in_text(view);
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer) || view.selection().empty()) return;
    std::vector<SelectionRegion> const blocks = line_blocks(view);
    SelectionRegion const& last = blocks.back();
    if (last.end() == buffer.size() && (last.empty() || buffer.char_at(last.end() - 1) != U'\n')) return;
    edit_scope edit(view, "swap_line_down");
    SelectionSet const selection = view.selection();
    std::vector<int64_t> offsets(blocks.size());
    std::vector<travelling_region> travellers;
    for (size_t i = blocks.size(); i-- > 0;) {
        SelectionRegion block = blocks[i];
        int64_t const below_end = full_line_end(view, block.end());
        bool const unterminated = below_end == buffer.size() &&
                                  (below_end == block.end() || buffer.char_at(below_end - 1) != U'\n');
        offsets[i] = below_end - block.end() + (unterminated ? 1 : 0);
        take_travellers(view, block, offsets[i], &travellers);
        std::u32string text = buffer.substr(block);
        if (unterminated) {
            text.pop_back();
            text.insert(text.begin(), U'\n');
        }
        buffer.insert(below_end, text, true, false);
        buffer.erase(block);
    }
    put_back(view, travellers);
    view.edit_selection() = moved_selection(selection, blocks, offsets, buffer.size());
    show_view_selection(view, 4);
}
