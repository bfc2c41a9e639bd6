#pragma once
// The tab row of one layout group: the model a pane's tab strip shows, and
// the channel through which the group tells the strip and the window's
// open-files model of its changes. After the group detaches it the source
// answers as empty.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_selection.h"
#include "ui/tabs/tabset_data_source.h"

class group_data_source : public tabset_data_source, public sheet_list::sheet_selection::handler {
public:
    group_data_source(sheet_list* list, uint32_t group_index);

    sheet_list* list() const { return list_; }
    sheet_list::group* group() const { return group_; }
    uint32_t group_index() const { return group_index_; }
    table_data_source::subscriber* subscriber() const { return subscriber_; }

    // --- table_data_source
    void set_subscriber(table_data_source::subscriber* s) override { subscriber_ = s; }
    SP<control> create_row_control(int row) override;
    int row_count() override;
    bool is_selected(int row) override;
    bool is_current(int row) override;
    bool move_selection(int delta, bool extend, bool reveal) override;
    void select_row(int row, int modifiers) override;
    bool row_event(int row, input_event const& event) override;

    // --- tabset_data_source
    bool is_front_tab(int row) override;
    bool shows_multiple() override;
    std::unique_ptr<internal_drag_drop_data> create_tab_drag_data(int row) override;
    SP<control> create_drag_preview(internal_drag_drop_data* data) override;
    void tab_drag_row_moved(int row) override;
    void drop_tab(int row, internal_drag_drop_data* data) override;

    // --- the group's selection listener
    void index_selected(uint32_t index) override;
    void index_unselected(uint32_t index) override;

    // --- what the group sends through the source
    void begin_changes();
    void end_changes();
    void rows_inserted(int64_t index, bool animate);
    void rows_removed(int64_t index, int64_t open_files_row, bool animate);
    void row_changed(int64_t index);
    void row_listed(int64_t index);
    void reveal(int64_t index);
    // The group let go of the source: the row hears every row removed.
    void detach();

    // Puts the sheet last dragged out of this group back where it was, with
    // the selection it had, when no group took it meanwhile. True when it
    // went back.
    bool return_dragged_sheet(sheet* s);

private:
    friend class sheet_list::group;
    void attach(sheet_list::group* g) { group_ = g; }

    // The last tab dragged out, with its place and the selection then.
    struct dragged_out {
        SP<sheet> s;
        int64_t index = -1;
        std::vector<int64_t> selection;
        int64_t current = -1;
    };

    dragged_out dragged_;
    table_data_source::subscriber* subscriber_ = nullptr;
    uint32_t group_index_ = 0;
    sheet_list::group* group_ = nullptr;
    sheet_list* list_ = nullptr;
};
