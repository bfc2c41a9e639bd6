/*
 * Keeps the application's windows from creation to close. windows_ is ordered by use: a new window
 * joins at the back, window_focused moves one there, and most searches start from the back to
 * prefer the latest. Settings pass from one window to the next through the session's settings,
 * written by the old window and read by create_window. A close runs from close_requested, through
 * the questions about unsaved text, to the native close and then to closed, which drops the entry.
 */
#include "app/windows/application_window_list.h"

#include <algorithm>
#include <utility>

#include "app/window/folders/folder_list.h"
#include "app/windows/new_window_plan.h"
#include "core/log.h"
#include "core/main_thread_queue.h"
#include "platform/desktop_integration/recent_files.h"
#include "platform/dialogs/message_dialogs.h"
#include "platform/main_loop.h"
#include "platform/window_geometry.h"
#include "plugin/plugin_loader.h"
#include "platform/native_window.h"
#include "ui/commands/command.h"
#include "ui/theme/theme.h"
#include "ui/title_bar/title_bar_control.h"

namespace {

// Transient children stay above their parent.
constexpr unsigned transient_child_window_flag = 0x40000;

// A value of another kind counts as missing and gives the fallback.
bool preference(settings const& preferences, char const* key, bool fallback) {
    value const* v = preferences.get(substring(key));
    return v && v->kind() == vkBOOL ? v->as_bool() : fallback;
}

// Does nothing when the part is missing or isn't an object, so callers needn't check the stored
// state's shape.
void erase_member(value_map& state, char const* part, char const* key) {
    auto const found = state.find(substring(part));
    if (found != state.end() && found->second.kind() == vkOBJECT) found->second.as_object().erase(substring(key));
}

// The state a new window starts from, a copy: the session's own stays whole.
// Without the find, replace and find-in-files location histories unless
// they are to be kept.
value new_window_state(settings const& session, bool keep_find_histories) {
    value const* stored = session.get("new_window_settings");
    // The empty value returned here isn't an object, so create_window skips load_session for it.
    if (!stored || stored->kind() != vkOBJECT) return value();
    value state(*stored);
    if (keep_find_histories) return state;
    value_map& members = state.as_object();
    erase_member(members, "find_state", "find_history");
    erase_member(members, "find_state", "replace_history");
    erase_member(members, "find_in_files", "where_history");
    return state;
}

}  // namespace

application_window_list::application_window_list(parts made, SP<settings> preferences, SP<settings> session,
                                                 bool safe_mode)
    : made_with(std::move(made)), preferences_(std::move(preferences)), session_settings_(std::move(session)),
      progress_(new ::progress_controller(nullptr)), safe_mode_(safe_mode) {
    // After the current task: the box waits for the user, and whatever asked
    // for the quit (another start handing a command over) hears its answer first.
    show_error = [](std::string const& text) {
        px_run_on_main_thread([text] { px_message_box(nullptr, text.c_str()); }, 0);
    };
}

application_window_list::~application_window_list() {
    // Set before the windows are dropped, so a close reported during the teardown doesn't ask for
    // another quit. The timer is cancelled so that it can't fire on a list that is gone.
    quitting_ = true;
    px_cancel_timeout(auto_save_timer_);
    windows_.clear();
}

// Anything but the exact string "window" reads as "application".
std::string application_window_list::recent_source() {
    value const* v = preferences_->get("recent_source");
    return v && v->kind() == vkSTRING && v->as_string() == "window" ? "window" : "application";
}

// With `restoring`, the window comes back empty and unplaced, for the caller to load its state.
// Otherwise it takes over the last shown window's state. Null means the native window couldn't be
// made.
edit_window* application_window_list::create_window(int flags, int id, std::string const& workspace_path,
                                                    ::window* parent) {
    // The next window starts from the most recent one.
    if (!(flags & restoring)) {
        if (edit_window* recent = last_shown_window()) recent->store_new_window_settings(session_settings_.get());
    }
    // Planned only after the recent window has stored its size and position, since the plan is
    // read from the same settings.
    new_window_plan const plan = plan_new_window(*session_settings_, preference(*preferences_, "remember_full_screen", false));
    value const state =
        flags & restoring
            ? value()
            : new_window_state(*session_settings_,
                               (flags & keep_find_histories) || preference(*preferences_, "inherit_find_history", false));

    // An id of 0 takes the next number; a given id is used as it is and leaves last_window_id_
    // alone.
    if (id == 0) id = ++last_window_id_;
    SP<edit_window> w(new edit_window(this, id, workspace_path, made_with.services, preferences_, addon_factory([this](app_window& window) { return made_with.make_addons(window); }),
                                      made_with.git));
    SP<title_bar_control> root(new title_bar_control(w.get()));
    if (theme_) root->set_theme(theme_.get());
    bool const child = flags & transient_child;
    ::window* native = made_with.factory->create_window(child ? parent : nullptr, "Corvane Text",
                                                        child ? transient_child_window_flag : 0, root.get(),
                                                        plan.width, plan.height);
    // Nothing has been added to windows_ yet, so a failure leaves the list unchanged and the new
    // objects go with their references.
    if (!native) {
        log_helper() << "Unable to create window";
        return nullptr;
    }
    native->set_handler(this);
    w->set_filter_window_opener(filter_opener);
    // Added before load_session, so the searches in this list already find the window while its
    // state loads. It goes to the back, as the most recent.
    windows_.push_back({w, native});
    plugin_loader* plugins = current_plugin_loader();
    if (flags & restoring) {
        if (plugins) plugins->on_new_window(w.get());
        return w.get();
    }
    // Here the plug-ins hear of the window after its state is loaded, whereas a restored one is
    // announced while still empty.
    if (state.kind() == vkOBJECT) w->load_session(state);
    if (plugins) plugins->on_new_window(w.get());
    px_window_t* shown = native->native_window();
    // The stored position is used for the first window or a full screen one. A second, ordinary
    // window would otherwise land exactly on top of the first, so its place is left to the
    // platform.
    if (shown && (windows_.size() == 1 || plan.full_screen)) {
        if (plan.has_position) px_window_set_position(shown, plan.x, plan.y);
        if (plan.full_screen) px_window_set_fullscreen(shown, true);
    }
    if (shown && plan.maximized) px_window_set_maximized(shown, true);
    return w.get();
}

std::vector<edit_window*> application_window_list::windows() const {
    std::vector<edit_window*> out;
    for (entry const& e : windows_) out.push_back(e.editor.get());
    return out;
}

edit_window* application_window_list::last_shown_window() const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        // An entry without a native window is passed over, so the result can be older than the
        // last entry.
        if (it->native) return it->editor.get();
    }
    return nullptr;
}

edit_window* application_window_list::find_window_with_workspace(substring path) const {
    for (entry const& e : windows_) {
        // Compared as plain text, so another spelling of the same path doesn't match. An empty
        // path matches the first window that has no workspace.
        if (substring(e.editor->workspace_path()) == path) return e.editor.get();
    }
    return nullptr;
}

edit_window* application_window_list::find_window_with_folder(substring path) const {
    // From the back, so of several windows with the folder the most recently used one is chosen.
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (it->editor->folder_list()->find_folder(path) >= 0) return it->editor.get();
    }
    return nullptr;
}

// Folders win over open sheets, whatever the order of use. If an older window has the folder "/p"
// and the latest merely has "/p/a.txt" open, the older one is returned.
edit_window* application_window_list::find_window_for_file(substring path) const {
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (it->editor->folder_list()->find_file(path).folder >= 0) return it->editor.get();
    }
    for (auto it = windows_.rbegin(); it != windows_.rend(); ++it) {
        if (it->editor->find_open_file(path, -1)) return it->editor.get();
    }
    return nullptr;
}

void application_window_list::set_theme(SP<::theme> t) {
    // Kept as well as applied, because create_window gives it to windows made later.
    theme_ = std::move(t);
    secondary_windows_.apply_lightness(theme_background(theme_.get()));
    for (entry const& e : windows_) {
        // A window whose root is of another kind, or an entry without a native window, gives null
        // and is skipped.
        auto* root = e.native ? dynamic_cast<title_bar_control*>(e.native->root_control()) : nullptr;
        if (root) root->set_theme(theme_.get());
    }
    secondary_windows_.set_theme(theme_.get());
}

void application_window_list::add_application_command(std::unique_ptr<command> c) {
    application_commands.push_back(std::move(c));
}

command* application_window_list::application_command(substring name) {
    // The application's own commands are looked through first, so a plug-in's command of the same
    // name doesn't replace one.
    for (std::unique_ptr<command> const& c : application_commands) {
        if (substring(c->name()) == name) return c.get();
    }
    plugin_loader* plugins = current_plugin_loader();
    return plugins ? plugins->find_application_command(name) : nullptr;
}

void application_window_list::window_focused(edit_window* window) {
    auto found = std::find_if(windows_.begin(), windows_.end(), [window](entry const& e) { return e.editor.get() == window; });
    if (found == windows_.end()) return;
    // A copy, since erasing invalidates `found`; it also keeps the window alive while it is out of
    // the list. Focusing A in A, B, C gives B, C, A.
    entry const moved = *found;
    windows_.erase(found);
    windows_.push_back(moved);
    start_update_checks();
}

void application_window_list::add_recent_file(std::string const& path) {
    if (preference(*preferences_, "update_system_recent_files", true)) px_add_recent_file(path.c_str());
    // The preference covers the system's list only; the application's own history takes the path
    // either way.
    file_history_.add(std::string(path));
}

void application_window_list::close_window(edit_window* window) {
    if (::window* native = window->window()) native->close();
}

bool application_window_list::can_close(::window* closing) {
    edit_window* w = get_edit_window(closing);
    // A native window that belongs to no editor window has nothing to ask about and may close.
    return !w || w->can_close_all_without_prompt();
}

// For an editor window the answer is false even when it does close: the work here closes it
// itself, once the questions have been settled.
void application_window_list::close_requested(::window* closing, function<void(bool) &&> answer) {
    edit_window* w = get_edit_window(closing);
    if (!w) return std::move(answer)(true);
    // The native windows are closed by what follows, never by the answer.
    auto closed_here = [answer = std::move(answer)](bool) mutable { std::move(answer)(false); };
    int const mode = session_mode_for_quit(hot_exit_mode() == 1);
    // Closing the last window ends the application as a quit does.
    if (windows_.size() == 1) return shut_down(false, mode, std::move(closed_here));
    // A window closed alone leaves the session: its unsaved text is asked
    // about, and the next new window starts from it.
    w->store_new_window_settings(session_settings_.get());
    // Mode 0 because the session won't hold this window; its unsaved text counts as kept only if
    // its workspace has it.
    w->close_with_mode(0, std::move(closed_here));
}

// The auto save is scheduled even for a native window that isn't in the list.
void application_window_list::closed(::window* gone) {
    schedule_auto_save();
    auto found = std::find_if(windows_.begin(), windows_.end(), [gone](entry const& e) { return e.native == gone; });
    if (found == windows_.end()) return;
    // The project's close and the plug-ins' notice come before the erase, which may drop the last
    // reference to the window.
    found->editor->notify_project_closing();
    if (plugin_loader* plugins = current_plugin_loader()) plugins->on_pre_close_window(found->editor.get());
    windows_.erase(found);
    // During a quit the windows go one by one, and quitting_ keeps the last of them from asking
    // for the quit again.
    if (windows_.empty() && !quitting_) {
        // Nothing is left to edit: the small windows go with the last one.
        secondary_windows_.close_all();
        px_quit_after_last_window();
    }
}
