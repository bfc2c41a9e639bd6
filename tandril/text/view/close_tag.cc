/*
 * Inserts a closing tag, or a lone slash, at the carets of a view. The selection is copied first
 * and walked from last to first, so an insertion does not shift the positions still to be handled.
 * Automatic white space is pruned and reindented only after the batched shift has ended.
 */
#include "tandril/text/view/close_tag.h"

#include <string>

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/storage/tag_search.h"
#include "tandril/text/view/automatic_white_space.h"
#include "tandril/text/view/edit_scope.h"

namespace {

// What closes `opening` at p, given what was typed just before p.
std::u32string closing_text(TextBuffer const& buffer, int64_t p, tag_info const& opening) {
    std::u32string text = buffer.substr(opening.name) + U">";
    // For an open div, "<" before p gives "/div>", "</" gives "div>" and anything else gives
    // "</div>". The bounds on p keep the look back inside the buffer.
    if (p >= 1 && buffer.char_at(p - 1) == U'<') return U"/" + text;
    if (p >= 2 && buffer.char_at(p - 2) == U'<' && buffer.char_at(p - 1) == U'/') return text;
    return U"</" + text;
}

}  // namespace

void close_tag(TextBufferView& view, bool insert_slash) {
    TextBuffer& buffer = *view.buffer;
    if (refuses_text_operations(buffer)) return;
    SelectionSet const selection = view.selection();
    buffer.begin_batched_shift();
    for (size_t i = selection.size(); i-- > 0;) {
        int64_t const p = selection[i].b;
        tag_info opening;
        if (buffer.unclosed_tag_before(p, &opening)) {
            // When p lies before opening.tag.b nothing is inserted, not even the slash, since the
            // else belongs to the outer test.
            if (p >= opening.tag.b) buffer.insert(p, closing_text(buffer, p, opening), true, true);
        } else if (insert_slash) {
            buffer.insert(p, U"/", true, true);
        }
    }
    buffer.end_batched_shift();
    prune_automatic_white_space(view);
    reindent_automatic_white_space(view);
}
