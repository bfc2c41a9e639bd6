#pragma once
// How other code reaches an editor window: its folders, sheets, progress,
// panels and overlays, opening files, saving and its add-ons. The editor
// window implements it.

#include <string>
#include <vector>

#include "core/ref_counted.h"
#include "core/substring.h"
#include "core/value.h"

class app_addon;
class control;
class dialog_panel_control;
class output_panel;
class edit_window;
class folder_list;
class git_repo_registry;
class progress_controller;
class sheet;
class sheet_list;

class app_window {
public:
    virtual ::folder_list* folder_list() = 0;
    virtual ::sheet_list* sheet_list() = 0;
    virtual ::progress_controller* progress_controller() = 0;
    // The window itself (a class cannot name a member after itself).
    virtual ::edit_window* as_edit_window() = 0;
    virtual SP<::git_repo_registry> git_repo_registry() = 0;
    virtual dialog_panel_control* find_panel(substring name) = 0;
    // "toggle" and "toggle_when_not_focused" among the arguments.
    virtual bool show_panel(substring name, value const& args) = 0;
    virtual void hide_panel(bool cancel) = 0;
    virtual dialog_panel_control* active_panel() = 0;
    // Whether the panel, shown again, takes the new arguments instead of
    // being hidden by a toggle (the find panels do).
    virtual bool panel_reapplies_on_show(dialog_panel_control* panel, value const& args) = 0;
    virtual std::vector<std::string> panel_names() = 0;
    // Made once under "output." plus the name, then reset by its creator;
    // null without text services.
    virtual output_panel* create_output_panel(substring name, bool unlisted) = 0;
    virtual void destroy_output_panel(substring name) = 0;
    virtual bool show_overlay(substring name, value const& args) = 0;
    virtual control* find_overlay(substring name) = 0;
    virtual void hide_overlay() = 0;
    // Whether the command palette, opened where the focus is now, lists the
    // command by its bare name; false without a palette.
    virtual bool palette_lists_command(substring command_name) = 0;
    virtual value extract_variables(bool for_build) = 0;
    // Group: negative or out of range is the active one. Null when no sheet
    // could be made.
    virtual sheet* open_file(substring path, int group, unsigned int flags) = 0;
    virtual sheet* new_file(int group, unsigned int flags) = 0;
    // Line and column count from 1.
    virtual sheet* open_result(std::string const& path, int line, int column, unsigned int result_flags) = 0;
    virtual void save_all() = 0;
    virtual void finish_background_work() = 0;
    virtual void set_active_view(control* text, sheet* s) = 0;
    virtual app_addon* find_addon(int order) = 0;
    virtual std::string default_directory() = 0;

protected:
    ~app_window() = default;
};
