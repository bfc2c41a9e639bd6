/*
 * Walks the text tag by tag, each search starting where the last tag ended, and folds the
 * collected spans in one call.
 */
#include "tandril/text/view/fold_tag_attributes.h"

#include <vector>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/tag_search.h"
#include "tandril/text/view/view_folds.h"

void fold_tag_attributes(TextBufferView& view) {
    TextBuffer& buffer = *view.buffer;
    std::vector<SelectionRegion> attributes;
    tag_info tag;
    for (int64_t from = 0; buffer.tag_at(from, true, &tag); from = tag.tag.b) {
        // Up to the tag's last character, and before a "/" that closes it.
        int64_t end = tag.tag.b - 1;
        while (end > tag.name.b && buffer.char_at(end - 1) == U'/') --end;
        // In "<a b>" the span " b" has two characters and folds; in "<a >" the lone space does
        // not.
        if (end - tag.name.b > 1) attributes.emplace_back(tag.name.b, end);
    }
    fold(view, attributes);
}
