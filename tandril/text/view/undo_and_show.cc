/*
 * Four commands share one helper, each giving it a pair of TextBuffer member functions, a test and
 * the step it guards, which must belong together.
 */
#include "tandril/text/view/undo_and_show.h"

#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/scrolling.h"

namespace {

// The scroll comes last because the step receives the view and may change its selection, which is
// what is then brought into sight.
void step_and_show(TextBufferView& view, bool (TextBuffer::*possible)() const,
                   void (TextBuffer::*step)(TextBufferView*)) {
    TextBuffer& buffer = *view.buffer;
    if (!(buffer.*possible)()) return;
    (buffer.*step)(&view);
    show_view_selection(view, show_centered | show_animated);
}

}  // namespace

void undo_and_show(TextBufferView& view) { step_and_show(view, &TextBuffer::can_undo, &TextBuffer::undo); }

void redo_and_show(TextBufferView& view) { step_and_show(view, &TextBuffer::can_redo, &TextBuffer::redo); }

void soft_undo_and_show(TextBufferView& view) {
    step_and_show(view, &TextBuffer::can_soft_undo, &TextBuffer::soft_undo);
}

void soft_redo_and_show(TextBufferView& view) {
    step_and_show(view, &TextBuffer::can_soft_redo, &TextBuffer::soft_redo);
}
