#pragma once
// The control that fills each top-level editor window: the grid of panes
// that show the layout groups, the side bar, the bottom panels and the
// status bar. It owns the window's sheets and groups, its add-ons and its
// layers of settings, routes commands through the plug-ins' rewrites,
// follows its sheets (sheet_events.cc) and opens files into its groups
// (open_file.cc).
//
// Main thread only.

#include <cstdint>
#include <string>
#include <vector>

#include "app/window/app_addon.h"
#include "app/window/app_window.h"
#include "app/window/layout/auto_hidden_rows.h"
#include "app/window/panels/panel_host.h"
#include "app/window/panes/pane_container_control.h"
#include "app/window/project/project_file.h"
#include "app/window/sheets/sheet_list.h"
#include "core/history_list.h"
#include "core/main_thread_queue.h"
#include "core/parsed_pattern.h"
#include "core/settings.h"
#include "platform/menu_delegate.h"
#include "ui/control/control.h"
#include "ui/control/themed_container_control.h"
#include "ui/filter/filter_state.h"
#include "ui/panes/grid_layout_control.h"
#include "vcs/git_repo_registry.h"

class TextServices;
struct deferred_text;
class async_file_system;
class file_watcher;
class filter_window_opener;
class log_message_router;
class menu_loader;
class pane_context;
class plugin_loader;
class resource_loader;
class settings_loader;
class input_panel;
class console_panel;
class text_sheet;
class title_bar_control;
class window;
class window_command_host;
class window_list;
class status_bar;
class side_bar_view;

extern theme_class edit_window_class;

// Open flags.
inline constexpr unsigned open_encoded_position = 0x1;
inline constexpr unsigned open_transient = 0x4;
inline constexpr unsigned open_force_group = 0x8;
inline constexpr unsigned open_semi_transient = 0x10;
inline constexpr unsigned open_add_to_selection = 0x20;
inline constexpr unsigned open_replace_mru = 0x40;
inline constexpr unsigned open_clear_to_right = 0x80;
inline constexpr unsigned open_force_clone = 0x100;
inline constexpr unsigned open_as_text = 0x200;
inline constexpr unsigned open_as_image = 0x400;

// Flags of a dropped path.
inline constexpr unsigned drop_folders_only = 0x10000;
inline constexpr unsigned drop_expand_folder = 0x20000;

// The ids of the window's resize handles.
inline constexpr int panel_resize_handle = 0;
inline constexpr int side_bar_resize_handle = 1;

// Find flags.
inline constexpr int find_only_group = 2;
inline constexpr int find_only_text = 4;
inline constexpr int find_only_image = 8;

// What the window list hands every window; none of it is owned.
struct window_services {
    async_file_system* file_system = nullptr;
    resource_loader* resources = nullptr;
    file_watcher* watcher = nullptr;
    settings_loader* settings_files = nullptr;
    plugin_loader* plugins = nullptr;
    pane_context* panes = nullptr;
    menu_loader* menus = nullptr;
    TextServices* text = nullptr;
    // The log the consoles show.
    log_message_router* log_router = nullptr;
};

// Interface elements one mode shows.
struct ui_flags {
    bool side_bar_visible = true;
    bool show_minimap = true;
    bool show_tabs = true;
    bool status_bar_visible = true;
    bool menu_visible = true;
    bool show_open_files = false;
};

class edit_window final : public control,
                          public sheet_list::handler,
                          public app_window,
                          public vcs_change_listener,
                          public dialog_panel_control::handler {
public:
    // Handed to work that may outlive the window: it checks `window` first.
    class reference : public ref_counted {
    public:
        explicit reference(edit_window* w) : window(w) {}
        edit_window* window;
    };

    edit_window(::window_list* owner, int window_id, std::string const& workspace_path,
                window_services const& services, SP<settings> preferences, addon_factory addons,
                SP<::git_repo_registry> git);
    ~edit_window() override;
    edit_window(edit_window const&) = delete;
    edit_window& operator=(edit_window const&) = delete;

    // --- control
    ::theme_class* theme_class() const override { return &edit_window_class; }
    bool run_command(substring name, value const& args, value_map const* context) override;
    command* find_command(substring name) override;
    void create_commands(std::vector<command*>* out) override;
    void child_size_changed(control*) override { set_needs_layout(); }
    void on_window_changed() override;
    // Rebuilds the title asked for since the last pass (window_identity.cc).
    void update() override;
    bool query_context(context_query const& query) override;
    // While the focus is in the side bar or a panel, the active pane still
    // hears key commands and its text control does not.
    void collect_focus_chain(std::vector<SP<control>>* out) override;
    // Reveals what auto-hid and saves the active file when asked to.
    void on_focus_lost() override;
    void layout() override;
    bool clips_content() override { return true; }
    void on_focus_gained() override;
    // A dropped file opens and a dropped folder is added; consumed.
    bool on_input(input_event const& event) override;

    // --- app_window
    ::folder_list* folder_list() override;
    ::sheet_list* sheet_list() override { return sheets_.get(); }
    ::progress_controller* progress_controller() override;
    ::edit_window* as_edit_window() override { return this; }
    SP<::git_repo_registry> git_repo_registry() override { return git_; }
    // --- bottom panels (window_panels.cc)
    // "input" makes the input panel on first use, any other name the
    // add-ons' panels.
    dialog_panel_control* find_panel(substring name) override;
    // Nothing for an unknown name.
    bool show_panel(substring name, value const& args) override;
    // The focus goes back to the active sheet.
    void hide_panel(bool cancel) override;
    dialog_panel_control* active_panel() override { return panels_.active(); }
    bool panel_reapplies_on_show(dialog_panel_control* panel, value const& args) override {
        return panel && panel->reapplies_on_show(args);
    }
    std::vector<std::string> panel_names() override;
    output_panel* create_output_panel(substring name, bool unlisted) override;
    void destroy_output_panel(substring name) override;
    bool show_overlay(substring name, value const& args) override;
    control* find_overlay(substring name) override;
    void hide_overlay() override;
    bool palette_lists_command(substring command_name) override;
    value extract_variables(bool for_build) override;
    sheet* open_file(substring path, int group, unsigned int flags) override {
        return open_file(path, 0, group, flags);
    }
    sheet* new_file(int group, unsigned int flags) override { return new_file(group, flags, {}); }
    sheet* open_result(std::string const& path, int line, int column, unsigned int result_flags) override;
    void save_all() override;
    void finish_background_work() override;
    void set_active_view(control* text, sheet* s) override;
    app_addon* find_addon(int order) override;
    std::string default_directory() override;

    // --- sheet_list::handler (sheet_events.cc)
    void on_selection_changed(int32_t group) override;
    void on_sheet_activated(sheet* s, int32_t group) override;
    void on_sheet_status_changed(sheet* s) override;
    void focus_group(int32_t group) override;
    void on_active_group_changed(int32_t group, int32_t previous) override;
    void on_sheet_closing(sheet* s) override;
    void on_sheet_closed(sheet* s, bool was_transient) override;
    void schedule_session_save() override;
    void schedule_session_save_soon() override;
    bool drag_sheet_to_new_window(sheet* s, double x, double y) override;
    SP<sheet> new_file_in_group(int32_t group) override;
    void on_sheet_dragged_out(sheet* s) override;
    void on_pre_move(sheet* s) override;
    void on_post_move(sheet* s) override;
    void on_sheet_added(sheet* s) override;
    void on_sheet_removed(sheet* s) override;

    // --- vcs_change_listener
    void repositories_changed() override;

    // --- dialog_panel_control::handler (window_panels.cc)
    void hide_panel() override { hide_panel(false); }
    void focus_sheet(sheet* s) override;
    // Where the add-ons and the plug-in layer register their panels.
    ::panel_host& panels() { return panels_; }
    // Null without text services.
    ::input_panel* input_panel();
    // Registers the add-ons' bottom panels and the console, once.
    void make_addon_panels();
    // Null until the panels are made or without text services.
    ::console_panel* console_panel() const { return console_; }
    // What a right click on the status bar's side-bar button offers.
    std::vector<px_menu_entry> panel_switcher_menu() const;
    // Shows this panel, registered or not, as show_panel does.
    bool show_panel_control(dialog_panel_control* panel, value const& args);
    void add_resize_handles(std::vector<resize_handle>* out, vec2 origin, rect clip) override;
    SP<drag_handler> create_resize_drag(int id, input_event const& start) override;

    // --- opening files and making sheets (open_file.cc)
    // Encoding 0 detects. Null only when no sheet could be made.
    sheet* open_file(substring path, int encoding, int group, unsigned int flags);
    // Every group from 0 with a negative group, else only that one.
    sheet* find_open_file(substring path, int group);
    sheet* find_sheet(substring normalised, int first_group, bool* is_transient, int find_flags);
    // Empty syntax: plain text.
    sheet* new_file(int group, unsigned int flags, substring syntax);
    // Paths chosen in the folder tree, shown as the active group's preview:
    // mode 1 replaces it, 2 adds to the selection, 3 takes them out of it,
    // 6 adds the first and keeps the rest out.
    void preview_files(std::vector<std::string> const& paths, int mode);
    // Tells a file from a folder through the file system, then opens the
    // file (unless flag 0x10000, folders only) or adds the folder
    // (expanded with flag 0x20000).
    void open_dropped_path(substring path, unsigned int flags);
    // Whether the folder was added.
    bool add_folder(substring path, bool expand);
    SP<text_sheet> make_text_sheet();
    SP<sheet> make_sheet_for_path(substring path, int encoding, bool as_text, bool as_image);

    // --- sheets made from others (clone_and_html_sheets.cc)
    // A plug-in's document; flags 0x20 adds it to the selection, 0x4 makes
    // it the transient sheet; a group out of range is the active one.
    sheet* new_html_sheet(substring name, substring contents, unsigned int flags, int group);
    // A clone of the tab (negative: the active group, its focused tab) at
    // the insertion index (negative: the default place), selected with the
    // focus; null when there is no such tab. Text clones may take the
    // source's scroll position and a copy of its selection.
    sheet* clone_sheet(int group, int tab, int insertion_index, bool add_to_selection,
                       bool retain_viewport_position, bool retain_selection);

    // --- closing and selecting (closing.cc); negative group: the active
    // one, negative tab: the group's focused one, others out of range do
    // nothing
    void close_active_sheet();
    // After the sheets' prompts: the native window closes.
    void close_window_confirmed();
    // Saves the workspace, then closes every sheet in turn, one prompt at a
    // time, but those the workspace (or, in mode 2, the session) keeps;
    // `done` (may be empty) hears false at a cancel, which keeps every
    // sheet.
    void close_sheets_for_switch(int mode, function<void(bool) &&> done);
    void close_active_or_window();
    void close_all();
    void close_sheet(sheet* s, function<void(bool) &&> done);
    void close_by_index(int group, int tab);
    void close_selected(int group);
    void close_unselected(int group);
    void close_to_right(int group, int tab, bool include_selected);
    void close_unmodified_to_right(int group, int tab, bool include_selected);
    void close_others(int group, int tab);
    // Without include_selected the selected tabs stay open.
    void close_unmodified(int group, bool include_selected);
    // Asks about those holding unsaved text, in turn; the others go at once.
    void close_deleted_files(int group);
    void close_sheets_then(std::vector<SP<sheet>> const& sheets, function<void(bool) &&> done);
    bool can_close_all_without_prompt() const;
    void save_all_in_turn();

    void select_sheet(sheet* s);
    void select_by_index(int index);
    sheet* sheet_at_index(int index) const;
    // Bit 0: a selected tab left of the focus; bit 8: one right of it.
    int selection_around_focus() const;
    // Bit 0: the selection can grow left; bit 8: right.
    int selection_can_grow() const;
    void unselect_others();
    void unselect_to_left();
    void unselect_to_right();
    void unselect_current();
    void select_to_left();
    void select_to_right();
    void focus_to_left();
    void focus_to_right();

    // --- moving sheets between groups (move_sheets.cc): the sheets in the
    // wanted order go to `group` from `tab` (negative: the end); those in
    // no group are skipped. The others ignore the active group, negative
    // or missing groups.
    void move_sheets(int group, std::vector<SP<sheet>> const& list, int tab, bool select);
    void move_selected_sheets_to_group(int group);
    void move_active_sheet_to_group(int group);

    // --- the result view's results (result_navigation.cc); without one a
    // status message says so
    void next_result();
    void prev_result();
    void current_result();

    // --- the side bar's folder section (reveal_in_side_bar.cc); a window
    // without folders ignores them
    void reveal_in_side_bar(substring path, bool quiet);
    void focus_side_bar();
    void reveal_link_source(substring dir);

    // --- the window's state object (window_session.cc); mode 0: without
    // its open files, 1: with them, 2: with their unsaved text too
    // The kept texts take at most *contents_budget bytes (less afterwards);
    // sheets whose unsaved text did not fit are asked about when the
    // window closes in mode 2. With `deferred`, texts that surely fit are
    // snapshotted there instead of written into the state.
    void save_session(value_map* state, int mode, int64_t* contents_budget = nullptr,
                      std::vector<deferred_text>* deferred = nullptr);
    void load_session(value const& state);
    // The state a new window starts from (mode 0, without its layout,
    // settings and build system) as "new_window_settings" in the layer,
    // with the native window's size, states and position beside it.
    void store_new_window_settings(settings* layer);
    // A window of a workspace with "hot_exit_projects" keeps its unsaved
    // text in every session, unless the last write of the workspace failed.
    bool workspace_keeps_unsaved_text() const;
    // Whether closing in that mode asks about nothing.
    bool can_close_without_prompt(int mode) const;
    // Asks about the sheets the mode cannot keep, in turn, then closes the
    // native window; `done` (may be empty) hears false at a cancel, which
    // keeps the window open.
    void close_with_mode(int mode, function<void(bool) &&> done);

    // --- the project file (window_project.cc): read into the folders, the
    // project settings layer and the add-ons, and written back, keeping its
    // comments, whenever the folders change
    // Binds the window to another project file (none when empty), reads it
    // and applies it; the plug-ins hear the old one close first.
    void set_project_path(std::string path);
    // The plug-ins hear the project close, when there is one: the window
    // list tells them so of a window that is gone.
    void notify_project_closing();
    void read_project();
    // The folders, the project settings layer and the add-ons made to agree
    // with the project data.
    void apply_project_data();
    // The folder list into the project data, and the file written.
    void sync_project_folders();
    // A plug-in's new project data, applied and written.
    void set_project_data(value const& data);
    value const& project_data() const { return project_.data(); }
    // Saving the project file from a sheet reads it again.
    void on_file_written(value const& argument);
    // Without a project, the folders go; with one, the project and the
    // workspace are left.
    void close_project();
    // The project written to another file, its folders stored relative to
    // it, with the old file's comments and layout; false when the write
    // failed (shown in the status).
    bool save_project_as(std::string const& path);
    void prompt_save_project_as();
    void prompt_save_project_and_workspace_as();
    SP<settings> project_settings() const { return project_settings_; }

    // --- workspaces (window_workspace.cc)
    // "hot_exit_projects": the workspace keeps unsaved text and its sheets
    // close without a prompt.
    bool keeps_sheets_in_workspace() const;
    // The window's state into its workspace file; false when the write
    // failed, true without a workspace.
    bool save_workspace();
    // The window cleared and rebuilt from the workspace (cleared and given
    // one empty sheet for an empty path), asking nothing.
    void switch_workspace(std::string const& path);
    // Saves the workspace, closes the sheets with their prompts and
    // switches unless one was cancelled.
    void open_workspace(std::string const& path);
    void close_workspace();
    void prompt_save_workspace_as();
    // "Switch Project": the workspace history in a filter window; ctrl
    // opens the choice preferring a new window.
    void show_project_switcher();
    // What the remembered filter of "Switch Project" keeps.
    filter_state& select_project_state() { return select_project_state_; }
    // Where the window's filter windows open; not owned, none until set.
    void set_filter_window_opener(filter_window_opener* opener) { filter_opener_ = opener; }

    // --- small services
    // No folders, no project file and no tabs in any group.
    bool is_empty() const;
    void stop_background_work(bool wait);
    void open_from_nav_bar(substring path);
    bool has_repository(substring path);
    std::string repository_path(substring path);
    // Asks the next update pass for the title; many requests build it once.
    void request_title_update();
    // The active sheet's label (its path below its folder, or its full path
    // or name) and the workspace's, project's or folders' label; " •" marks
    // unsaved changes.
    std::string title() const;
    // What the native title shows after the program's name.
    unsigned title_marks() const;

    // --- accessors over the sheet list
    std::vector<SP<sheet>> sheets() const { return sheets_->all_sheets(); }
    std::vector<SP<sheet>> sheets_in_group(int group) const;
    std::vector<SP<sheet>> selected_sheets() const { return selected_sheets_in_group(sheets_->active_group()); }
    std::vector<SP<sheet>> selected_sheets_in_group(int group) const;
    sheet* active_sheet() const { return sheets_->active_sheet(); }
    sheet* active_sheet_in_group(unsigned int group) const;
    sheet* transient_sheet_in_group(int group) const;
    sheet* sheet_of_container(control* c) const { return sheets_->sheet_of_container(c); }
    int group_count() const { return sheets_->group_count(); }
    int active_group() const { return sheets_->active_group(); }
    void focus_group_at(int group);
    SP<settings> window_settings() const { return window_settings_; }
    SP<settings> template_settings() const { return template_settings_; }
    history_list& file_history() { return file_history_; }
    // Source 1 the window's, 0 the application's.
    history_list& file_history(int source);

    SP<reference> const& back_reference() const { return reference_; }
    int window_id() const { return window_id_; }
    std::string const& workspace_path() const { return workspace_path_; }
    void set_workspace_path(std::string path) { workspace_path_ = std::move(path); }
    std::string const& project_path() const { return project_.path(); }
    ::window_list* owner() const { return window_list_; }
    window_services const& services() const { return services_; }
    SP<settings> const& preferences() const { return preferences_; }
    std::vector<SP<app_addon>> const& addons() const { return addons_; }
    // What the command palette remembers in this window.
    filter_state& command_palette_state() { return command_palette_state_; }
    // The completions chosen in this window's text sheets, which all their
    // controls learn from; only its selected items are kept.
    filter_state& auto_complete_memory() { return auto_complete_memory_; }
    grid_layout_control* pane_grid() const { return panes_.get(); }
    // Null for an index out of range.
    pane_container_control* pane(int group) const;
    control* side_bar() const { return side_bar_.get(); }
    ::status_bar* status_bar() const { return status_bar_.get(); }
    control* result_view() const { return result_view_.get(); }
    sheet* result_sheet() const { return result_sheet_; }
    bool loading_session() const { return loading_session_; }
    void set_loading_session(bool on) { loading_session_ = on; }
    bool minimap_shown() const { return minimap_shown_; }
    bool tabs_shown() const { return tabs_shown_; }
    bool open_files_shown() const { return open_files_shown_; }
    // What the commands reach of the window's layout, modes and project
    // files; not owned, null until installed.
    window_command_host* command_host() const { return command_host_; }
    void set_command_host(window_command_host* host) { command_host_ = host; }
    bool tabs_hidden() const { return auto_hide_tabs_; }
    bool sidebar_on_right() const { return sidebar_on_right_; }
    bool auto_hide_menu() const { return auto_hide_menu_; }
    bool auto_hide_status_bar() const { return auto_hide_status_bar_; }
    bool title_pending() const { return title_pending_; }
    ui_flags const& current_flags() const { return *current_flags_; }
    bool matches_image_pattern(substring path) const;

    // --- the side bar (side_bar_position.cc); it slides in and out at 1,250
    // pixels a second, or jumps while animations are off or a state is read
    // Shown in the current flags, with folders or the open files to show.
    bool side_bar_shown() const;
    bool side_bar_has_content() const;
    void toggle_side_bar(bool animate);
    void update_side_bar_position(bool animate);
    double side_bar_target_x(bool shown) const;
    // Whether the side bar stands, or is sliding to, its shown place.
    bool side_bar_at_shown_position() const;
    double side_bar_width() const { return side_bar_width_; }
    // The side bar's rows: the container's only child, its preferred width
    // the one its resize handle snaps to.
    void set_side_bar_content(SP<control> content);

    // --- the pane layout and the interface modes (window_modes.cc)
    // One group per cell; a count the sheet list refuses changes nothing.
    // With `regroup` the new groups show their selections at once.
    void set_layout(grid_layout const& layout, bool regroup);
    grid_layout const& current_layout() const { return current_layout_; }
    // The layout as the state writes it: without the auto-hide's moves.
    grid_layout saved_layout() const { return auto_rows_.unmoved(current_layout_); }
    void toggle_status_bar();
    bool status_bar_shown() const;
    // True without a native window.
    bool is_menu_visible() const;
    void toggle_menu();
    double menu_bar_height() const;
    void apply_ui_flags(ui_flags* target);
    // `was_full_screen` (may be null) hears the mark as it was before.
    void set_distraction_free(bool on, bool* was_full_screen);
    bool is_distraction_free() const { return current_flags_ == &distraction_free_flags_; }
    void set_auto_hidden_visible(bool visible);
    void reveal_auto_hidden() { set_auto_hidden_visible(true); }
    void set_open_files_visible(bool visible);
    pane_container_control* active_pane() const { return pane(active_group()); }
    // A ready overlay shown in the active pane (the plug-ins' quick panels).
    void show_quick_panel(overlay_control* overlay, value const& args) {
        if (pane_container_control* p = active_pane()) p->show_overlay_control(overlay, args);
    }
    // Typing hides the auto-hidden elements; never consumes the key.
    bool pre_handle_input(input_event const& event) override;
    bool on_hover_leave() override;

    // Every pane's tab strip mode: 1 hidden, 0 shown (2: auto-hidden).
    void set_tabs_hidden(int mode);
    // The minimap of every text sheet, transient ones too, and of those
    // made later; the current mode remembers it.
    void set_minimap_visible(bool shown);

private:
    void read_settings();
    // The project file written in place, the plug-ins told before and after.
    void write_project_with_events();
    // Relative paths in the state object are below the workspace's folder.
    std::string session_base_folder() const;
    bool needs_prompt_to_close(sheet& s, int mode) const;
    void on_settings_changed();
    // One pane per group, in group order.
    void sync_panes();
    // The status bar's mark that a panel shows.
    void update_panel_attribute();
    // The handles of the shown panel's top edge (id 0) and the side bar's
    // inner edge (id 1), and their drags.
    void add_panel_resize_handle(std::vector<resize_handle>* out);
    SP<drag_handler> panel_resize_drag(input_event const& start);
    void add_side_bar_resize_handle(std::vector<resize_handle>* out);
    SP<drag_handler> side_bar_resize_drag(input_event const& start);
    void cancel_auto_hide_timer();
    // Scrolls the texts of the panes at the top edge by the menu bar's
    // height as it comes (positive) or goes (negative).
    void keep_top_text_still(double delta);
    // The native window resizes for the menu bar later: the texts scroll
    // in the layout that gives them the new height, so that no caret
    // reveal in between sees the text scrolled in its old viewport.
    void hold_top_text_scroll(double delta);
    void apply_held_top_text_scroll(double height);
    // Pointer motion reveals the auto-hidden elements and leaving full
    // screen leaves distraction-free mode; neither is consumed.
    void watch_mode_input(input_event const& event);
    void show_group(int32_t group);
    void place_sheets(int32_t group, std::vector<SP<sheet>> const& shown);
    void attach_sheet(text_sheet* s, bool attached);
    void move_caret_when_loaded(text_sheet* s, int row, int column, bool record);
    // Shows the side bar, expands the folder holding the path and selects
    // its row; false outside the folders.
    bool reveal_folder_row(substring path);
    void show_side_bar();
    sheet* open_replacing_mru(substring path, int encoding, int group, unsigned flags, sheet* match);

    SP<reference> reference_;
    std::vector<SP<app_addon>> addons_;
    filter_state command_palette_state_;
    // Before the sheet list: the sheets' controls point into it.
    filter_state auto_complete_memory_;
    bool destroying_ = false;
    // The close chain answered yes: what is left may go silently.
    bool close_confirmed_ = false;
    bool loading_session_ = false;
    bool title_pending_ = false;
    int window_id_;
    std::string workspace_path_;
    // Sheets whose unsaved text the last session written could not keep.
    std::vector<SP<sheet>> left_out_of_session_;
    ::project_file project_;
    // While raised, folder changes are not written into the project.
    int project_event_guard_ = 0;
    // While raised, a write of the project file is under way.
    int project_save_depth_ = 0;
    filter_state select_project_state_;
    filter_window_opener* filter_opener_ = nullptr;
    bool workspace_unwritten_ = false;
    int session_depth_ = 0;
    ::window_list* window_list_;
    window_services services_;
    SP<settings> preferences_;
    grid_layout current_layout_;
    SP<grid_layout_control> panes_;
    std::vector<SP<pane_container_control>> pane_controls_;
    SP<::sheet_list> sheets_;
    // The side bar, the status bar and the bottom panels come with their
    // own controls; until then empty controls hold their places.
    SP<themed_container_control> side_bar_;
    double side_bar_width_ = 150;
    bool sidebar_on_right_ = false;
    SP<::status_bar> status_bar_;
    SP<settings> overlay_settings_;
    SP<settings> project_settings_;
    SP<settings> window_settings_;
    SP<settings> template_settings_;
    SP<::folder_list> folders_;
    // The side bar's trees over the folders; goes before them.
    std::unique_ptr<side_bar_view> side_bar_view_;
    SP<::progress_controller> progress_;
    history_list file_history_;
    std::vector<parsed_pattern> image_patterns_;
    SP<control> result_view_;
    sheet* result_sheet_ = nullptr;
    bool minimap_shown_ = true;
    bool tabs_shown_ = true;
    bool open_files_shown_ = false;
    ui_flags normal_flags_;
    ui_flags distraction_free_flags_{false, false, false, false, true, false};
    ui_flags* current_flags_ = &normal_flags_;
    bool auto_hide_menu_ = false;
    bool auto_hide_status_bar_ = false;
    bool auto_hide_tabs_ = false;
    bool reveal_tabs_with_timeout_ = false;
    SP<::git_repo_registry> git_;
    // The window's own host unless a test installs another.
    std::unique_ptr<window_command_host> own_command_host_;
    window_command_host* command_host_ = nullptr;
    ::panel_host panels_{this, this};
    bool addon_panels_made_ = false;
    ::console_panel* console_ = nullptr;
    auto_hidden_rows auto_rows_;
    SP<px_timeout_work_proxy> auto_hide_timer_;
    double held_top_scroll_ = 0;
    double height_at_held_scroll_ = 0;
    double last_motion_time_ = 0;
    bool hide_tabs_on_release_ = false;
    bool was_full_screen_ = false;
};

// The editor window of a native window: the content of its root title bar
// control; null when the root is no title bar or holds no editor window.
edit_window* get_edit_window(window* native);

// A path as the window searches for it: "<untitled..." names stay, other
// relative paths join the current directory.
std::string normalise_sheet_path(substring path);
// The buffer number of "<untitled N>", or -1.
int64_t untitled_number(substring name);
// "packages" (the packages folder) and "platform", which need no window.
value extract_global_variables();
// The process's current directory.
std::string current_directory();
// Cuts ":row" or ":row:column" (1-based) off the path; row and column come
// out 0-based, -1 when none.
void split_encoded_position(std::string* path, int* row, int* column);
