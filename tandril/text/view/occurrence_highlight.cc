/*
 * Builds the draw item that marks other occurrences of the selected word. The word becomes a
 * regular expression stored with the selection, which is then searched for in the visible region
 * only.
 */
#include "tandril/text/view/occurrence_highlight.h"

#include <cstdlib>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/uregex/escape_regex.h"
#include "tandril/text/view/point_classes.h"
#include "tandril/text/view/point_search.h"

namespace {

constexpr int64_t longest_word = 4000;

std::u32string whole_word_pattern(TextBufferView const& view, SelectionRegion const& r) {
    if (r.empty() || r.size() > longest_word) return {};
    if (!(classify_point(view, r.begin()) & point_class::word_begin)) return {};
    // The first word or line end after the beginning must be the region's end. In "foo bar" the
    // region "foo" passes, while "fo" and "foo bar" do not, as the end found is 3.
    if (find_class(view, r.begin(), true, point_class::word_end | point_class::line_end) != r.end()) return {};
    std::u32string const word = view.buffer->storage().substr(r);
    return U"\\b" + escape_regex(u32substring(word)) + U"\\b";
}

}  // namespace

std::optional<region_draw_item> occurrence_draw_item(TextBufferView& view, SelectionRegion visible,
                                                     SelectionSet* matches) {
    if (!view.style.match_selection || view.regions().contains(region_key_find)) return std::nullopt;
    TextBufferSelection& selection = *view.view_selection;
    // A lone caret or partial word sets an empty pattern, which ends the highlighting below.
    if (selection.selection.size() == 1)
        selection.set_occurrence_pattern(whole_word_pattern(view, selection.selection[0]));
    if (selection.occurrence_pattern.empty()) return std::nullopt;

    result<SelectionSet> found = selection.find_occurrences(visible);
    if (!found) return std::nullopt;
    matches->clear();
    // Occurrences that are themselves selected are left out.
    for (SelectionRegion const& match : *found)
        if (!selection.selection.contains(match)) matches->push_back(match);
    if (matches->empty()) return std::nullopt;

    // The item points into the view's style, which must therefore stay unchanged until the draw is
    // done.
    Style const& highlight = view.style.globals.highlight;
    region_draw_item item;
    item.style = &highlight;
    item.fill = view.zoom_level != 1.0f;
    item.outline = true;
    item.fill_color = item.outline_color = highlight.foreground.to_rgba32();
    item.regions = matches;
    return item;
}
