/*
 * Rebuilds a text buffer from a session entry in stages: settings and encoding, then a source for
 * the file or the kept text, then the stored file details, and last the undo history. The history
 * is restored by a load listener, which must be added before the load starts, since it needs the
 * text in place. Each path either fires the load listeners or starts a load.
 */
#include "app/window/sheet_kinds/session_buffer.h"

#include <memory>
#include <string>

#include "core/file_info.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "core/text_encoding.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/source/file_buffer_source.h"

namespace {

// On false *out is left alone, so the caller's default stands; string_member works the same way.
bool int_member(value const& entry, substring key, int64_t* out) {
    value const* v = nullptr;
    if (!entry.find_member(key, &v) || v->kind() != vkINT) return false;
    *out = v->as_int();
    return true;
}

bool string_member(value const& entry, substring key, std::string* out) {
    value const* v = nullptr;
    if (!entry.find_member(key, &v) || v->kind() != vkSTRING) return false;
    *out = v->as_string();
    return true;
}

}  // namespace

SP<TextBuffer> buffer_from_session(TextServices& services, value const& entry, substring base_folder,
                                   uint64_t detection_limit, bool verify) {
    SP<TextBuffer> buffer = services.create_buffer(SP<settings>(new settings));
    if (entry.kind() != vkOBJECT) {
        buffer->fire_load_listeners();
        return buffer;
    }
    SP<settings> stored(new settings);
    text_encoding encoding = 0;
    value const* layer = nullptr;
    if (entry.get_object_member("settings", &layer)) {
        // A copy, since the entry is const and the new settings take the map by move.
        value_map members = layer->as_object();
        stored = SP<settings>(new settings(std::move(members)));
        std::string name;
        if (string_member(*layer, "encoding", &name)) encoding = encoding_from_name(name);
    }

    std::string file, contents;
    bool const has_file = string_member(entry, "file", &file) && !file.empty();
    bool const has_contents = string_member(entry, "contents", &contents);
    std::unique_ptr<FileBufferSource> source;
    if (has_file || has_contents) {
        // Kept text without a file name gets a source with an empty path; an empty "file" counts
        // as no name.
        std::string const path = has_file ? make_full_path(base_folder, file) : std::string();
        source = std::make_unique<FileBufferSource>(path, encoding, detection_limit);
        if (has_contents) source->set_contents(std::move(contents));
    }

    int64_t size = 0, write_time = 0;
    // Both numbers are needed, and has_stat also implies a source, which set_file_info below
    // relies on.
    bool const has_stat = source && int_member(entry, "file_size", &size) && int_member(entry, "file_write_time", &write_time);
    // Only the pair -1 and -1 marks a file that was not there; a size of -1 with a write time of 5
    // does not.
    bool const never_existed = has_stat && size == -1 && write_time == -1;
    if (has_stat) {
        file_info info;
        info.size = size;
        info.write_time = write_time;
        source->set_file_info(!never_existed, info);
    }

    buffer->read_session_settings(stored);

    value const* undo = nullptr;
    value const* redo = nullptr;
    entry.find_member("undo_stack", &undo);
    entry.find_member("redo_stack", &redo);
    // Copied, because the listener may run after the caller's entry is gone.
    value const undo_stack = undo ? *undo : value();
    value const redo_stack = redo ? *redo : value();
    bool const check_file = verify && !has_contents && has_stat && !never_existed;
    // Kept only to compare addresses in the listener: if the buffer has another source by then,
    // the stored size and time say nothing about it.
    FileBufferSource const* loaded_from = source.get();
    TextBuffer* b = buffer.get();
    buffer->add_load_listener(b, [b, undo_stack, redo_stack, has_contents, check_file, loaded_from, size,
                                  write_time] {
        if (!undo_stack.is_null()) b->restore_undo_stack(undo_stack);
        if (!redo_stack.is_null()) b->restore_redo_stack(redo_stack);
        if (has_contents) {
            // Text kept in the session differs from what is on disk, so the buffer counts as
            // modified and the file check is skipped.
            b->mark_modified(nullptr);
            return;
        }
        // The text came from the file, so the point reached in the restored history is the saved
        // one.
        if (!undo_stack.is_null()) b->mark_saved_state();
        auto const* file = dynamic_cast<FileBufferSource const*>(b->source());
        if (!check_file || file != loaded_from || file->file_state() != FileBufferSource::file_state_valid) return;
        // If the session stored a size of 120 and the loaded file has 125, the recorded edits no
        // longer fit the text.
        if (file->file_info().size != size || file->file_info().write_time != write_time) b->clear_undo_stack();
    });

    if (!source) {
        // Nothing to load, but firing the listeners still restores the undo and redo stacks;
        // check_file is false here, so the listener returns before using the file.
        buffer->fire_load_listeners();
    } else {
        buffer->load(std::move(source));
    }
    return buffer;
}
