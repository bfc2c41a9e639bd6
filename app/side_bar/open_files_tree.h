#pragma once
// The side bar's open files: one node per layout group, headed "Open
// Files" while there is one group and "Group N" beside others, its rows the
// group's listed sheets in tab order with their git badges. Clicks select
// tabs as the tab strip does; a middle click closes the sheet, asking
// first when it has unsaved text. The rows are read from the sheet model
// every time, so they follow it by being drawn again on each change.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/window/sheets/sheet_list.h"
#include "ui/rows/tree_data_source.h"

class git_repo_registry;
class resource_loader;

class open_files_tree final : public tree_data_source, private sheet_list::handler {
public:
    // What a middle click asks: close the sheet (the window prompts).
    using close_callback = std::function<void(sheet*)>;

    open_files_tree(sheet_list* sheets, git_repo_registry* tracker, close_callback close);
    ~open_files_tree() override;

    // The header's text of a group: "Open Files" alone, else "Group N".
    static std::string heading(int group, int group_count);
    // The label of a sheet's row: its name, and " — " with the suffix that
    // tells same-named sheets apart.
    static std::string row_text(sheet* s);

    // A right click's menu ("Tab Sidebar Context.corvane-menu") and where
    // it shows (window coordinates).
    void set_menu(resource_loader* from, std::function<void(value const&, double, double)> show) {
        menus = from;
        show_menu = std::move(show);
    }

    // Where a drop among a group's listed rows lands among all its tabs:
    // the tab of that listed sheet, the end just past the last, the last
    // tab beyond.
    static int64_t tab_of_listed(sheet_list::group const& group, int64_t listed);

    // Group nodes made or dropped to match the sheet list, and every row
    // drawn again.
    void refresh();
    int group_nodes() const { return static_cast<int>(groups.size()); }

private:
    class group_node;

    void on_selection_changed(int32_t) override { refresh(); }
    void on_active_group_changed(int32_t, int32_t) override { refresh(); }
    void on_stack_changed() override { refresh(); }
    void on_sheet_status_changed(sheet*) override { refresh(); }
    void on_sheet_added(sheet*) override { refresh(); }
    void on_sheet_removed(sheet*) override { refresh(); }
    void on_sheet_closed(sheet*, bool) override { refresh(); }

    sheet_list* sheets;
    git_repo_registry* tracker;
    close_callback close;
    resource_loader* menus = nullptr;
    std::function<void(value const&, double, double)> show_menu;
    std::vector<std::unique_ptr<group_node>> groups;
    // The sheet a row drag carries, held while the drag lasts.
    SP<sheet> dragged;
};

// The type a dragged open file's row offers; the tree holds the sheet.
inline constexpr char open_file_drag_type[] = "corvane_text/open_file";
