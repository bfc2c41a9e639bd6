/*
 * Turns notices from the file watcher into an action on the buffer. rewatch and watch replace the
 * record of the followed path, check_started stores the source's state as the baseline, and
 * file_changed and file_removed both end in on_change, which compares the notice with that
 * baseline. A change held in the background stays in the record until process_pending runs it
 * through on_change again. A question goes through a timer to ask_to_reload, and record->prompt
 * blocks further changes until it is answered.
 */
#include "app/window/sheet_kinds/text_sheet_file_change_listener.h"

#include <utility>

#include "app/window/sheet_kinds/setting_values.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/interfaces/window.h"
#include "tandril/text/token/buffer/text_buffer.h"
#include "tandril/text/token/source/file_buffer_source.h"
#include "ui/control/control.h"

namespace {


// A notice that differs in change_time alone counts as no change.
bool same_file(file_info const& a, file_info const& b) { return a.size == b.size && a.write_time == b.write_time; }

px_window_t* native_window_of(control* c) { return c && c->window() ? c->window()->native_window() : nullptr; }

}  // namespace

text_sheet_file_change_listener::text_sheet_file_change_listener(SP<TextBuffer> b, file_watcher* w)
    : buffer(std::move(b)), watcher(w) {
    // The callback holds a bare this, so the destructor must remove it from the buffer.
    buffer->add_source_changed_listener(this, [this] { rewatch(); });
}

text_sheet_file_change_listener::~text_sheet_file_change_listener() {
    buffer->remove_listeners(this);
    watch(nullptr);
}

void text_sheet_file_change_listener::rewatch() {
    // Dropping the record also drops a pending change and cancels a question still waiting in its
    // timer.
    watch(nullptr);
    px_set_timeout(
        [self = weak_ref<text_sheet_file_change_listener>(this)]() {
            // Two seconds may outlast the listener or the source, so both are looked up when the
            // timer fires. The path is thus the one the buffer has then.
            SP<text_sheet_file_change_listener> alive = self.resolve();
            if (!alive || !alive->buffer->source() || alive->buffer->source()->path().empty()) return;
            alive->watch(std::make_unique<file_watch_record>(alive->buffer->source()->path()));
        },
        rewatch_delay_ms);
}

void text_sheet_file_change_listener::watch(std::unique_ptr<file_watch_record> next) {
    if (record) {
        // The old path is needed here, so this comes before the record is replaced.
        watcher->unwatch(record->path, this);
        if (record->prompt) record->prompt->cancelled = true;
    }
    record = std::move(next);
    if (record) watcher->watch(record->path, this);
}

void text_sheet_file_change_listener::process_pending() {
    if (!record || !record->pending) return;
    // Cleared before the call, because on_change sets it again if the window is still not focused.
    record->pending = false;
    on_change(record->exists, record->latest);
}

void text_sheet_file_change_listener::check_started(std::string const&) {
    auto* file = dynamic_cast<FileBufferSource*>(buffer->source());
    if (!record || !file) return;
    // on_change acts while the source still matches these two values; a save or a new source in
    // between makes them differ.
    record->baseline_state = file->file_state();
    record->baseline = file->file_info();
}

void text_sheet_file_change_listener::file_changed(std::string const&, file_info const& state) {
    on_change(true, state);
}

void text_sheet_file_change_listener::file_removed(std::string const&) {
    file_info gone;
    // These values reach the source through set_file_info, so a removed file keeps no old size or
    // times.
    gone.size = -1;
    gone.write_time = -1;
    gone.change_time = -1;
    on_change(false, gone);
}

void text_sheet_file_change_listener::on_change(bool exists, file_info const& state) {
    // One question at a time: a file written three times while the dialog is open asks once.
    if (!record || record->prompt) return;
    auto* file = dynamic_cast<FileBufferSource*>(buffer->source());
    // A source changed since the watch was announced (the editor's own
    // save, a new file) makes the notice stale.
    if (!file || file->file_state() != record->baseline_state ||
        record->baseline_state == FileBufferSource::file_state_unknown ||
        !same_file(file->file_info(), record->baseline)) {
        return;
    }
    record->latest = state;
    // The path is a substring, a view of characters held elsewhere, and the record outlives this
    // call.
    record->latest.path = substring();
    record->exists = exists;
    bool const was_missing = record->baseline_state == FileBufferSource::file_state_failed;

    if (!exists) {
        // A file already known to be missing is not announced a second time.
        if (!was_missing) {
            file->set_file_info(false, state);
            buffer->fire_info_listeners();
        }
        return;
    }
    // The disk holds what the buffer was loaded from or saved as. If the file had been missing, it
    // is back unchanged, so the listeners are told and nothing is reloaded.
    if (same_file(record->baseline, state)) {
        if (was_missing) {
            file->set_file_info(true, record->latest);
            buffer->fire_info_listeners();
        }
        return;
    }

    settings& layer = *buffer->get_settings();
    bool const background = bool_setting(layer, "reload_file_in_background", false);
    bool const focused = native_window_of(window_) && window_->is_in_focus_chain();
    if (!focused && !background) {
        // latest and exists are already stored above, which is all process_pending needs to replay
        // the change.
        record->pending = true;
        return;
    }
    file->set_file_info(true, record->latest);
    bool const dirty = buffer->is_dirty() && !buffer->is_loading();
    std::string const shown_path = display_path(file->path());
    if (buffer->is_saving()) return;
    if (!bool_setting(layer, "reload_file_on_change", true)) {
        buffer->mark_modified(nullptr);
        return;
    }
    // With the default settings a clean buffer falls through to the reload below, while a dirty
    // one asks first because a reload would lose its edits.
    if (bool_setting(layer, "always_prompt_for_file_reload", false) || dirty) {
        if (window_ && window_->window()) window_->window()->end_drag();
        // A delay of 0 lets the watcher's call return before the dialog opens. Storing the timer
        // in prompt blocks on_change from this moment.
        record->prompt = px_set_timeout(
            [self = weak_ref<text_sheet_file_change_listener>(this), shown_path]() {
                if (SP<text_sheet_file_change_listener> alive = self.resolve()) alive->ask_to_reload(shown_path);
            },
            0);
        buffer->mark_modified(nullptr);
        return;
    }
    if (buffer->has_open_group() && window_ && window_->window()) window_->window()->end_drag();
    notification_manager()->set_status("Reloading " + shown_path);
    buffer->reload(nullptr);
}

void text_sheet_file_change_listener::ask_to_reload(std::string const& shown_path) {
    px_window_t* native = native_window_of(window_);
    if (!native) {
        // Without a window nobody can answer, and a prompt left set would make on_change ignore
        // later changes.
        if (record) record->prompt = nullptr;
        return;
    }
    settings& layer = *buffer->get_settings();
    // While the question is open, text_sheet::save turns down quiet saves, which could overwrite
    // the changed file unasked. The answer allows them again.
    layer.set("allow_quiet_save", value::make_bool(false));
    std::string const message = shown_path + "\n\nHas changed on disk.\nDo you want to reload it?";
    SP<text_sheet_file_change_listener> keep(this);
    yes_no_cancel_dialog(native, message.c_str(), "", "Reload", "Always Ignore",
                         [keep, shown_path](dialog_answer answer) {
                             settings& own = *keep->buffer->get_settings();
                             own.set("allow_quiet_save", value::make_bool(true));
                             // The record may have been replaced or dropped while the dialog was
                             // open.
                             if (keep->record) keep->record->prompt = nullptr;
                             if (answer == dialog_yes) {
                                 notification_manager()->set_status("Reloading " + shown_path);
                                 keep->buffer->reload(nullptr);
                             } else if (answer == dialog_no) {
                                 // Later changes then stop in on_change at mark_modified. Cancel
                                 // changes no setting, so the next change asks again.
                                 own.set("reload_file_on_change", value::make_bool(false));
                             }
                         });
}
