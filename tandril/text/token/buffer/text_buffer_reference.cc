// The reference document: a text set explicitly, against which the change
// tracker measures the buffer's text. The tracker starts from the reference
// and is taken to the current text by the edits of a line diff refined
// character by character.

#include "core/text_diff.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"

void TextBuffer::set_reference_document(u32substring reference) {
    reference_set = true;
    change_tracker_.reset(static_cast<uint64_t>(reference.length()));

    std::string const old_text = convert_utf32_to_utf8(reference);
    std::string const new_text = text_utf8();
    for (line_diff_block const& block : diff_lines(old_text, new_text, 0)) {
        int64_t const p = storage_->text_point(block.new_row, 0, true);
        std::u32string const removed = convert_utf8_to_utf32(
            substring(old_text.data() + block.old_begin, old_text.data() + block.old_end));
        std::u32string const added = convert_utf8_to_utf32(
            substring(new_text.data() + block.new_begin, new_text.data() + block.new_end));
        // The edits come in text order, each at its place in the new text,
        // so the tracker holds the new text up to it and the old one after.
        for (char_diff_edit const& edit : diff_chars(removed, added)) {
            uint64_t const at = static_cast<uint64_t>(p + edit.offset);
            if (edit.removed > 0) {
                char32_t const* first = edit.removed_text.data();
                change_tracker_.erase(at, static_cast<uint64_t>(edit.removed), first, first + edit.removed);
            }
            if (edit.inserted > 0) {
                char32_t const* first = edit.inserted_text.data();
                int64_t const position = p + edit.offset;
                change_tracker_.insert(at, first, first + edit.inserted, storage_->char_at(position - 1),
                                       storage_->char_at(position + edit.inserted));
            }
        }
    }
    rebuild_inline_diff();
    fire_reference_listeners();
}
