// The reference document: a text set explicitly, against which the change
// tracker measures the buffer's text. The tracker starts from the reference
// and is taken to the current text by the edits of a line diff refined
// character by character.

#include "core/line_diff/inline_diff.h"
#include "core/line_diff/line_diff.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/text_buffer.h"

void TextBuffer::set_reference_document(u32substring reference) {
    reference_set = true;
    change_tracker_.reset(static_cast<uint64_t>(reference.length()));

    std::string const old_text = convert_utf32_to_utf8(reference);
    std::string const new_text = text_utf8();
    for (zgit::text_hunk const& block : zgit::diff_lines(old_text, new_text, zgit::diff_algorithm::myers)) {
        int64_t const p = storage_->text_point(block.new_start, 0, true);
        std::u32string const removed = convert_utf8_to_utf32(substring(block.old_begin, block.old_end));
        std::u32string const added = convert_utf8_to_utf32(substring(block.new_begin, block.new_end));
        // The edits come in text order, each at its place in the new text,
        // so the tracker holds the new text up to it and the old one after.
        for (zgit::char_hunk const& edit : zgit::inline_diff(removed, added, zgit::diff_algorithm::myers, false, 0)) {
            uint64_t const at = static_cast<uint64_t>(p + edit.new_start);
            if (edit.old_count > 0)
                change_tracker_.erase(at, static_cast<uint64_t>(edit.old_count), edit.old_begin, edit.old_end);
            if (edit.new_count > 0) {
                int64_t const position = p + edit.new_start;
                change_tracker_.insert(at, edit.new_begin, edit.new_end, storage_->char_at(position - 1),
                                       storage_->char_at(position + edit.new_count));
            }
        }
    }
    rebuild_inline_diff();
    fire_reference_listeners();
}
