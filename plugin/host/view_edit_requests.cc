/*
 * Carries out a plug-in's text changes inside an edit. api_view_begin_edit must come first: it
 * ties the token to the view and opens the undo group. The insert, erase and replace requests then
 * pass while the registry allows that token for that view, and api_view_end_edit closes the group
 * after the same check.
 */
#include "plugin/host/view_edit_requests.h"

#include "core/command_string.h"
#include "core/utf_conversions.h"
#include "plugin/host/find_view_by_id.h"
#include "plugin/host/plugin_view_registry.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/view/replace_selection_text.h"

namespace {

// The view when the token may change it, else null.
TextBufferView* editable_view(uint32_t view_id, int32_t edit_token) {
    TextBufferView* view = find_view_by_id(view_id);
    // The registry is asked about the token and the view id together, so a token bound to one view
    // gives null for another, even when both views exist.
    return view && plugin_views().edit_token_allows(uint32_t(edit_token), view_id) ? view : nullptr;
}

std::u32string characters_of(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }

}  // namespace

void api_view_begin_edit(uint32_t view_id, int32_t edit_token, std::string const& name, value const& args) {
    TextBufferView* view = find_view_by_id(view_id);
    // The view is looked up first, so an id that names none does not use up the token. A token
    // that cannot be bound opens no undo group, which leaves nothing to close.
    if (!view || !plugin_views().bind_edit_token(uint32_t(edit_token), view_id)) return;
    view->buffer->begin_edit(substring(format_command_string(substring(name), args)));
}

int32_t api_view_end_edit(uint32_t view_id, int32_t edit_token) {
    if (TextBufferView* view = editable_view(view_id, edit_token)) view->buffer->end_edit(view, false, false);
    return 0;
}

bool api_view_is_in_edit(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    return view && view->buffer->edit_open();
}

int64_t api_view_insert(uint32_t view_id, int32_t edit_token, int64_t point, std::string const& text) {
    TextBufferView* view = editable_view(view_id, edit_token);
    if (!view) return 0;
    TextBuffer& buffer = *view->buffer;
    // A point equal to the size is valid and appends. In a text of 5 characters the points 0 to 5
    // pass, while -1 and 6 insert nothing and give 0.
    if (point < 0 || point > buffer.size()) return 0;
    std::u32string const characters = characters_of(text);
    return buffer.insert(point, u32substring(characters), false, true);
}

void api_view_erase(uint32_t view_id, int32_t edit_token, SelectionRegion region) {
    if (TextBufferView* view = editable_view(view_id, edit_token)) view->buffer->erase(region);
}

void api_view_replace(uint32_t view_id, int32_t edit_token, SelectionRegion region, std::string const& text) {
    TextBufferView* view = editable_view(view_id, edit_token);
    if (!view) return;
    std::u32string const characters = characters_of(text);
    view_replace(*view, region, u32substring(characters));
}
