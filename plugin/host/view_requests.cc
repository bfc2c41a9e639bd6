/*
 * Gives a plug-in command its edit, its carets and text insertion. Beginning an edit binds the
 * command's token to a view, and an insert is then let through only if the token allows that view
 * or can still be bound to it. Ending an edit changes nothing here.
 */
#include "plugin/host/view_requests.h"

#include <algorithm>

#include "core/utf_conversions.h"
#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

TextBufferView* view_of(uint32_t view_id) {
    tandril_text_control* control = plugin_views().control_of(view_id);
    return control ? control->current_view().get() : nullptr;
}

}  // namespace

void api_view_begin_edit(uint32_t view_id, int32_t edit_token, std::string const&, value const&) {
    if (view_of(view_id)) plugin_views().bind_edit_token(uint32_t(edit_token), view_id);
}

int32_t api_view_end_edit(uint32_t, int32_t) { return 0; }

int32_t api_view_selection_size(uint32_t view_id) {
    TextBufferView* view = view_of(view_id);
    return view ? int32_t(view->selection().size()) : 0;
}

// Indices run from 0 to size - 1; others, negative ones included, give (-1, -1), which cannot be
// mistaken for a caret in the text.
SelectionRegion api_view_selection_get(uint32_t view_id, int32_t index) {
    TextBufferView* view = view_of(view_id);
    if (!view || index < 0 || size_t(index) >= view->selection().size()) return SelectionRegion(-1, -1);
    return view->selection()[size_t(index)];
}

int64_t api_view_insert(uint32_t view_id, int32_t edit_token, int64_t point, std::string const& text) {
    TextBufferView* view = view_of(view_id);
    plugin_view_registry& views = plugin_views();
    // A token not yet bound binds to the first view it edits.
    if (!view || (!views.edit_token_allows(uint32_t(edit_token), view_id) &&
                  !views.bind_edit_token(uint32_t(edit_token), view_id)))
        return 0;
    TextBuffer& buffer = *view->buffer;
    // A point equal to the size is accepted, as that is how text is appended.
    if (point < 0 || point > buffer.size() || buffer.read_only) return 0;
    // Decoding comes first because the buffer takes UTF-32: "é" is two bytes in the request but
    // one character in the text.
    std::u32string const characters = convert_utf8_to_utf32(substring(text));
    return buffer.insert(point, u32substring(characters), true, true);
}
