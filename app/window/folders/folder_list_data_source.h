#pragma once
// The side bar's "Folders" section: a header row and, below it, one row per
// folder of its list in list order. The folders' contents join the rows
// once the folder catalogue shows them. The section keeps the selection of
// its rows and can follow the sheets of the window's active group.

#include <memory>
#include <string>
#include <vector>

#include "app/window/sheets/sheet_list.h"
#include "ui/rows/table_selection.h"
#include "ui/rows/tree_data_source.h"

class folder_list;

// What shows a folder's contents below its row (the side bar's folder
// trees). The node has the folder's row first and lives while `owner`
// does; the section hands it its subscriber.
class folder_contents {
public:
    struct folder_node {
        tree_node_data_source* node = nullptr;
        SP<ref_counted> owner;
    };
    virtual ~folder_contents() = default;
    virtual folder_node make_folder_node(folder_list const& list, int index) = 0;
    // The folder at that position goes.
    virtual void folder_going(tree_node_data_source* node) = 0;
    // The folder at `from` now stands at `to`.
    virtual void folder_moved(int from, int to) = 0;
};

// The type a dragged folder row offers: its member "path" is the folder's.
inline constexpr char catalogue_dir_drag_type[] = "corvane_text/catalogue::dir";

class folder_list_data_source final : public tree_data_source, private table_selection::handler {
public:
    // The list owns the section.
    explicit folder_list_data_source(folder_list* list);
    ~folder_list_data_source() override;

    // What the list tells its section.
    void folder_inserted(int index);
    void folder_removed(int index);
    void folders_cleared();
    void folder_expanded(int index);
    void folder_moved(int from, int to);

    // Folders listed from now on show their contents through it; without
    // one a folder is a single row.
    void set_folder_contents(folder_contents* contents) { this->contents = contents; }

    // The sheets whose files the section selects on sync_selection_to_sheets.
    void set_sheet_list(SP<sheet_list> sheets) { this->sheets = std::move(sheets); }

    // The section's row that shows a path (0 is the header), -1 when none does.
    int row_of_path(substring path) const;
    // The row that brings a path into view: until the folders' contents
    // have rows, the row of the folder holding it; -1 outside them.
    int row_revealing(substring path) const;
    // Rows of this section; the current row -1 keeps it when selected, else
    // takes the first selected one.
    void set_selected_rows(std::vector<int> const& rows, int current);
    std::vector<int> selected_rows() const;
    int current_row() const;
    // When armed, selects the rows of the active group's selected sheets
    // and makes the active sheet's row current; every call arms it again,
    // and a selection the user makes disarms it. False when it was not
    // armed (the user's selection stays).
    bool sync_selection_to_sheets();
    // A selection the user made in a folder's contents.
    void note_user_selection() { armed = false; }

    SP<control> create_control(row_request const& request) override;
    bool has_row() const override { return true; }
    bool is_expandable() const override { return true; }
    bool row_event(int row, input_event const& e) override;
    void select_row(int row, int mode) override;
    bool has_selection() override { return !selection.empty(); }
    bool is_selected(int row) override;
    bool is_current(int row) override;

    // Dragging a folder's own row reorders the folders: an open folder
    // closes while it is dragged and opens again where it lands; the list
    // changes once, on the drop.
    value create_drag_data(int index) override;
    bool accepts_drop(value const& data) override;
    void drag_row_moved(int index) override { drag_source = index; }
    void drop(int index, value const& data) override;
    void drag_finished(int) override { end_drag(); }
    void drag_cancelled() override { end_drag(); }

    // Empty when there is one row node per folder of the list, in order,
    // and the row counts are right; else the first that is not.
    std::string check_rows();

private:
    class folder_row;

    int row_count() override;
    void rows_selected(int begin, int end) override;
    void rows_unselected(int begin, int end) override;
    void tell_changed(int begin, int end);

    folder_list* list;
    SP<sheet_list> sheets;
    struct shown_folder {
        std::unique_ptr<folder_row> plain;
        folder_contents::folder_node made;
        tree_node_data_source* node() const;
    };
    // The folder a section row lies in, and the row within the folder's
    // block (0 its own row); -1 for the header or past the end.
    int folder_of_row(int row, int* within);
    int row_of_folder(int index) const;
    void forget(shown_folder& shown);
    void end_drag();

    folder_contents* contents = nullptr;
    std::vector<shown_folder> rows;
    table_selection selection;
    bool armed = true;
    int drag_source = -1;
    int collapsed_for_drag = -1;
};
