#pragma once
// The strip along an editor window's bottom edge. From left to right: the
// side-bar button (or at the far right, by setting), the active sheet's
// status text with the latest status message, and the progress of the
// window's background tasks, the git branch of the sheet's repository, and
// one button per status bar element (spell check count, encoding, line
// endings, indentation, syntax) while the element's text is not empty. It
// follows the active sheet the window gives it and the window's settings.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/window/sheets/sheet.h"
#include "app/window/status_bar/progress_controller.h"
#include "core/function.h"
#include "platform/menu_delegate.h"
#include "ui/control/themed_container_control.h"
#include "vcs/git_repo_registry.h"

class button_control;
class grid_container_control;
class label_control;
class menu_loader;
class observer;
class progress_display;
class progress_label_control;
class resource_loader;
class settings;
class vcs_status_control;
class view_status_bar_element;

extern theme_class status_bar_class;

class status_bar final : public themed_container_control, public vcs_change_listener {
public:
    // The grid's columns: side-bar button on the left, status text,
    // progress, git branch, the five elements, side-bar button on the right.
    static constexpr int column_count = 10;
    // The column of the first element's button; the others follow it.
    static constexpr int first_element_column = 4;
    // How long a status message stays, in milliseconds.
    static constexpr int message_lifetime_ms = 4000;

    status_bar(SP<settings> window_settings, SP<progress_controller> progress);
    ~status_bar() override;

    ::theme_class* theme_class() const override { return &status_bar_class; }

    // The window's active sheet, or none; the status text follows it.
    void set_sheet(sheet* s);
    void update_status_text();
    // An empty text clears the message at once; any other stays for
    // message_lifetime_ms unless replaced.
    void set_status_message(substring text);
    // Makes this bar the one that shows the process-wide status messages,
    // as when its window gains the focus.
    void take_status_messages();
    // The application's git status tracker, whose repositories the git
    // button follows; null for none.
    void set_git_registry(SP<git_repo_registry> registry);
    void repositories_changed() override;
    // Where element menus are read and their references expanded; until
    // given, element buttons open nothing.
    void set_menu_sources(resource_loader* resources, menu_loader const* menus);
    // Shows an element's menu at a point in window coordinates; unset, the
    // platform pops it up.
    function<void(std::vector<px_menu_entry> const& menu, double x, double y)> present_menu;
    // The window's panels to switch to, which a right click on the side-bar
    // button opens; unset, it opens nothing.
    function<std::vector<px_menu_entry>()> panel_menu;
    void open_panel_switcher();

    grid_container_control* grid() const { return grid_.get(); }
    button_control* side_bar_button() const { return side_bar_button_.get(); }
    label_control* status_label() const { return status_label_.get(); }
    progress_label_control* progress_label() const { return progress_label_.get(); }
    vcs_status_control* vcs_control() const { return vcs_control_.get(); }
    std::string const& status_message() const { return message; }
    // In column order; element i's button, in the grid while its text shows.
    std::vector<view_status_bar_element*> const& elements() const { return elements_; }
    button_control* element_button(std::size_t i) const { return element_buttons[i].get(); }

private:
    void place_side_bar_button();
    void place_vcs_control();
    void follow_sheet(bool on);
    void add_elements();
    void place_element_button(std::size_t i, bool shown);
    void open_element_menu(std::size_t i);
    // Pops the menu up under the button, or hands it to present_menu.
    void show_menu(std::vector<px_menu_entry> menu, control* button);

    SP<settings> settings_;
    SP<progress_controller> progress;
    SP<sheet> sheet_;
    SP<grid_container_control> grid_;
    SP<button_control> side_bar_button_;
    SP<label_control> status_label_;
    SP<progress_label_control> progress_label_;
    SP<vcs_status_control> vcs_control_;
    SP<git_repo_registry> git_registry;
    std::unique_ptr<progress_display> progress_display_;
    // Not owned: the button labels and listeners subscribed to them keep
    // them alive.
    std::vector<view_status_bar_element*> elements_;
    std::vector<SP<button_control>> element_buttons;
    std::vector<std::unique_ptr<observer>> element_listeners;
    resource_loader* resources = nullptr;
    menu_loader const* menus = nullptr;
    std::string message;
    int32_t message_generation = 0;
};
