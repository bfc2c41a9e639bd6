// The buffer's tag queries, over its storage.

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/storage/tag_search.h"

bool TextBuffer::tag_at(int64_t position, bool forward, tag_info* out) {
    // Here the buffer adds its own size(); the two queries below that take a limit pass on the
    // caller's.
    return find_tag(storage_.get(), position, forward, size(), out);
}

bool TextBuffer::match_tag(int64_t position, int64_t limit, tag_info* opening, tag_info* closing,
                           bool skip_enclosing_opening) {
    // The leading :: is needed: inside the member the plain name finds TextBuffer::match_tag,
    // which hides the free function.
    return ::match_tag(storage_.get(), position, limit, opening, closing, skip_enclosing_opening);
}

bool TextBuffer::find_closing_tag(int64_t limit, tag_info const& opening, tag_info* closing) {
    return ::find_closing_tag(storage_.get(), limit, opening, closing);
}

bool TextBuffer::unclosed_tag_before(int64_t position, tag_info* opening) {
    return ::unclosed_tag_before(storage_.get(), position, opening);
}
