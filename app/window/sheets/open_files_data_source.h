#pragma once
// The open-files model of one window: for each layout group the rows of its
// listed tabs in tab order, kept in step by the group's notifications. The
// side bar's Open Files section shows it.

#include <cstdint>
#include <vector>

#include "app/window/sheets/sheet.h"
#include "core/ref_counted.h"

class control;
class resource_loader;
class sheet_list;

class open_files_data_source : public ref_counted {
public:
    open_files_data_source(sheet_list* list, control* window_control, resource_loader* resources);

    void begin_changes() { ++depth_; }
    void end_changes() {
        if (depth_ > 0) --depth_;
    }
    int32_t change_depth() const { return depth_; }
    void group_added(int32_t group);
    void group_removed(int32_t group);
    // Rebuilds the group's rows from its tabs.
    void group_changed(int32_t group);
    // Ignored for an unlisted tab.
    void row_inserted(int32_t group, int64_t tab, bool animate);
    void row_changed(int32_t group, int64_t tab);
    void row_removed(int32_t group, int64_t row, bool animate);
    void refresh_row(int32_t group, int64_t tab);
    void forget_list() { list_ = nullptr; }

    // What the side bar's rows are made in and with.
    control* window_control() const { return window_control_; }
    resource_loader* resources() const { return resources_; }

    int32_t group_count() const { return static_cast<int32_t>(groups_.size()); }
    std::vector<SP<sheet>> const& rows(int32_t group) const;
    // Rows refreshed since the count was last reset, for the side bar's redraw.
    uint64_t refreshes() const { return refreshes_; }

private:
    sheet_list* list_;
    control* window_control_;
    resource_loader* resources_;
    std::vector<std::vector<SP<sheet>>> groups_;
    int32_t depth_ = 0;
    uint64_t refreshes_ = 0;
};
