// The session form of a TextBuffer: its settings (size, name, flags,
// encoding, line ending) and its undo and redo stacks read back from the
// compact form of undo_history_value.h.

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/command_string.h"
#include "core/line_ending.h"
#include "core/text_encoding.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/undo_group.h"
#include "tandril/text/token/buffer/undo_history_value.h"

namespace {

// Merging joins commands only within 2000 ms of a group's start, so real
// repeat counts stay far below this; a damaged one must not make a macro of
// the restored group run without end.
constexpr uint32_t max_restored_repeat = 4096;

bool flag_setting(settings const& layer, substring key) {
    value const* v = layer.get(key);
    return v && v->kind() == vkBOOL && v->as_bool();
}

// The text's size once the group is undone from a text of `size`
// characters; -1 when one of its edits lies outside the text it meets.
int64_t size_before_group(undo_group const& group, int64_t size) {
    for (size_t i = group.modifications.size(); i-- > 0;) {
        undo_modification const& m = group.modifications[i];
        if (m.a < 0 || m.a > m.b || m.b > size) return -1;
        size = size - (m.b - m.a) + static_cast<int64_t>(m.old.character_count());
    }
    return size;
}

}  // namespace

void TextBuffer::write_session_settings(settings& layer) const {
    layer.set("buffer_size", value::make_int(size()));
    if (!name_.empty()) layer.set("name", value(name_));
    if (read_only) layer.set("read_only", value::make_bool(true));
    if (scratch) layer.set("scratch", value::make_bool(true));
    if (unsaved) layer.set("unsaved", value::make_bool(true));
    if (encoding() != 0) layer.set("encoding", value(encoding_name(encoding())));
    layer.set("line_ending", value(line_ending_description(line_endings())));
}

void TextBuffer::read_session_settings(SP<settings> layer) {
    if (!layer) return;
    value const* name = layer->get("name");
    if (name && name->kind() == vkSTRING) set_name(name->as_string());
    set_scratch(flag_setting(*layer, "scratch"));
    set_unsaved(flag_setting(*layer, "unsaved"));

    // The rest describes the file's text, so it waits for the load and
    // applies only when the loaded text is the one the session saw.
    add_load_listener(nullptr, [this, layer] {
        long stored_size = 0;
        if (value const* v = layer->get("buffer_size")) v->copy_to(&stored_size);
        if (stored_size != size()) return;
        read_only = flag_setting(*layer, "read_only");
        value const* ending = layer->get("line_ending");
        line_ending parsed;
        if (ending && ending->kind() == vkSTRING && line_ending_from_description(ending->as_string(), &parsed))
            set_line_endings(parsed);
    });
}

void TextBuffer::restore_undo_stack(value const& stored) {
    if (nesting_depth > 0) return;
    undo_stack read, kept;
    if (read_undo_entries(stored, history.commands(), read)) keep_fitting_groups(read, kept);
    history.restore_undo(kept);
}

void TextBuffer::restore_redo_stack(value const& stored) {
    if (nesting_depth > 0) return;
    undo_stack read, kept;
    if (read_undo_entries(stored, history.commands(), read)) keep_fitting_groups(read, kept);
    history.restore_redo(kept);
}

bool TextBuffer::read_undo_entries(value const& stored, string_pool& pool, undo_stack& target) {
    if (stored.kind() != vkARRAY) return false;
    undo_snapshot now;
    capture_snapshot(&now);
    for (value const& entry : stored.as_array()) {
        if (entry.kind() != vkARRAY || entry.as_array().size() != 6) return false;
        value_array const& fields = entry.as_array();
        if (!fields[0].is_number() || !fields[1].is_number() || fields[2].kind() != vkSTRING) return false;
        std::string modification_bytes, selection_bytes;
        if (fields[4].kind() != vkSTRING || !bytes_of_base64(fields[4].as_string(), &modification_bytes)) return false;
        if (fields[5].kind() != vkSTRING || !bytes_of_base64(fields[5].as_string(), &selection_bytes)) return false;

        uint32_t id = 0, repeat = 0;
        fields[0].copy_to(&id);
        fields[1].copy_to(&repeat);
        undo_group_ptr group(new undo_group);
        group->command = pool.intern(format_command_string(fields[2].as_string(), fields[3]));
        group->id = static_cast<int32_t>(id);
        group->repeat = std::clamp<uint32_t>(repeat, 1, max_restored_repeat);
        group->started = 0;
        group->before = now;

        binary_input_stream modifications(modification_bytes.data(),
                                          modification_bytes.data() + modification_bytes.size());
        read_modifications(modifications, &group->modifications);

        binary_input_stream selections(selection_bytes.data(), selection_bytes.data() + selection_bytes.size());
        std::vector<undo_view_state> states = now.views.all();
        for (auto& [index, selection] : read_view_selections(selections)) {
            if (index >= view_selections_.size()) continue;
            undo_view_state& state = states.emplace_back();
            state.owner = weak_ref<TextBufferSelection>(view_selections_[index]);
            state.selection = std::move(selection);
        }
        group->before.views.assign(std::move(states));

        // New groups must not take the id of a restored one, or a saved
        // state could match a different text.
        history.note_restored_id(group->id);
        target.push(std::move(group));
    }
    return true;
}

void TextBuffer::keep_fitting_groups(undo_stack& read, undo_stack& target) {
    // From the top down each group is undone from the text the one above
    // left; the first that does not fit ends the history there.
    std::vector<undo_group_ptr> kept;
    int64_t text_size = size();
    while (!read.empty()) {
        undo_group_ptr group = read.pop();
        int64_t const before = size_before_group(*group, text_size);
        if (before < 0) break;
        std::vector<undo_view_state> states = group->before.views.all();
        for (undo_view_state& state : states) {
            state.selection.clamp(0, before);
            if (state.extras && !state.extras->field_regions.empty()) {
                auto clamped = std::make_shared<undo_view_extras>(*state.extras);
                clamped->field_regions.clamp(0, before);
                state.extras = std::move(clamped);
            }
        }
        group->before.views.assign(std::move(states));
        text_size = before;
        kept.push_back(std::move(group));
    }
    for (size_t i = kept.size(); i-- > 0;) target.push(std::move(kept[i]));
}
