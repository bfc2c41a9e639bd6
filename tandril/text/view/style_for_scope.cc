#include "tandril/text/view/style_for_scope.h"

#include "core/mutex.h"
#include "tandril/text/syntax/syntax_handle.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

Style style_for_scope(TextBufferView const& view, substring scope, std::string const** source) {
    if (source) *source = nullptr;
    ScopeName const* name = nullptr;
    if (SyntaxHandle* handle = view.buffer->storage().syntax_handle()) {
        lock_guard held(&handle->lock);
        handle->load();
        name = handle->compiled()->scope_names.intern(scope);
    }
    if (!view.color_scheme) return Style();
    Style const* style = view.color_scheme->style_for_scope(name, nullptr, source);
    return style ? *style : Style();
}
