/*
 * Answers questions about the buffer behind a view and changes its file, name, encoding, line
 * endings and flags. Most requests find the buffer through buffer_of; those that need the view
 * itself, for its settings, its overwrite flag or to report a modification, look the view up
 * instead. Since buffers can be shared between views, a change made through one view id shows
 * through the others on the same buffer. Setters that return a number return 0 whether or not they
 * changed anything.
 */
#include "plugin/host/view_state_requests.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

#include "core/line_ending.h"
#include "core/log.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "core/string_buffer.h"
#include "core/text_encoding.h"
#include "core/utf_conversions.h"
#include "plugin/host/clamped_positions.h"
#include "plugin/host/find_view_by_id.h"
#include "plugin/host/line_feeds.h"
#include "tandril/text/control/tandril_text_control.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/source/file_buffer_source.h"

namespace {

// The pointer is borrowed from the view and is meant for use within one request.
TextBuffer* buffer_of(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    return view ? view->buffer.get() : nullptr;
}

// By line-ending code.
constexpr std::array<char const*, 4> line_ending_names = {"Windows", "LFCR", "Unix", "CR"};

// "syntax_detection_size_limit" of the view's settings; 0 means no limit.
uint64_t syntax_detection_limit(TextBufferView const& view) {
    constexpr int64_t fallback = 16777216;
    value const* v = view.get_settings() ? view.get_settings()->get("syntax_detection_size_limit") : nullptr;
    int64_t limit = fallback;
    // A missing setting or one that is not a number leaves the fallback. A negative number such as
    // -5 is raised to 0 below, before the unsigned cast could turn it into a huge limit.
    if (v && v->is_number()) limit = v->kind() == vkINT ? v->as_int() : int64_t(v->as_double());
    return uint64_t(std::max<int64_t>(limit, 0));
}

// Folds only A to Z; other bytes must match exactly.
bool same_ignoring_ascii_case(std::string const& x, char const* y) {
    size_t i = 0;
    for (; i < x.size() && y[i]; ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(x[i]) != lower(y[i])) return false;
    }
    // Both strings must end together: "Uni" against "Unix" stops at 3 with 'x' still to come and
    // is no match.
    return i == x.size() && !y[i];
}

}  // namespace

uint32_t api_view_buffer_id(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer ? buffer->id() : 0;
}

// The primary view is the first in the buffer's list; further views of the same buffer answer
// false.
bool api_view_is_primary(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return true;
    auto const& views = view->buffer->views();
    return !views.empty() && views.front() == view;
}

std::string api_view_file_name(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer && buffer->source() ? buffer->source()->path() : std::string();
}

int32_t api_view_retarget(uint32_t view_id, std::string const& path) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view || view->buffer->is_loading()) return 0;
    TextBuffer& buffer = *view->buffer;
    // The plug-in's native path is first brought to the internal form and then compressed, so the
    // source is given the compressed path.
    std::string const internal = convert_from_native_path(path);
    string_buffer compressed;
    std::string const target = compress_path(substring(internal), &compressed).str();
    auto source = std::make_unique<FileBufferSource>(target, 0, syntax_detection_limit(*view));
    // The old source has to be read before set_source replaces it. A buffer without a source has
    // nothing to pass on, and only a file source has a file state to restore.
    if (BufferSource const* old = buffer.source()) {
        source->set_encoding(old->encoding());
        // What the old file's last read or save recorded, so that change
        // detection goes on from there.
        if (auto const* file = dynamic_cast<FileBufferSource const*>(old))
            source->restore_file_state(file->file_state(), file->file_info());
    }
    buffer.set_source(std::move(source));
    // A listener may let go of a view while the others are told.
    std::vector<SP<TextBufferView>> const views(buffer.views().begin(), buffer.views().end());
    for (SP<TextBufferView> const& each : views) each->notify_settings_listeners();
    return 0;
}

// A buffer whose source has a path gives an empty name here; api_view_file_name is the request
// that answers for it.
std::string api_view_get_name(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    if (!buffer || (buffer->source() && !buffer->source()->path().empty())) return {};
    return buffer->name();
}

int32_t api_view_set_name(uint32_t view_id, std::string const& name) {
    TextBuffer* buffer = buffer_of(view_id);
    // A name with a line break is refused. Giving the name the buffer already has returns before
    // the source is dropped, so it does not detach the buffer from its file.
    if (!buffer || buffer->is_loading() || name.find_first_of("\r\n") != std::string::npos || name == buffer->name())
        return 0;
    // A file-backed buffer becomes an untitled one of that name.
    buffer->set_source(nullptr);
    buffer->set_name(name);
    return 0;
}

void api_view_reset_reference_document(uint32_t view_id) {
    if (TextBuffer* buffer = buffer_of(view_id)) buffer->reset_reference_document();
}

void api_view_set_reference_document(uint32_t view_id, std::string const& text) {
    TextBuffer* buffer = buffer_of(view_id);
    if (!buffer) return;
    // Line breaks are ASCII, so they are the same in UTF-8.
    std::u32string const reference = convert_utf8_to_utf32(substring(with_line_feeds(text)));
    buffer->set_reference_document(u32substring(reference));
}

bool api_view_is_loading(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer && buffer->is_loading();
}

bool api_view_is_dirty(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer && buffer->is_dirty();
}

// A loading buffer counts as read-only whatever its flag says, so true can still come back after
// the flag was cleared.
bool api_view_is_read_only(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer && (buffer->read_only || buffer->is_loading());
}

void api_view_set_read_only(uint32_t view_id, bool read_only) {
    if (TextBuffer* buffer = buffer_of(view_id)) buffer->read_only = read_only;
}

bool api_view_is_scratch(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer && buffer->is_scratch();
}

int32_t api_view_set_scratch(uint32_t view_id, bool scratch) {
    if (TextBuffer* buffer = buffer_of(view_id)) buffer->set_scratch(scratch);
    return 0;
}

std::string api_view_encoding(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer ? encoding_name(buffer->encoding()).str() : std::string();
}

int32_t api_view_set_encoding(uint32_t view_id, std::string const& name) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return 0;
    text_encoding const code = encoding_from_name(substring(name));
    // Code 0 is the answer for a name that is not known, and it must not be set on the buffer.
    if (code == 0) {
        log_helper() << "Unknown encoding: " << name;
        return 0;
    }
    // Without this return, choosing the encoding already in use would mark the buffer as modified.
    if (code == view->buffer->encoding()) return 0;
    view->buffer->set_encoding(code);
    view->buffer->mark_modified(view);
    return 0;
}

std::string api_view_line_endings(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    if (!buffer) return {};
    size_t const code = size_t(buffer->line_endings());
    // The code is used as an index, so one beyond the table is reported as "Unix" instead of
    // reading past its end.
    return code < line_ending_names.size() ? line_ending_names[code] : "Unix";
}

int32_t api_view_set_line_endings(uint32_t view_id, std::string const& name) {
    TextBufferView* view = find_view_by_id(view_id);
    if (!view) return 0;
    // The position of the matching name is the code to set, so the table's order must agree with
    // the line_ending values: "unix" matches entry 2 and sets line_ending(2).
    for (size_t code = 0; code < line_ending_names.size(); ++code) {
        if (!same_ignoring_ascii_case(name, line_ending_names[code])) continue;
        if (line_ending(code) != view->buffer->line_endings()) {
            view->buffer->set_line_endings(line_ending(code));
            view->buffer->mark_modified(view);
        }
        // Returns even when the ending was already in use, so the log line below is reached only
        // by a name that matched nothing.
        return 0;
    }
    log_helper() << "Unknown line ending: " << name;
    return 0;
}

int64_t api_view_size(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer ? buffer->size() : 0;
}

uint32_t api_view_change_count(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    return buffer ? buffer->change_count() : 0;
}

wire_change_id api_view_change_id(uint32_t view_id) {
    TextBuffer* buffer = buffer_of(view_id);
    if (!buffer) return {0, 0, 0};
    undo_change_id const id = buffer->change_id();
    // The signed fields pass through uint32_t first so that a negative one is not sign-extended:
    // -1 goes out as 4294967295, not as 18446744073709551615.
    return {uint64_t(uint32_t(id.index)), uint32_t(id.group_id), uint64_t(uint32_t(id.modification_count))};
}

SelectionRegion api_view_transform_region_from(uint32_t view_id, SelectionRegion region, wire_change_id change) {
    TextBuffer* buffer = buffer_of(view_id);
    if (!buffer) return SelectionRegion(-1, -1, -1.0);
    // Undoes the packing of api_view_change_id: the low 32 bits are taken and read as signed, so
    // 4294967295 is -1 again.
    undo_change_id id;
    id.index = int32_t(uint32_t(std::get<0>(change)));
    id.group_id = int32_t(std::get<1>(change));
    id.modification_count = int32_t(uint32_t(std::get<2>(change)));
    return buffer->transform_region_from(clamp_region(*buffer, region), id);
}

bool api_view_get_overwrite_status(uint32_t view_id) {
    TextBufferView* view = find_view_by_id(view_id);
    return view && view->overwrite;
}

void api_view_set_overwrite_status(uint32_t view_id, bool overwrite) {
    tandril_text_control* control = find_control_by_id(view_id);
    // The control offers a toggle, not a setter, so the states are compared first; toggling when
    // they already agree would switch to the wrong mode.
    if (control && control->current_view() && control->current_view()->overwrite != overwrite)
        control->toggle_overwrite();
}

void api_view_clear_undo_stack(uint32_t view_id) {
    if (TextBuffer* buffer = buffer_of(view_id)) buffer->clear_undo_stack();
}
