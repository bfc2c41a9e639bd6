#include "tandril/text/view/tag_highlight.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/tag_search.h"

namespace {

constexpr int64_t tag_distance = 40000;

}  // namespace

std::array<SelectionRegion, 2> tag_highlight(TextBufferView& view) {
    std::array<SelectionRegion, 2> const none = {SelectionRegion(-1, -1), SelectionRegion(-1, -1)};
    SelectionSet const& selection = view.selection();
    if (!view.style.match_tags || selection.size() != 1 || !selection[0].empty()) return none;
    int64_t const c = selection[0].b;
    TextBuffer& buffer = *view.buffer;
    if (!buffer.match_selector(c, substring("meta.tag"))) return none;
    tag_info opening, closing;
    if (!buffer.match_tag(c, tag_distance, &opening, &closing, false)) return none;
    return {opening.name, closing.name};
}
