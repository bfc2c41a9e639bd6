// The reference document: a text set explicitly, against which the change
// tracker measures the buffer's text.

#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/track_reference_changes.h"

void TextBuffer::set_reference_document(u32substring reference) {
    std::string const current = text_utf8();
    install_reference_tracker(track_reference_changes(reference, substring(current)), change_counter);
}

bool TextBuffer::install_reference_tracker(ChangeTracker&& tracker, uint32_t at_change_count) {
    if (at_change_count != change_counter || tracker.current_length() != static_cast<uint64_t>(size())) return false;
    reference_set = true;
    change_tracker_ = std::move(tracker);
    rebuild_inline_diff();
    fire_reference_listeners();
    return true;
}
