#pragma once
// The model of one window's layout: the layout groups in cell order, the
// active group, and the listeners (the window and each pane's tab strip)
// that hear every change of every group. The list also owns the window's
// open-files model and keeps it in step.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/window/sheets/sheet.h"
#include "core/ref_counted.h"

class control;
class group_data_source;
class open_files_data_source;
class resource_loader;

class sheet_list : public ref_counted {
public:
    class group;
    class sheet_selection;

    // Every listener hears every event of every group; the index says which.
    class handler {
    public:
        virtual ~handler() = default;
        virtual void on_selection_changed(int32_t) {}
        virtual void on_sheet_activated(sheet*, int32_t) {}
        virtual void on_sheet_status_changed(sheet*) {}
        virtual void focus_group(int32_t) {}
        // previous: -1 after a resize removed the active group.
        virtual void on_active_group_changed(int32_t, int32_t) {}
        virtual void on_stack_changed() {}
        virtual void on_sheet_closing(sheet*) {}
        virtual void on_sheet_closed(sheet*, bool /*was_transient*/) {}
        virtual void schedule_session_save() {}
        virtual void schedule_session_save_soon() {}
        // Screen coordinates; true when a window was made for the sheet.
        virtual bool drag_sheet_to_new_window(sheet*, double, double) { return false; }
        virtual void on_sheet_dragged_out(sheet*) {}
        virtual void on_pre_move(sheet*) {}
        virtual void on_post_move(sheet*) {}
        virtual SP<sheet> new_file_in_group(int32_t) { return nullptr; }
        virtual void on_sheet_added(sheet*) {}
        virtual void on_sheet_removed(sheet*) {}
    };

    // The window control and resources go to the open-files model.
    sheet_list(control* window_control, resource_loader* resources);
    ~sheet_list() override;

    void add_handler(handler* h);
    void remove_handler(handler* h);
    // Calls f on every listener in the order added, over a snapshot: one
    // removed meanwhile hears no more of it, one added hears only later ones.
    template <class F>
    void notify(F&& f) {
        std::vector<handler*> const snapshot = handlers_;
        for (handler* h : snapshot) {
            if (is_handler(h)) f(h);
        }
    }
    bool is_handler(handler* h) const;

    bool open_tabs_after_current() const { return open_tabs_after_current_; }
    void set_open_tabs_after_current(bool on) { open_tabs_after_current_ = on; }

    void begin_change();
    void end_change();

    // --- queries
    int32_t group_count() const { return static_cast<int32_t>(groups_.size()); }
    // Null out of range.
    group* group_at(int32_t index) const;
    int32_t active_group() const { return active_group_; }
    std::vector<SP<sheet>> all_sheets() const;
    std::vector<SP<sheet>> transient_sheets() const;
    // tab: -1 for a transient sheet that is not one of the tabs.
    bool find(sheet* s, int32_t* group_index, int64_t* tab, bool* is_transient) const;
    sheet* active_sheet() const;
    sheet* active_sheet_in_group(int32_t index) const;
    sheet* sheet_at(int32_t group_index, int64_t tab) const;
    std::vector<SP<sheet>> selected_sheets(bool prefer_transient) const;
    std::vector<SP<sheet>> sheets_in_stack_order(int32_t index) const;
    size_t sheet_count() const;
    bool is_empty() const { return sheet_count() == 0; }
    size_t transient_count() const;
    bool is_semi_transient(sheet* s) const;
    bool is_transient(sheet* s) const;
    sheet* sheet_of_container(control* c) const;
    group_data_source* group_data_source_of(int32_t index) const;
    open_files_data_source* open_files() const { return open_files_.get(); }

    // --- changes; a negative group index means the active group
    int64_t insert_sheet(SP<sheet> const& s, int32_t group_index, bool select, int64_t tab);
    void set_transient_sheet(SP<sheet> const& s, int32_t group_index, bool focus);
    bool select_sheet(sheet* s, bool toggle);
    // flags: those of a tab removal, bits 1 and 4.
    bool close_sheet(sheet* s, uint32_t flags);
    void promote_transient_sheet(sheet* s);
    void set_preview_sheets(std::vector<SP<sheet>> const& sheets, int32_t group_index);
    bool cycle_stack(int steps);
    sheet* find_duplicate_near_focus(sheet* s) const;
    void set_active_group(int32_t index);
    void focus_group(int32_t index);
    // Refuses 0, and any count while a group's batch is open.
    bool set_group_count(int32_t n);
    void clear();

private:
    group* resolve(int32_t index) const;

    bool open_tabs_after_current_ = true;
    std::vector<std::unique_ptr<group>> groups_;
    std::vector<handler*> handlers_;
    SP<open_files_data_source> open_files_;
    int32_t active_group_ = 0;
};
