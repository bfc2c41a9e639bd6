/*
 * Asks the buffer's scopes whether a character is comment punctuation, such as "//".
 */
#include "tandril/text/view/paragraph_characters.h"

#include "tandril/text/token/buffer/text_buffer.h"

bool is_comment_punctuation(TextBuffer& buffer, int64_t point) {
    return buffer.match_selector(point, "punctuation.definition.comment");
}
