// How the application ends: whether it may end without asking, the shut-
// down that writes the session and closes every window, and the hot exit
// that keeps unsaved text in the session instead of asking about it.

#include <utility>

#include "app/session/session_files.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/windows/application_window_list.h"
#include "core/file_operations.h"
#include "platform/interfaces/window.h"

int application_window_list::hot_exit_mode() const {
    settings const& preferences = *preferences_;
    value const* v = preferences.get("hot_exit");
    if (v && v->kind() == vkSTRING) {
        if (v->as_string() == "disabled") return 0;
        if (v->as_string() == "only_on_quit") return 2;
        // Any other string, even an unknown one, counts as "always".
        return 1;
    }
    // Only a boolean false turns hot exit off here; a missing value, true or a number gives 1.
    return v && v->kind() == vkBOOL && !v->as_bool() ? 0 : 1;
}

int application_window_list::session_mode_for_quit(bool hot) const {
    if (hot) return 2;
    return bool_setting(*preferences_, "remember_open_files", false) ? 1 : 0;
}

bool application_window_list::can_quit() const {
    // With hot exit on, unsaved text goes into the session, so no window has to ask.
    if (hot_exit_mode() != 0) return true;
    for (entry const& e : windows_)
        if (!e.editor->can_close_without_prompt(0)) return false;
    return true;
}

// With "hot_exit" at "disabled" and "remember_open_files" true, the mode is 1: open files are
// listed, but unsaved text is asked about.
void application_window_list::quit(function<void(bool) &&> done) {
    shut_down(false, session_mode_for_quit(hot_exit_mode() != 0), std::move(done));
}

void application_window_list::stop_background_work(bool wait) {
    for (entry const& e : windows_) e.editor->stop_background_work(wait);
    writer_.join();
}

void application_window_list::shut_down(bool backup, int mode, function<void(bool) &&> done) {
    // Stops new auto-saves from being scheduled; each path that leaves windows open must clear it
    // again.
    quitting_ = true;
    for (entry const& e : windows_) e.editor->finish_background_work();
    if (backup) {
        save_session(backup_session_file, 2, nullptr);
        writer_.join();
    }
    // The callback fills this on the writer thread, so it may be read only after the join below.
    auto outcome = std::make_shared<session_write_outcome>();
    save_session(session_file, mode, [outcome](session_write_outcome const& written) { *outcome = written; });
    writer_.join();

    std::string const auto_saved = session_path(made_with.state_folder, auto_save_session_file);
    bool const has_files = !made_with.state_folder.empty();
    // Moves the last auto-save aside under its backup name, so that later auto-saves don't
    // overwrite it.
    if (has_files && (backup || !outcome->ok)) {
        rename_file(auto_saved.c_str(), session_path(made_with.state_folder, backup_auto_save_session_file).c_str());
    }
    if (!outcome->ok) {
        // Must come before the scheduling call, which does nothing while `quitting_` is set.
        quitting_ = false;
        // The auto-save goes on at once, so that a later crash keeps what
        // the session could not.
        schedule_auto_save_soon();
        if (show_error) show_error(outcome->error);
        if (done) std::move(done)(false);
        return;
    }
    std::vector<SP<edit_window>> closing;
    // Shared copies in reverse activation order keep the walk independent of changes to `windows_`
    // as windows close.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) closing.push_back(it->editor);
    close_for_shut_down(std::move(closing), 0, mode,
                        [this, backup, has_files, auto_saved, done = std::move(done)](bool closed) mutable {
                            if (closed) {
                                // Only now is the auto-save no longer needed.
                                if (has_files && !backup) delete_file(auto_saved.c_str());
                                secondary_windows_.close_all();
                            } else {
                                // A cancelled prompt ends the quit, though the session file is
                                // already written and windows closed earlier stay closed.
                                quitting_ = false;
                                schedule_auto_save_soon();
                            }
                            if (done) std::move(done)(closed);
                        });
}

void application_window_list::close_for_shut_down(std::vector<SP<edit_window>> closing, size_t next, int mode,
                                                  function<void(bool) &&> done) {
    // Also reached at once when there are no windows, which counts as success.
    if (next == closing.size()) {
        if (done) std::move(done)(true);
        return;
    }
    // Taken out first because `closing` is moved into the callback below.
    SP<edit_window> const w = closing[next];
    // The next window is asked only from this callback, so prompts come one at a time. With three
    // windows and a cancel at the second, the first is closed and the third is never asked.
    w->close_with_mode(mode, [this, closing = std::move(closing), next, mode,
                              done = std::move(done)](bool closed) mutable {
        if (!closed) {
            if (done) std::move(done)(false);
            return;
        }
        close_for_shut_down(std::move(closing), next + 1, mode, std::move(done));
    });
}
