// The application's session: built from every window on the main thread,
// written by the session writer, kept fresh by the auto-save, and read back
// at start.

#include <sys/stat.h>

#include <utility>

#include "app/session/session_files.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_session.h"
#include "app/windows/application_window_list.h"
#include "core/clock.h"
#include "core/file_operations.h"
#include "core/indexing_log_switch.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/window.h"
#include "tandril/text/token/buffer/text_buffer.h"

namespace {

value window_entry(edit_window& w, int mode, bool with_workspace, int64_t* contents_budget,
                   std::vector<deferred_contents>* deferred, size_t index) {
    value_map entry;
    std::vector<deferred_text> texts;
    w.save_session(&entry, mode, contents_budget, deferred ? &texts : nullptr);
    for (deferred_text& t : texts) deferred->push_back({index, t.buffer, std::move(t.text)});
    entry["window_id"] = value::make_int(w.window_id());
    if (with_workspace) entry["workspace_name"] = value(w.workspace_path());
    return value(std::move(entry));
}

// The value read when it is of the kind asked for; otherwise the field stays.
void read_int(value const& session, char const* key, int64_t* field) {
    value const* v = nullptr;
    if (session.find_member(key, &v) && v->kind() == vkINT) *field = v->as_int();
}

// A history the session names is replaced by it; an absent one stays.
void read_history(value const& session, char const* key, history_list& history) {
    value const* v = nullptr;
    if (!session.find_member(key, &v)) return;
    history.from_value(*v);
}

// The most bytes the windows' unsaved texts can take in a session (every
// text counted, at its largest JSON form): when that fits, a session that
// snapshots its texts keeps every one, as a session built at once does.
int64_t largest_contents(std::vector<edit_window*> const& windows) {
    int64_t total = 0;
    for (edit_window* w : windows)
        for (SP<sheet> const& s : w->sheets())
            if (auto* text = dynamic_cast<text_sheet*>(s.get()); text && text->buffer())
                total += text_sheet::largest_session_text(text->buffer()->size());
    return total;
}

bool file_exists(std::string const& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

bool holds_windows(value const& v) {
    if (v.kind() == vkARRAY) return !v.as_array().empty();
    value_array const* windows = nullptr;
    return v.kind() == vkOBJECT && v.get_array_member("windows", &windows) && !windows->empty();
}

}  // namespace

value application_window_list::build_session(int mode, std::vector<deferred_contents>* deferred) {
    // Near the limit the texts are measured here, so that the same ones fit.
    if (deferred && largest_contents(windows()) > session_contents_limit) deferred = nullptr;
    value_map session;
    value_array windows;
    int64_t budget = session_contents_limit;
    if (mode == 0) {
        edit_window* shown = last_shown_window();
        if (shown && bool_setting(*preferences_, "create_window_at_startup", true))
            windows.push_back(window_entry(*shown, 0, false, nullptr, nullptr, 0));
    } else {
        for (entry const& e : windows_) {
            edit_window& w = *e.editor;
            windows.push_back(window_entry(w, w.workspace_keeps_unsaved_text() ? 2 : mode, true, &budget, deferred,
                                           windows.size()));
        }
    }
    session["windows"] = value(std::move(windows));
    session["last_window_id"] = value::make_int(last_window_id_);
    session["settings"] = value(session_settings_->own_values());
    if (mode == 0) {
        // Files the next start does not reopen are at least in the history.
        history_list files(file_history_);
        for (entry const& e : windows_)
            for (SP<sheet> const& s : e.editor->sheets())
                if (!s->file_name().empty() && !s->is_semi_transient()) files.add(s->file_name());
        session["file_history"] = files.to_value();
    } else {
        session["file_history"] = file_history_.to_value();
    }
    session["folder_history"] = folder_history_.to_value();
    value_map workspaces;
    workspaces["recent_workspaces"] = recent_workspaces_.to_value();
    session["workspaces"] = value(std::move(workspaces));
    session["log_indexing"] = value::make_bool(log_indexing());
    session["last_version"] = value::make_int(made_with.build_number);
    session["next_update_check"] = value::make_int(next_update_check);
    return value(std::move(session));
}

void application_window_list::save_session(char const* file_name, int mode, session_write_continuation done,
                                            bool deferring) {
    // A list without a state folder (a host for tests) keeps no session.
    if (made_with.state_folder.empty()) {
        if (done) std::move(done)(session_write_outcome{});
        return;
    }
    int64_t const t0 = timestamp_now();
    std::vector<deferred_contents> texts;
    value session = build_session(mode, deferring ? &texts : nullptr);
    int64_t const t1 = timestamp_now();
    writer_.start(session_path(made_with.state_folder, file_name), std::move(session), std::move(done), t0, t1,
                  std::move(texts));
}

void application_window_list::schedule_auto_save() {
    if (quitting_ || made_with.state_folder.empty()) return;
    post_auto_save(auto_save_timing_.schedule(time_now_milliseconds()));
}

void application_window_list::schedule_auto_save_soon() {
    if (quitting_ || made_with.state_folder.empty()) return;
    post_auto_save(auto_save_timing_.schedule_soon(time_now_milliseconds()));
}

void application_window_list::post_auto_save(int64_t delay) {
    if (delay < 0) return;
    uint64_t const generation = auto_save_timing_.generation();
    // The timer it replaces would find itself outdated; one pending timer
    // at most, which the list's end cancels.
    px_cancel_timeout(auto_save_timer_);
    auto_save_timer_ = px_set_timeout([this, generation] { auto_save(generation); }, int(delay));
}

void application_window_list::auto_save(uint64_t generation) {
    // A timer that fires during a shut-down still ends its wait, so that a
    // cancelled quit can schedule the next.
    if (!auto_save_timing_.fire(generation) || quitting_) return;
    // The main thread never waits for a slow disk: the next try comes soon.
    if (writer_.busy()) return schedule_auto_save_soon();
    std::string const temporary = session_path(made_with.state_folder, auto_save_temp_session_file);
    std::string const target = session_path(made_with.state_folder, auto_save_session_file);
    // The main thread only snapshots the unsaved texts: typing goes on
    // while the writer encodes them.
    save_session(
        auto_save_temp_session_file, 2,
        [temporary, target](session_write_outcome const& outcome) {
            if (!outcome.ok) {
                CORVANE_LOG_HERE << outcome.error;
            } else if (!rename_file(temporary.c_str(), target.c_str())) {
                CORVANE_LOG_HERE << "Unable to replace session file: " << target;
            }
        },
        true);
}

void application_window_list::read_session_members(value const& session) {
    int64_t id = last_window_id_;
    read_int(session, "last_window_id", &id);
    last_window_id_ = int(id);
    value_map own;
    value const* stored = nullptr;
    if (session.find_member("settings", &stored) && stored->kind() == vkOBJECT) own = stored->as_object();
    session_settings_->clear();
    for (auto& [key, v] : own) session_settings_->set(key, std::move(v));
    read_history(session, "file_history", file_history_);
    read_history(session, "folder_history", folder_history_);
    if (session.find_member("workspaces", &stored) && stored->kind() == vkOBJECT)
        read_history(*stored, "recent_workspaces", recent_workspaces_);
    if (session.find_member("log_indexing", &stored) && stored->kind() == vkBOOL) set_log_indexing(stored->as_bool());
    read_int(session, "last_version", &restored_version_);
    read_int(session, "next_update_check", &next_update_check);
}

bool application_window_list::restore_session(value const& auto_save, value const& session) {
    value const& chosen = holds_windows(auto_save) ? auto_save : session;
    value_array const* windows = nullptr;
    if (chosen.kind() == vkARRAY) {
        windows = &chosen.as_array();
    } else if (chosen.kind() == vkOBJECT) {
        read_session_members(chosen);
        chosen.get_array_member("windows", &windows);
    }
    if (!windows || !windows_.empty()) return false;
    for (value const& element : *windows) {
        if (element.kind() != vkOBJECT) continue;
        int id = 0;
        std::string workspace;
        element.get_member("window_id", &id);
        element.get_member("workspace_name", &workspace);
        if (!workspace.empty() && !file_exists(workspace)) continue;
        // A window restored after others keeps ids unique.
        for (entry const& e : windows_)
            if (e.editor->window_id() == id) id = 0;
        if (id < 0) id = 0;
        edit_window* w = create_window(restoring, id, workspace, nullptr);
        if (!w) continue;
        if (id > last_window_id_) last_window_id_ = id;
        w->load_session(element);
        w->window()->show(true);
    }
    return !windows_.empty();
}
