#pragma once
// What the window commands need of the parts of the window built apart
// from them: its layout and modes, and its project and workspace files.
// Until a host is installed (edit_window::set_command_host) the commands
// that need one are disabled and hidden.

#include "core/value.h"

class window_command_host {
public:
    virtual ~window_command_host() = default;

    // --- layout and modes
    virtual bool side_bar_shown() = 0;
    // The open-files section or at least one folder to show.
    virtual bool side_bar_has_content() = 0;
    virtual void toggle_side_bar(bool animate) = 0;
    virtual bool status_bar_shown() = 0;
    virtual void toggle_status_bar() = 0;
    virtual bool menu_shown() = 0;
    virtual void toggle_menu() = 0;
    virtual bool is_distraction_free() = 0;
    // Leaving gives back, in was_full_screen (may be null), whether the
    // native window was full screen when the mode was entered.
    virtual void set_distraction_free(bool on, bool* was_full_screen) = 0;
    virtual bool minimap_shown() = 0;
    virtual void set_minimap_visible(bool on) = 0;
    virtual bool open_files_shown() = 0;
    virtual void set_open_files_visible(bool on) = 0;
    // A value that is not an object gives the default layout.
    virtual void set_layout(value const& layout, bool show_selections) = 0;

    // --- project and workspace files
    virtual bool has_project_file() = 0;
    virtual bool has_workspace_file() = 0;
    virtual void prompt_save_project_as() = 0;
    virtual void close_project() = 0;
    virtual void prompt_save_workspace_as() = 0;
    virtual void close_workspace() = 0;
    virtual void show_project_switcher() = 0;
    virtual void prompt_save_project_and_workspace_as() = 0;
    virtual void refresh_folder_list() = 0;
};
