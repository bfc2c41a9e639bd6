#pragma once
// edit_scope: one named edit of a view's buffer from construction to
// destruction, so that every path out of an operation closes the edit it
// opened.

#include "core/substring.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

class edit_scope {
public:
    edit_scope(TextBufferView& view, substring name) : view(view) { view.buffer->begin_edit(name); }
    ~edit_scope() { view.buffer->end_edit(&view, false, false); }
    edit_scope(edit_scope const&) = delete;
    edit_scope& operator=(edit_scope const&) = delete;

private:
    TextBufferView& view;
};

// A read-only or loading buffer takes no text operation.
inline bool refuses_text_operations(TextBuffer const& buffer) { return buffer.read_only || buffer.is_loading(); }
