#pragma once
// What an editor window reads of the list that owns every window: the
// application's flags, histories and layers, the services handed on to its
// panes, the commands of the application, and the requests it sends back
// (recent files, session saves, the focus order, closing itself). The
// application implements it; a test or a small host may too.

#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"

class command;
class edit_window;
class history_list;
class pane_context;
class progress_controller;
class settings;
class window_factory;

class window_list {
public:
    virtual ~window_list() = default;

    virtual bool quitting() const = 0;
    virtual bool safe_mode() const = 0;
    virtual history_list& file_history() = 0;
    virtual history_list& folder_history() = 0;
    // "application" or "window": where the recent files come from.
    virtual std::string recent_source() = 0;
    // The layer new windows start their settings from; may be null.
    virtual SP<settings> new_window_settings() = 0;
    virtual ::window_factory* window_factory() = 0;
    // Handed to every pane, which the list serves; may be null.
    virtual ::pane_context* pane_context() = 0;
    // The parent of every window's progress controller; may be null.
    virtual ::progress_controller* top_progress() = 0;
    // The application's command of that name, for what a window lacks.
    virtual command* application_command(substring name) = 0;

    // The window gained the focus and moves to the front.
    virtual void window_focused(edit_window* window) = 0;
    // Into the application's history and, by "update_system_recent_files",
    // the desktop's recent files.
    virtual void add_recent_file(std::string const& path) = 0;
    // Within 30 seconds, and within 500 milliseconds.
    virtual void schedule_session_save() = 0;
    virtual void schedule_session_save_soon() = 0;
    // The window is done (its sheets all closed): the list lets it go.
    virtual void close_window(edit_window* window) = 0;
    // A new window without a restored state, or null.
    virtual edit_window* create_window() = 0;

    // Workspace files, most recently used first.
    virtual history_list& workspace_history() = 0;
    // The window bound to that workspace file, or null.
    virtual edit_window* window_with_workspace(substring path) = 0;
    // A workspace, or a project through its workspace, opened preferring a
    // new window: the active window takes it only when it is empty.
    virtual void open_project_or_workspace(std::string const& path, bool prefer_new_window) = 0;
};
