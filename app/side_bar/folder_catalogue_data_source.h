#pragma once
// One listed folder in the side bar: the catalogue's rows with an icon, the
// name and a git badge each, and the folder's repositories handed to the
// git status tracker: those inside it (".git" folders and files), the one
// around it, and those behind links, followed as they come and go. A click
// on a file opens it. Main thread.

#include <functional>
#include <string>

#include "app/side_bar/catalogue_data_source.h"
#include "core/function.h"
#include "vcs/git_repo_registry.h"

class async_file_system;
class resource_loader;

class folder_catalogue_data_source final : public catalogue_data_source {
public:
    // What a click on a file asks: open it, as a preview when `preview`.
    using open_callback = function<void(std::string const& path, bool preview)>;
    // Shows a context menu value at window coordinates.
    using menu_callback = std::function<void(value const& menu, double x, double y)>;

    folder_catalogue_data_source(SP<catalogue> folder, async_file_system* file_system, SP<git_repo_registry> tracker,
                                 std::string name, bool quiet);

    SP<control> create_control(row_request const& request) override;
    bool row_event(int row, input_event const& e) override;
    bool has_selection() override { return !selected_path.empty(); }
    bool is_selected(int row) override;
    bool is_current(int row) override { return is_selected(row); }
    // Keys: up and down move the selection, left closes a folder or goes
    // to its parent, right opens it, Enter opens a file for good.
    bool move_selection(int delta, bool extend, bool reveal) override;
    bool select_first() override;
    bool select_last() override;
    bool move_left(bool by_subwords) override;
    bool move_right(bool by_subwords) override;

    // Once, right after construction; and once when the folder goes.
    void init_repos();
    void release_repos();
    // Set by the side bar; "preview_on_click" decides whether one click
    // previews.
    void set_open_callback(open_callback callback) { open = std::move(callback); }
    void set_preview_on_click(bool on) { preview_on_click = on; }
    // Told when a click or a key changes the selection.
    void set_user_selection_callback(std::function<void()> callback) { user_selected = std::move(callback); }
    // Where a right click's menu comes from and goes.
    void set_menu(resource_loader* from, menu_callback show) {
        menus = from;
        show_menu = std::move(show);
    }
    std::string const& selected() const { return selected_path; }
    // Opens the way to a file or folder of this folder, selects its row and
    // scrolls it into view; false when the catalogue does not hold it.
    bool reveal(substring path);
    void clear_selection();
    // Selects the row of a file when it shows (every folder above it open),
    // else nothing; nothing scrolls. False when its row does not show.
    bool select_shown(substring path);

    void file_added(catalogue_file* file, int64_t position, uint64_t tag) override;
    void file_removed(catalogue_file* file, int64_t position, uint64_t tag) override;
    void dir_added(catalogue_dir* subdir, int64_t position, uint64_t tag) override;
    void dir_removed(catalogue_dir* subdir, int64_t position, uint64_t tag) override;

private:
    void watch_repo(std::string const& path, bool discover);
    void check_link_dir(catalogue_dir* d);
    void watch_link_dir(std::string const& path);
    void forget_link_dir(catalogue_dir* d);
    bool is_git_name(substring name) const;
    // The row's path, empty for a row that shows nothing.
    std::string path_of_row(int row);
    void tell_row_changed(int row);
    // The selected row of this folder's block, -1 when none shows.
    int selected_row();
    void select_at(int row);

    async_file_system* const file_system;
    weak_ref<git_repo_registry> tracker;
    std::string name;
    open_callback open;
    resource_loader* menus = nullptr;
    menu_callback show_menu;
    bool preview_on_click = true;
    std::function<void()> user_selected;
    std::string selected_path;
};
