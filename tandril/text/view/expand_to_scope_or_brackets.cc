#include "tandril/text/view/expand_to_scope_or_brackets.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/expand_to_brackets.h"

namespace {

// The scope of the token after a caret; of a selection, the scopes of its
// first and its last character.
SelectionRegion scope_around(TextBuffer& buffer, SelectionRegion region) {
    if (region.empty()) return buffer.extract_scope(region.b, true);
    return buffer.extract_scope(region.begin(), true).cover(buffer.extract_scope(region.end(), false));
}

}  // namespace

void expand_to_scope_or_brackets(TextBufferView& view) {
    TextBuffer& buffer = *view.buffer;
    SelectionSet result;
    for (SelectionRegion const& region : view.selection()) {
        SelectionRegion const scope = scope_around(buffer, region);
        SelectionRegion const brackets = expand_to_brackets(view, buffer.bracket_mask(), region);
        bool const brackets_win = !brackets.empty() && brackets.size() <= scope.size();
        result.add(brackets_win ? brackets : scope);
    }
    if (!result.empty()) view.edit_selection() = std::move(result);
}
