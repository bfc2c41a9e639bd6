#include "tandril/text/view/replace_next.h"

#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/edit_scope.h"
#include "tandril/text/view/find_and_select.h"
#include "tandril/text/view/find_in_buffer.h"
#include "tandril/text/view/find_options.h"
#include "tandril/text/view/replace_match.h"
#include "tandril/text/view/scrolling.h"

namespace {

bool has_look_behind(std::u32string const& text) {
    return text.find(U"(?<=") != std::u32string::npos || text.find(U"(?<!") != std::u32string::npos;
}

}  // namespace

void replace_next(TextBufferView& view, SelectionSet const& within, std::u32string const& text,
                  std::u32string const& replacement, uint32_t options) {
    bool const reverse = options & find_reverse;
    int64_t const size = view.buffer->size();
    SelectionSet const& selection = view.selection();
    SelectionRegion const current = selection.empty() ? SelectionRegion(reverse ? size : 0, reverse ? size : 0)
                                                      : selection.regions().back();
    int64_t const m = current.begin();

    int64_t from = reverse ? m + 1 : m - 1;
    bool allow_at_start = false;
    bool const looks_behind = (options & find_regex) && has_look_behind(text);
    if (looks_behind) {
        // A search starting at m cannot see the text a look-behind needs, so
        // it starts at the neighbouring match on the other side instead.
        uint32_t const other_way = (options ^ find_reverse) & ~uint32_t(find_wrap);
        SelectionRegion const neighbour = find_in_buffer(view, within, text, m, false, other_way, nullptr, nullptr);
        from = neighbour.a >= 0 ? neighbour.begin() : (reverse ? size : 0);
        allow_at_start = true;
    }

    std::vector<std::u32string> expansions;
    SelectionRegion match =
        find_in_buffer(view, within, text, from, allow_at_start, options, &replacement, &expansions);
    if (looks_behind && !reverse) {
        // Searching from the match before the selection can take that match
        // again (a look-behind that holds where nothing before is seen, or
        // a search inside the selection); the one wanted starts at m or
        // later. Each round starts past the last, and a wrapped match, which
        // lies before the start, ends the rounds.
        while (match.a >= 0 && match.begin() < m &&
               (match.begin() > from || (allow_at_start && match.begin() == from))) {
            from = match.begin();
            allow_at_start = false;
            expansions.clear();
            match = find_in_buffer(view, within, text, from, false, options, &replacement, &expansions);
        }
    }
    if (match.a < 0) return;
    edit_scope edit(view, "");
    if (match == current && !expansions.empty()) {
        replace_match(*view.buffer, match, expansions.back(), options & find_preserve_case);
        show_point(view, m, show_centered | show_animated);
        find_and_select(view, within, text, options);
        return;
    }
    view.edit_selection() = SelectionSet(match);
    show_region(view, match, show_centered | show_prefer_left_edge | show_animated);
}
