#pragma once
// The window commands' host over the editor window itself: its side bar,
// status bar, menu, modes, minimap, open files and layout, and its project
// and workspace files.

#include "app/window/commands/window_command_host.h"

class edit_window;

class edit_window_command_host final : public window_command_host {
public:
    explicit edit_window_command_host(edit_window* window) : window(window) {}

    bool side_bar_shown() override;
    bool side_bar_has_content() override;
    void toggle_side_bar(bool animate) override;
    bool status_bar_shown() override;
    void toggle_status_bar() override;
    bool menu_shown() override;
    void toggle_menu() override;
    bool is_distraction_free() override;
    void set_distraction_free(bool on, bool* was_full_screen) override;
    bool minimap_shown() override;
    void set_minimap_visible(bool on) override;
    bool open_files_shown() override;
    void set_open_files_visible(bool on) override;
    void set_layout(value const& layout, bool show_selections) override;

    bool has_project_file() override;
    bool has_workspace_file() override;
    void prompt_save_project_as() override;
    void close_project() override;
    void prompt_save_workspace_as() override;
    void close_workspace() override;
    void show_project_switcher() override;
    void prompt_save_project_and_workspace_as() override;
    void refresh_folder_list() override;

private:
    edit_window* const window;
};
