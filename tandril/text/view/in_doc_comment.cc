/*
 * Finds the block comment around a point through its scopes, then reads the characters that open
 * it to tell what kind it is.
 */
#include "tandril/text/view/in_doc_comment.h"

#include <algorithm>

#include "tandril/text/token/buffer/text_buffer_view.h"

bool in_doc_comment(TextBufferView const& view, int64_t point) {
    TextBuffer& buffer = *view.buffer;
    int64_t const size = buffer.size();
    if (size == 0 || !buffer.match_selector(point, "comment.block")) return false;
    SelectionRegion comment;
    // The point may equal the size, which holds no character, so the last one is asked instead.
    if (!buffer.expand_to_scope(std::min(point, size - 1), "comment.block", &comment)) return false;
    // Just after a comment that closes the text.
    if (point == size && size >= 2 && buffer.char_at(size - 2) == '*' && buffer.char_at(size - 1) == '/') return false;
    int64_t const open = comment.begin();
    if (buffer.char_at(open) != '/' || !buffer.match_selector(open, "punctuation.definition.comment")) return false;
    // Also keeps the read of the third character inside the text.
    if (open + 2 >= size || buffer.char_at(open + 1) != '*') return false;
    char32_t const third = buffer.char_at(open + 2);
    return third == '*' || third == '!';
}
