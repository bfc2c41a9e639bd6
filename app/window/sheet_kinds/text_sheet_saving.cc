// Saving a text sheet: in place, or through the save dialog when the buffer
// has no file (any more); one retry in place after a failed atomic write,
// and one after the user agrees to overwrite a write-protected file.

#include <memory>
#include <string>

#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet_diff_base.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "core/log.h"
#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/settings.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/interfaces/window.h"
#include "tandril/text/services/text_services.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "tandril/text/token/encoding/out_stream.h"
#include "tandril/text/token/source/file_buffer_source.h"

namespace {

// Bits combined in pending_save::flags: a quiet atomic save passes 1 | 4 = 5.
constexpr int save_atomic = 1;
constexpr int save_overwrite = 2;
constexpr int save_quiet = 4;

// The writer's code for a failure that a write in place may not have.
constexpr int32_t failed_atomic = 3;



// One save until its outcome is delivered, over at most one retry.
struct pending_save : ref_counted {
    // The parent for the overwrite question; null when the sheet has no window.
    px_window_t* native = nullptr;
    text_encoding encoding = 0;
    bool quiet = false;
    bool atomic = false;
    int flags = 0;
    // Keeps the view, and through it the buffer used by write, alive across the retry.
    SP<TextBufferView> view;
    // Callable as an rvalue, so it is used up by one call; each path through handle must deliver
    // exactly once.
    function<void(bool, std::string const&) &&> deliver;
};

// Declared early because handle and write call each other.
void write(SP<pending_save> const& p, bool may_retry);

void deliver(SP<pending_save> const& p, bool written, std::string const& text) {
    std::move(p->deliver)(written, text);
}

// Ends the save or starts its one retry. A success, a quiet save or a second attempt is delivered
// as it is, so a quiet save never opens a dialog and a retry cannot loop.
void handle(SP<pending_save> const& p, bool written, std::string const& text, int32_t code, bool may_retry) {
    if (written || p->quiet || !may_retry) return deliver(p, written, text);
    if (code == failed_atomic && p->atomic) {
        CORVANE_LOG_HERE << "Atomic save failed, writing in place: " << text;
        // Clears save_atomic. The quiet bit is not lost, as quiet saves have returned above.
        p->flags = 0;
        // Passing false makes this the last attempt: if the file then proves write-protected, the
        // error is delivered without a question.
        return write(p, false);
    }
    if (code == out_stream_own_file_readonly) {
        std::string const message =
            "Overwrite write-protected file\n " + p->view->buffer->display_name(0x10) + "?";
        // The answer arrives in a callback, so p is captured to keep the save alive until then.
        return ok_cancel_dialog(p->native, message.c_str(), "File is write-protected", "Overwrite",
                                [p, text](bool overwrite) {
                                    // Declining reports the writer's first error text, so the
                                    // caller still hears of a failed save.
                                    if (!overwrite) return deliver(p, false, text);
                                    // Added to the flags, so an atomic save stays atomic: 1 | 2 =
                                    // 3.
                                    p->flags |= save_overwrite;
                                    write(p, false);
                                });
    }
    deliver(p, false, text);
}

void write(SP<pending_save> const& p, bool may_retry) {
    p->view->buffer->save(p->view.get(), p->encoding, p->flags,
                          [p, may_retry](bool written, std::string const& text, int32_t code) {
                              handle(p, written, text, code, may_retry);
                          });
}

}  // namespace

void text_sheet::save(window* w, function<void(bool) &&> done) {
    save(w ? w->native_window() : nullptr, 0, 0, std::move(done));
}

void text_sheet::save(px_window_t* native, unsigned caller_flags, text_encoding encoding,
                      function<void(bool) &&> done) {
    TextBuffer* b = buffer();
    bool const quiet = caller_flags & 1;
    // A quiet save is also refused while allow_quiet_save is false, as it is during the reload
    // question. Refusals call done before save returns.
    if (!b || b->is_loading() || b->is_saving() ||
        (quiet && !bool_setting(*b->get_settings(), "allow_quiet_save", true))) {
        return std::move(done)(false);
    }
    auto* file = dynamic_cast<FileBufferSource*>(b->source());
    // The source has a path, but its file could not be found or read.
    bool const missing = file && file->file_state() == FileBufferSource::file_state_failed;
    // A missing file sends the save to the dialog unless the buffer is marked unsaved, in which
    // case it is written to the source's own path.
    if (!b->source() || (missing && !b->is_unsaved())) return prompt_save_as(native, encoding, std::move(done));

    SP<pending_save> p(new pending_save);
    p->native = native;
    p->encoding = encoding;
    p->quiet = quiet;
    p->atomic = bool_setting(*view()->get_settings(), "atomic_save", false);
    p->flags = (p->atomic ? save_atomic : 0) | (quiet ? save_quiet : 0);
    p->view = view();
    // The callback holds the sheet, so closing its tab during the write does not destroy it before
    // the outcome is handled.
    SP<text_sheet> keep(this);
    p->deliver = [keep, quiet, done = std::move(done)](bool written, std::string const& text) mutable {
        TextBuffer* saved = keep->buffer();
        if (written) {
            notification_manager()->set_status("Saved " + saved->display_name(0x10 | 0x08));
            // The holder is asked for now, not when the save began, since the sheet may have none
            // by this time.
            if (sheet::handler* h = keep->holder()) h->schedule_session_save_soon(keep.get());
        } else if (!quiet) {
            // Quiet failures show no message; the caller learns of them through done alone.
            notification_manager()->show_error("Unable to save " + saved->display_name(0x10) + "\nError: " + text);
        }
        // Runs last, after the status and the session have been dealt with.
        std::move(done)(written);
    };
    // The marks are measured again against git's text once the save is done.
    if (diff_base_ && b->is_dirty()) diff_base_->reload();
    write(p, true);
}

void text_sheet::prompt_save_as(px_window_t* native, text_encoding encoding, function<void(bool) &&> done) {
    TextBuffer* b = buffer();
    // Checked here and again in the dialog's callback, because a load or save can begin while the
    // dialog is open.
    if (!b || b->is_loading() || b->is_saving()) return std::move(done)(false);
    settings const& view_settings = *view()->get_settings();
    std::string name = b->name();
    if (name.empty() && b->source()) name = b->source()->display_name();
    // The suffix comes from the current path; default_extension counts only for a buffer without a
    // source, and only when it is not empty.
    std::string suffix = b->source() ? extension(b->source()->path()).str() : std::string();
    if (!b->source()) {
        if (std::string given = string_setting(view_settings, "default_extension", ""); !given.empty()) suffix = given;
    }
    std::string folder = string_setting(view_settings, "default_dir", "");
    if (!folder.empty()) folder = convert_from_native_path(folder);

    SP<text_sheet> keep(this);
    save_file_dialog(
        native, {}, folder, name, suffix,
        [keep, native, encoding, done = std::move(done)](path_result const& chosen) mutable {
            TextBuffer* target = keep->buffer();
            // Cancelling, or a buffer that became busy meanwhile, leaves the source as it was and
            // reports false.
            if (!chosen.has_value || !target || target->is_loading() || target->is_saving()) {
                return std::move(done)(false);
            }
            // The new source is set before the write and stays even if the write fails.
            target->set_source(
                std::make_unique<FileBufferSource>(chosen.path, 0, keep->detection_limit()));
            substring syntax = keep->services->catalogue->find_syntax_for_file(chosen.path);
            // Applied before atomic_save is read below; an unknown file type keeps the present
            // syntax.
            if (!syntax.empty()) keep->control_->apply_syntax_settings(syntax, true);
            settings& own = *keep->view()->get_settings();
            // default_dir served to suggest a folder for the first save; listeners are told only
            // if it was there to erase.
            if (own.erase("default_dir")) own.notify_changed();

            // quiet stays false, so this save may retry and ask about a write-protected file like
            // any other.
            SP<pending_save> p(new pending_save);
            p->native = native;
            p->encoding = encoding;
            p->atomic = bool_setting(own, "atomic_save", false);
            p->flags = p->atomic ? save_atomic : 0;
            p->view = keep->view();
            std::string const path = chosen.path;
            // The path is copied because chosen is a reference that need not last until the write
            // ends.
            p->deliver = [keep, path, done = std::move(done)](bool written, std::string const& text) mutable {
                if (written) {
                    // The file's git base is the new path's, by the view's target.
                    keep->make_diff_base(path);
                    if (sheet::handler* h = keep->holder()) {
                        // The rename is announced before the session save is scheduled.
                        h->on_sheet_renamed(keep.get());
                        h->schedule_session_save_soon(keep.get());
                    }
                } else {
                    notification_manager()->show_error("Unable to save " + ::display_path(path) + "\nError: " + text);
                }
                std::move(done)(written);
            };
            write(p, true);
        });
}
