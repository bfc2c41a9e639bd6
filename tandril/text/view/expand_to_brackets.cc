/*
 * Grows a region outwards through nested brackets: to the contents first, then to the pair itself,
 * then to what surrounds it. The characters at the region's ends are tested before the buffer is
 * asked for an enclosing pair, so the order of the cases decides which step is taken. An empty
 * region at 0 stands for no pair, and expand_to_brackets_all turns that answer back into the
 * unchanged region.
 */
#include "tandril/text/view/expand_to_brackets.h"

#include <algorithm>
#include <string_view>

#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

constexpr std::u32string_view opening_brackets = U"([{<";
constexpr std::u32string_view closing_brackets = U")]}>";
// Far enough to reach across any text.
constexpr int64_t search_distance = 1073741824;

// The index of a character in `brackets` is also its bit in `kinds`: `{` is found at 2, and 1 << 2
// is 4, the bit for braces. Both bracket strings must therefore keep the same order. A point
// outside the text is no bracket, so callers may pass start - 1 or end unchecked.
bool is_bracket_of(TextBufferView const& view, uint32_t kinds, int64_t point, std::u32string_view brackets) {
    TextBuffer& buffer = *view.buffer;
    if (point < 0 || point >= buffer.size()) return false;
    size_t const kind = brackets.find(buffer.char_at(point));
    if (kind == std::u32string_view::npos || !(kinds & (1u << kind))) return false;
    return buffer.bracket_exclusion_selector().match(buffer.scope_name_at(point));
}

SelectionRegion enclosing_pair(TextBufferView const& view, uint32_t kinds, int64_t point) {
    return view.buffer->find_enclosing_brackets(point, kinds, search_distance);
}

bool no_pair(SelectionRegion const& pair) { return pair.begin() == 0 && pair.end() == 0; }

// The no-pair answer must pass through untouched: stripping it would give 1 to -1, which no_pair
// no longer recognises.
SelectionRegion inside_of(SelectionRegion const& pair) {
    if (pair.empty()) return pair;
    return SelectionRegion(pair.begin() + 1, pair.end() - 1);
}

}  // namespace

bool is_open_bracket(TextBufferView const& view, uint32_t kinds, int64_t point) {
    return is_bracket_of(view, kinds, point, opening_brackets);
}

bool is_close_bracket(TextBufferView const& view, uint32_t kinds, int64_t point) {
    return is_bracket_of(view, kinds, point, closing_brackets);
}

SelectionRegion expand_to_brackets(TextBufferView const& view, uint32_t kinds, SelectionRegion region) {
    int64_t const size = view.buffer->size();
    int64_t const start = region.begin();
    int64_t const end = region.end();
    // The inside of a pair grows to the pair.
    if (is_open_bracket(view, kinds, start - 1) && is_close_bracket(view, kinds, end)) {
        return region.cover(SelectionRegion(std::max<int64_t>(start - 1, 0), std::min(end + 1, size)));
    }
    if (region.empty()) return inside_of(enclosing_pair(view, kinds, start));
    // A whole pair grows to the pair around it.
    if (is_open_bracket(view, kinds, start) && is_close_bracket(view, kinds, end - 1)) {
        SelectionRegion const outer = enclosing_pair(view, kinds, start > 0 ? start - 1 : end + 1);
        if (no_pair(outer)) return outer;
        return region.cover(outer);
    }
    SelectionRegion const at_start = enclosing_pair(view, kinds, start);
    SelectionRegion const at_end = enclosing_pair(view, kinds, end);
    // Without a pair at either end nothing encloses the region.
    if (no_pair(at_start) || no_pair(at_end)) return SelectionRegion(0, 0);
    // The ends may lie in different pairs: in `(ab)(cd)` the region 2 to 6 has the pairs 0 to 4
    // and 4 to 8, which cover 0 to 8 and give 1 to 7.
    return inside_of(at_start.cover(at_end));
}

void expand_to_brackets_all(TextBufferView& view, uint32_t kinds) {
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) {
        SelectionRegion const grown = expand_to_brackets(view, kinds, region);
        result.add(no_pair(grown) ? region : grown);
    }
    if (!result.empty()) view.edit_selection() = std::move(result);
}
