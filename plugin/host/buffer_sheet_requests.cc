#include "plugin/host/buffer_sheet_requests.h"

#include <set>

#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/html_sheet.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/path_functions.h"
#include "plugin/host/plugin_view_registry.h"
#include "plugin/host/plugin_sheet_walk.h"
#include "plugin/host/plugin_windows.h"
#include "plugin/host/register_plugin_view.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"

namespace {

TextBuffer* find_buffer_by_id(uint32_t buffer_id) {
    TextBuffer* found = nullptr;
    for_each_plugin_sheet([&](edit_window&, sheet& s, bool) {
        auto* text = dynamic_cast<text_sheet*>(&s);
        if (!found && text && text->buffer() && text->buffer()->id() == buffer_id) found = text->buffer();
    });
    return found;
}

// Where the first window holding the sheet has it.
struct sheet_place {
    edit_window* window = nullptr;
    int32_t group = -1;
    int64_t tab = -1;
    bool transient = false;
};

sheet_place place_of(sheet* s) {
    sheet_place place;
    if (!s) return place;
    for (edit_window* window : plugin_source_windows())
        if (window->sheet_list()->find(s, &place.group, &place.tab, &place.transient)) {
            place.window = window;
            return place;
        }
    return {};
}

// The control of a view when a text control shows it.
uint32_t view_id_of(TextBufferView const* view) {
    uint32_t id = 0;
    for_each_plugin_sheet([&](edit_window&, sheet& s, bool) {
        auto* text = dynamic_cast<text_sheet*>(&s);
        if (!id && text && text->text_control() && text->text_control()->current_view().get() == view)
            id = plugin_views().id_of(text->text_control());
    });
    return id;
}

}  // namespace

std::vector<uint32_t> api_buffers() {
    std::set<uint32_t> seen;
    std::vector<uint32_t> ids;
    for_each_plugin_sheet([&](edit_window&, sheet& s, bool) {
        auto* text = dynamic_cast<text_sheet*>(&s);
        if (text && text->buffer() && seen.insert(text->buffer()->id()).second) ids.push_back(text->buffer()->id());
    });
    return ids;
}

std::vector<uint32_t> api_buffer_views(uint32_t buffer_id) {
    TextBuffer* buffer = find_buffer_by_id(buffer_id);
    if (!buffer) return {};
    std::vector<uint32_t> ids;
    for (TextBufferView const* view : buffer->views())
        if (uint32_t const id = view_id_of(view)) ids.push_back(id);
    return ids;
}

std::optional<uint32_t> api_buffer_primary_view(uint32_t buffer_id) {
    TextBuffer* buffer = find_buffer_by_id(buffer_id);
    if (!buffer || buffer->views().empty()) return std::nullopt;
    uint32_t const id = view_id_of(buffer->views().front());
    return id ? std::optional<uint32_t>(id) : std::nullopt;
}

std::string api_buffer_file_name(uint32_t buffer_id) {
    TextBuffer* buffer = find_buffer_by_id(buffer_id);
    if (!buffer || !buffer->source() || buffer->source()->path().empty()) return "";
    return convert_to_native_path(buffer->source()->path());
}

uint32_t api_sheet_window(uint32_t sheet_id) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    sheet_place const place = place_of(s.get());
    return place.window ? plugin_window_ids().id_of(place.window) : 0;
}

uint32_t api_sheet_view(uint32_t sheet_id) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    auto* text = dynamic_cast<text_sheet*>(s.get());
    return text ? register_plugin_view(text->text_control()) : 0;
}

std::string api_sheet_file_name(uint32_t sheet_id) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    if (!s) return "";
    std::string const name = s->file_name();
    return name.empty() ? name : convert_to_native_path(name);
}

bool api_sheet_is_semi_transient(uint32_t sheet_id) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    return s && s->is_semi_transient();
}

bool api_sheet_is_transient(uint32_t sheet_id) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    sheet_place const place = place_of(s.get());
    return place.window && place.transient && place.tab == -1;
}

bool api_sheet_is_selected(uint32_t sheet_id) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    sheet_place const place = place_of(s.get());
    if (!place.window) return false;
    if (place.transient) return true;
    sheet_list::group* group = place.window->sheet_list()->group_at(place.group);
    return group && group->is_selected(place.tab);
}

int32_t api_sheet_group(uint32_t sheet_id) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    return place_of(s.get()).group;
}

std::string api_sheet_get_name(uint32_t sheet_id) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    return s ? s->name().str() : "";
}

bool api_sheet_set_name(uint32_t sheet_id, std::string const& name) {
    SP<sheet> const s = find_sheet_by_id(sheet_id);
    if (!s || name.find_first_of("\r\n") != std::string::npos) return false;
    s->set_name(substring(name));
    return true;
}

bool api_html_sheet_set_contents(uint32_t sheet_id, std::string const& contents) {
    auto* html = dynamic_cast<html_sheet*>(find_sheet_by_id(sheet_id).get());
    if (!html) return false;
    html->set_contents(contents);
    return true;
}

namespace {

plugin_api::text_change wire_change(text_change const& c) {
    return {{c.a, c.a_row, c.a_col, c.a_col_utf16, c.a_col_utf8},
            {c.b, c.b_row, c.b_col, c.b_col_utf16, c.b_col_utf8},
            c.len_utf16,
            c.len_utf8,
            c.text};
}

}  // namespace

uint64_t api_buffer_add_text_listener(uint32_t buffer_id, SP<plugin_callback> listener) {
    TextBuffer* buffer = find_buffer_by_id(buffer_id);
    if (!buffer || !listener) return 0;
    // The listener's own address names the registration; each of the three
    // lists holds it.
    void const* owner = listener.get();
    buffer->add_text_listener(owner, [listener](std::vector<text_change> const& changes) {
        std::vector<plugin_api::text_change> sent;
        sent.reserve(changes.size());
        for (text_change const& c : changes) sent.push_back(wire_change(c));
        listener->on_text_changed(sent);
    });
    buffer->add_revert_listener(owner, [listener] { listener->on_revert(); });
    buffer->add_reload_listener(owner, [listener] { listener->on_reload(); });
    return uint64_t(reinterpret_cast<uintptr_t>(owner));
}

void api_buffer_clear_text_listener(uint32_t buffer_id, uint64_t handle) {
    if (TextBuffer* buffer = find_buffer_by_id(buffer_id); buffer && handle)
        buffer->remove_listeners(reinterpret_cast<void const*>(uintptr_t(handle)));
}
