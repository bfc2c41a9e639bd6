#pragma once
// application_window_list: the application's list of editor windows. It
// makes each window (its size, place and the state a new window starts
// from), keeps the windows in activation order, finds them by what they
// hold, hands the theme on, owns the application's histories and window
// ids, and closes a window only once each of its sheets with unsaved text
// was answered for. Main thread only.

#include <memory>
#include <string>
#include <vector>

#include "app/secondary_windows/secondary_window_list.h"
#include "app/secondary_windows/update_window.h"
#include "app/session/auto_save_timing.h"
#include "app/session/session_writer.h"
#include "app/update/periodic_update_check.h"
#include "app/window/app_addon.h"
#include "app/window/edit_window.h"
#include "app/window/status_bar/progress_controller.h"
#include "app/window/window_list.h"
#include "core/history_list.h"
#include "core/http_client.h"
#include "core/main_thread_queue.h"
#include "core/settings.h"
#include "platform/interfaces/window.h"

class filter_window_opener;
class theme;
class title_bar_control;

class application_window_list final : public window_list, public window_handler {
public:
    // What every window is made with.
    struct parts {
        ::window_factory* factory = nullptr;
        window_services services;
        // Each window gets add-ons of its own from it.
        addon_factory make_addons = addon_factory(&make_empty_addons);
        SP<::git_repo_registry> git;
        // Where the session files go; empty: none is written.
        std::string state_folder;
        // This program's build, written as the session's "last_version".
        int64_t build_number = 0;
        // The update server and the request path without the time; no
        // periodic check without a host.
        http_request update_request;
    };

    // create_window's flags.
    static constexpr int restoring = 1;
    // The new window keeps the find histories of the state it starts from.
    static constexpr int keep_find_histories = 2;
    static constexpr int transient_child = 4;

    application_window_list(parts made_with, SP<settings> preferences, SP<settings> session_settings,
                            bool safe_mode);
    ~application_window_list() override;
    application_window_list(application_window_list const&) = delete;
    application_window_list& operator=(application_window_list const&) = delete;

    // Makes, registers and places a window; it is not shown yet. An id of 0
    // takes the next one. Null, with "Unable to create window" logged, when
    // no native window could be made.
    edit_window* create_window(int flags, int id, std::string const& workspace_path, ::window* parent);

    // The most recently activated window that has a native window, or null.
    edit_window* last_shown_window() const;
    edit_window* active_window() const { return last_shown_window(); }
    // Oldest activation first.
    std::vector<edit_window*> windows() const;
    edit_window* find_window_with_workspace(substring path) const;
    // The most recent window that lists the folder, or null.
    edit_window* find_window_with_folder(substring path) const;
    // The most recent window whose folders hold the file, else the most
    // recent that already shows it, or null.
    edit_window* find_window_for_file(substring path) const;

    // Every window's title bar subtree gets the theme; the secondary
    // windows get its lightness too.
    void set_theme(SP<::theme> t);
    // The about, indexing status, attribution and changelog windows; they
    // close when the application ends.
    secondary_window_list& secondary_windows() { return secondary_windows_; }
    // An application command ("new_window", ...) registered by the caller.
    void add_application_command(std::unique_ptr<command> c);

    int last_window_id() const { return last_window_id_; }
    // From the session: new windows take the ids after it.
    void set_last_window_id(int id) { last_window_id_ = id; }
    settings& session_settings() { return *session_settings_; }
    SP<settings> const& preferences() const { return preferences_; }

    // --- the session (session_saving.cc): mode 0 the windows without
    // their open files, 1 with them, 2 with their unsaved text too
    // With `deferred`, the unsaved texts that surely fit are only
    // snapshotted there, for fill_deferred_contents to put in later.
    value build_session(int mode, std::vector<deferred_contents>* deferred = nullptr);
    // Builds the value here and writes it on the writer thread, into the
    // state folder's file of that name; `done` hears the outcome there.
    // `deferring` leaves the texts that surely fit to the writer thread.
    void save_session(char const* file_name, int mode, session_write_continuation done, bool deferring = false);
    // At start: the auto-save when it holds windows, else the session.
    // True when a window exists afterwards.
    bool restore_session(value const& auto_save, value const& session);
    void schedule_auto_save();
    void schedule_auto_save_soon();
    void auto_save(uint64_t generation);
    // Bytes of unsaved text one session may keep: the reader reads sessions
    // of up to 1 GiB, and the rest of the value needs room too.
    int64_t session_contents_limit = (int64_t(1) << 30) - (int64_t(128) << 20);
    int64_t next_update_check = 0;
    // The "last_version" the restored session named, 0 when none.
    int64_t restored_version() const { return restored_version_; }

    // --- quitting (quitting.cc)
    // "hot_exit": 0 off ("disabled"), 1 on quit and on the last window's
    // close ("always", and the default), 2 on quit only ("only_on_quit").
    int hot_exit_mode() const;
    int session_mode_for_quit(bool hot) const;
    bool can_quit() const;
    void quit(function<void(bool) &&> done);
    // Writes the session and closes every window, most recent first; false
    // to `done` when the write failed (every window stays open) or a prompt
    // was cancelled (the windows not yet closed stay open).
    void shut_down(bool backup, int mode, function<void(bool) &&> done);
    // Every window's background work, then the session writer, finished.
    void stop_background_work(bool wait);
    // Where a failed shut-down's error goes; the desktop's message box
    // unless replaced.
    function<void(std::string const&)> show_error;
    // Where every window opens its filter windows; none until set.
    filter_window_opener* filter_opener = nullptr;
    // Null until a theme is set.
    ::theme* theme() const { return theme_.get(); }
    window_services const& services() const { return made_with.services; }
    // The application's tasks and messages.
    SP<::progress_controller> const& progress() const { return progress_; }

    // --- window_list
    bool quitting() const override { return quitting_; }
    bool safe_mode() const override { return safe_mode_; }
    history_list& file_history() override { return file_history_; }
    history_list& folder_history() override { return folder_history_; }
    // Workspace files, most recently used first.
    history_list& recent_workspaces() { return recent_workspaces_; }
    std::string recent_source() override;
    SP<settings> new_window_settings() override { return session_settings_; }
    ::window_factory* window_factory() override { return made_with.factory; }
    ::pane_context* pane_context() override { return made_with.services.panes; }
    ::progress_controller* top_progress() override { return progress_.get(); }
    command* application_command(substring name) override;
    void window_focused(edit_window* window) override;
    void add_recent_file(std::string const& path) override;
    void schedule_session_save() override { schedule_auto_save(); }
    void schedule_session_save_soon() override { schedule_auto_save_soon(); }
    void close_window(edit_window* window) override;
    edit_window* create_window() override { return create_window(0, 0, std::string(), nullptr); }
    history_list& workspace_history() override { return recent_workspaces_; }
    edit_window* window_with_workspace(substring path) override { return find_window_with_workspace(path); }
    void open_project_or_workspace(std::string const& path, bool prefer_new_window) override;

    // --- the update check (update_checks.cc)
    // At the end of start-up and when a window gains focus: the daily
    // check, when "update_check" allows it and one is due. Answers whether
    // a check started.
    bool start_update_checks();
    // The "Update" window at once, saying it checks until the answer comes.
    void check_for_updates_now();
    // Null while no update window is open.
    update_window* open_update_window() const { return update_window_; }

    // --- projects and workspaces (workspace_opening.cc); with
    // reuse_only_empty the most recent window takes the file only when it
    // is empty, else a new window does
    void open_project(std::string const& path, bool reuse_only_empty);
    // A window that has the workspace already is brought to the front.
    void open_workspace(std::string const& path, bool reuse_only_empty);

    // --- window_handler
    bool can_close(::window* closing) override;
    void close_requested(::window* closing, function<void(bool) &&> answer) override;
    void closed(::window* gone) override;

private:
    void read_session_members(value const& session);
    // A timer for the auto-save's current generation, unless the delay is -1.
    void post_auto_save(int64_t delay);
    // The windows closed one after another from `next`, most recent first.
    void close_for_shut_down(std::vector<SP<edit_window>> closing, size_t next, int mode,
                             function<void(bool) &&> done);
    SP<update_window> show_update(update_result const* checked);
    void set_update_check_preference(bool on);

    parts made_with;
    SP<settings> preferences_;
    SP<settings> session_settings_;
    SP<::theme> theme_;
    // Every window's tasks and messages, application-wide.
    SP<::progress_controller> progress_;
    bool safe_mode_;
    bool quitting_ = false;
    int64_t restored_version_ = 0;
    auto_save_timing auto_save_timing_;
    SP<px_timeout_work_proxy> auto_save_timer_;
    session_writer writer_;
    int last_window_id_ = 0;
    history_list file_history_{history_list::remove_duplicates};
    history_list folder_history_{history_list::remove_duplicates};
    history_list recent_workspaces_{history_list::remove_duplicates};
    struct entry {
        SP<edit_window> editor;
        // Null once the native window reported its end.
        ::window* native;
    };
    std::vector<entry> windows_;
    std::vector<std::unique_ptr<command>> application_commands;
    secondary_window_list secondary_windows_;
    SP<periodic_update_check> update_check_;
    // Cleared when its native window is gone.
    update_window* update_window_ = nullptr;
};
