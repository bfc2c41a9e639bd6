/*
 * Tests tracking before the style's mode, so even the show mode gives false for an untracked
 * buffer; automatic defers to whether a reference was set.
 */
#include "tandril/text/view/shows_mini_diff.h"

#include "tandril/text/token/buffer/text_buffer_view.h"

bool shows_mini_diff(TextBufferView const& view) {
    TextBuffer const& buffer = *view.buffer;
    if (!buffer.is_tracking()) return false;
    switch (view.style.mini_diff) {
    case MiniDiffMode::show:
        return true;
    case MiniDiffMode::automatic:
        return buffer.reference_document_set();
    case MiniDiffMode::hide:
        return false;
    }
    return false;
}
