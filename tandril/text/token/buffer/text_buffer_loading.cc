// The buffer's side of loading: handing a fresh storage to the source and
// installing it when the reader is done, cancelling, clearing, changing the
// source, reverting and reloading (undoable), and replacing the storage or
// the syntax outright.

#include <sys/stat.h>

#include "core/file_info.h"
#include "core/log.h"
#include "core/notification_manager.h"
#include "core/utf_conversions.h"
#include "tandril/text/token/buffer/buffer_source.h"
#include "tandril/text/token/buffer/storage_release.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/buffer/text_buffer_selection.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/buffer/undo_group.h"

namespace {

// Replacing [0, size) of the storage's text; the inserted text is left to
// the caller.
text_change whole_text_removal(TokenStorage const& storage) {
    text_change change;
    row_column_units const end = storage.row_col_units(storage.size());
    code_unit_offsets const units = storage.total_code_units();
    change.b = storage.size();
    change.b_row = static_cast<int32_t>(end.row);
    change.b_col = static_cast<int32_t>(end.column);
    change.b_col_utf16 = static_cast<int32_t>(end.column_utf16);
    change.b_col_utf8 = static_cast<int32_t>(end.column_utf8);
    change.len_utf16 = units.utf16;
    change.len_utf8 = units.utf8;
    return change;
}

void report_unreadable(std::string const& path) {
    std::string const text = "Unable to read " + path;
    CORVANE_LOG_HERE << text;
    if (has_notification_manager()) notification_manager()->show_error(text);
}

}  // namespace

std::unique_ptr<TokenStorage> TextBuffer::make_load_storage() const {
    SP<SyntaxHandle> syntax(storage_->syntax_handle());
    auto fresh = std::make_unique<TokenStorage>(syntax);
    // The default stays undecided, so that the reader decides from the file.
    fresh->set_default_line_endings(storage_->line_endings());
    fresh->set_default_encoding(storage_->default_encoding());
    return fresh;
}

std::unique_ptr<TokenStorage> TextBuffer::make_empty_storage() const {
    auto fresh = std::make_unique<TokenStorage>(SP<SyntaxHandle>(storage_->syntax_handle()));
    text_format const& format = storage_->text_format_state();
    if (format.line_endings_are_default()) {
        fresh->set_default_line_endings(format.line_endings());
    } else {
        fresh->set_line_endings(format.line_endings());
    }
    fresh->set_encoding(format.encoding());
    fresh->set_default_encoding(format.default_encoding());
    fresh->set_spelling(storage_->spelling_dictionaries(), storage_->spelling_selector_source());
    return fresh;
}

void TextBuffer::start_source_load() {
    loading = true;
    load_start = time_now_seconds();
    source_->load(this, make_load_storage());
}

void TextBuffer::load(std::unique_ptr<BufferSource> source) {
    clear(false);
    source_ = std::move(source);
    if (!source_) return;
    start_source_load();
    fire_source_changed_listeners();
    fire_load_start_listeners();
}

std::unique_ptr<TokenStorage> TextBuffer::swap_storage(std::unique_ptr<TokenStorage> storage) {
    for (TextBufferView* view : views_) view->storage_swap_begins();
    std::swap(storage_, storage);
    forget_scope_answers();
    change_tracker_.reset(static_cast<uint64_t>(size()));
    ++change_counter;
    rebuild_inline_diff();
    for (TextBufferView* view : views_) view->storage_swap_ended();
    return storage;
}

void TextBuffer::install_loaded_storage(std::unique_ptr<TokenStorage> storage) {
    storage->set_spelling(storage_->spelling_dictionaries(), storage_->spelling_selector_source());
    swap_storage(std::move(storage));
}

void TextBuffer::take_loaded_text_into_revert_group() {
    // Without text to erase, the revert group may wait among the pending
    // selection-only groups; it changes text now, so it settles.
    if (history.append_to_newest(revert_group_id, undo_modification{0, size(), undo_text()})) mark_saved_state();
}

void TextBuffer::keep_text_of_failed_revert() {
    // The listeners never heard of the erase; they hear of it now, before the
    // undo puts the text back.
    if (records_changes() && revert_removal.b > 0) text_changes.push_back(revert_removal);
    if (history.undo_top_is(revert_group_id)) {
        undo_step(undo_step_kind::forgetting_undo, nullptr);
    } else {
        // It erased nothing: there is nothing to put back.
        history.drop_pending_top(revert_group_id);
    }
    // What is on disk is not this text.
    history.keep_dirty();
}

void TextBuffer::finish_load(std::unique_ptr<TokenStorage> storage) {
    SP<TextBuffer> const self(this);
    bool const was_revert = std::exchange(reverting, false);
    loading = false;
    load_start = 0;

    std::string const path = source_ ? source_->path() : std::string();
    bool const loaded = storage != nullptr;
    if (loaded) {
        install_loaded_storage(std::move(storage));
    } else if (was_revert) {
        report_unreadable(path);
        keep_text_of_failed_revert();
    } else {
        // A missing file opens as a new, empty one; a file that is there but
        // could not be read must not pass for an empty one.
        struct stat st;
        if (!path.empty() && ::stat(path.c_str(), &st) == 0) {
            report_unreadable(path);
            history.keep_dirty();
        }
    }

    if (was_revert && loaded) {
        take_loaded_text_into_revert_group();
    } else if (loaded) {
        // The text is the file's, whatever the cleared history had been.
        mark_saved_state();
    }
    if (source_ && source_->path().empty()) source_.reset();

    // A mirror of the text resyncs here: a load follows the clear's removal
    // with the whole text, a revert replaces the text it erased. Edit
    // listeners do without it.
    if (loaded && !listeners.text.empty()) {
        text_change change = was_revert ? revert_removal : text_change();
        change.text = text_utf8();
        if (change.b > 0 || !change.text.empty()) text_changes.push_back(std::move(change));
    }
    revert_removal = text_change();

    fire_load_listeners();
    if (was_revert) {
        if (revert_is_reload) {
            fire_reload_listeners();
        } else {
            fire_revert_listeners();
        }
        fire_text_listeners();
        fire_modified_listeners(revert_requester);
        fire_selection_modified(nullptr);
        revert_is_reload = false;
        revert_requester = nullptr;
    } else {
        fire_text_listeners();
    }
    fire_info_listeners();
}

void TextBuffer::cancel_load() {
    if (!loading || !source_) return;
    source_->cancel();
    loading = false;
    load_start = 0;
    if (reverting) {
        // The erased text comes back rather than leaving an empty buffer
        // that passes for the file.
        reverting = false;
        keep_text_of_failed_revert();
        revert_removal = text_change();
        revert_is_reload = false;
        revert_requester = nullptr;
        fire_text_listeners();
        fire_modified_listeners(nullptr);
    }
}

float TextBuffer::load_progress() const { return loading && source_ ? source_->progress() : 1.0f; }

double TextBuffer::load_elapsed() const { return load_start == 0 ? 0.0 : time_now_seconds() - load_start; }

void TextBuffer::clear(bool notify) {
    // A save still running would mark the next text saved with the old
    // history's id.
    wait_for_save();
    if (loading && source_) source_->cancel();
    loading = false;
    load_start = 0;
    reverting = false;
    source_.reset();
    // Clearing no history would still tell the modified list.
    if (!history.is_empty()) clear_undo_stack();
    for (TextBufferSelection* selection : view_selections_) {
        selection->selection.clear();
        selection->selection.add(SelectionRegion(0, 0));
        selection->regions.clear();
    }
    inline_diff_regions_by_key.clear();

    bool const had_text = size() > 0;
    if (had_text && records_changes()) text_changes.push_back(whole_text_removal(*storage_));
    // Erasing a large text in place, or freeing it here, would hold up this
    // thread for as long as the text is big.
    release_storage_later(swap_storage(make_empty_storage()));
    if (had_text && notify) {
        fire_modified_listeners(nullptr);
        fire_selection_modified(nullptr);
    }
}

void TextBuffer::set_source(std::unique_ptr<BufferSource> source) {
    if (source.get() == source_.get()) return;
    // Its completion belongs to the old source.
    wait_for_save();
    // The modified lines are forgotten next.
    if (trim_trailing_white_space_on_save() != 0 && trim_only_modified_white_space()) {
        trim_trailing_white_space(true, nullptr);
    }
    source_ = std::move(source);
    change_tracker_.reset(static_cast<uint64_t>(size()));
    rebuild_inline_diff();
    fire_source_changed_listeners();
}

void TextBuffer::revert(TextBufferView* view) {
    wait_for_save();
    if (!source_ || loading || nesting_depth > 0) return;
    unsaved = false;
    CORVANE_LOG_HERE << "reloading " << source_->path();

    revert_removal = whole_text_removal(*storage_);
    // Set before the erase, which the text listeners do not hear of.
    reverting = true;
    // Never merged into the edit before it.
    break_undo_merge();
    begin_edit("revert");
    revert_group_id = history.open_group()->id;
    SelectionRegion all(0, size());
    erase(all);
    end_edit(view, false, true);

    revert_requester = view;
    start_source_load();
}

void TextBuffer::reload(TextBufferView* view) {
    if (!source_ || loading) return;
    revert_is_reload = true;
    revert(view);
}

void TextBuffer::reopen_with_encoding(text_encoding code, TextBufferView* view) {
    if (!source_ || loading) return;
    source_->set_encoding(code);
    revert(view);
}

void TextBuffer::replace_storage(std::unique_ptr<TokenStorage> storage) {
    if (!storage) return;
    storage_ = std::move(storage);
    forget_scope_answers();
    change_tracker_.reset(static_cast<uint64_t>(size()));
    ++change_counter;
    rebuild_inline_diff();
}

void TextBuffer::set_syntax(SP<SyntaxHandle> handle) {
    storage_->set_syntax(std::move(handle));
    forget_scope_answers();
    for (TextBufferView* view : views_) view->syntax_changed();
    rebuild_inline_diff();
}
