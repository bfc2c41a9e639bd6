#pragma once
// One layout group: the tabs of one pane in order, which are selected
// (shown side by side), focused and current, an optional transient
// (preview) sheet, the recently-used stack and the label suffixes.
// Changes run in nested batches; the outermost end announces what was
// recorded once each, in a fixed order: labels, selection, current sheet,
// focus, reveal.

#include <cstdint>
#include <vector>

#include "app/window/sheets/group_data_source.h"
#include "app/window/sheets/sheet_list.h"
#include "app/window/sheets/sheet_selection.h"

// Selection flags.
inline constexpr uint32_t select_focus = 1;
inline constexpr uint32_t select_reveal = 2;
inline constexpr uint32_t select_extend = 4;
inline constexpr uint32_t select_keep_stack = 8;

// Tab removal flags.
inline constexpr uint32_t remove_notify = 1;
inline constexpr uint32_t remove_reselect_from_stack = 2;
inline constexpr uint32_t remove_no_animation = 4;
inline constexpr uint32_t remove_no_reselect = 8;

struct stack_entry {
    uint32_t index = 0;
    // Selected together with the entry before it.
    uint8_t continues = 0;
};

class sheet_list::group : public sheet::handler {
public:
    group() = default;
    ~group() override;
    group(group const&) = delete;
    group& operator=(group const&) = delete;

    // --- batches
    void begin_change();
    void end_change();
    int32_t change_depth() const { return depth_; }

    // --- queries
    std::vector<SP<sheet>> const& tabs() const { return tabs_; }
    int64_t tab_count() const { return static_cast<int64_t>(tabs_.size()); }
    sheet* tab(int64_t index) const;
    sheet* transient_sheet() const { return transient_.get(); }
    int64_t transient_index() const { return transient_index_; }
    sheet* active_sheet(bool exclude_transient) const;
    sheet* current_sheet() const;
    int64_t current_index() const { return current_index_; }
    int64_t focus_index_raw() const { return focus_index_; }
    bool is_selected(int64_t index) const;
    std::vector<SP<sheet>> selected_sheets(bool prefer_transient) const;
    bool index_of(sheet* s, int64_t* index) const;
    bool focus_index(bool even_with_transient, int64_t* index) const;
    uint32_t first_selected_index() const;
    size_t selection_size() const { return selection_.size(); }
    sheet_list::sheet_selection const& selection() const { return selection_; }
    uint32_t listed_count() const { return listed_count_; }
    std::vector<stack_entry> const& stack() const { return stack_; }
    uint32_t stack_top_index() const;
    uint32_t nearest_selected(int64_t index, bool at_or_after) const;
    int64_t insertion_index(int64_t requested) const;
    int64_t open_files_row(int64_t index) const;
    group_data_source* data_source() const { return source_.get(); }
    sheet* find_duplicate(sheet* s) const;

    // --- changes
    // -1 when the sheet is already held by a group.
    int64_t insert_sheet(SP<sheet> const& s, bool select, int64_t requested, bool animate);
    bool remove_tab(int64_t index, uint32_t flags);
    void set_transient_sheet(SP<sheet> const& s, bool focus_pane);
    SP<sheet> take_transient_sheet(bool reselect, bool focus_pane);
    void clear_transient_sheet(bool reselect, bool focus_pane);
    void promote_transient_sheet();
    void make_regular(int64_t index);
    void set_preview_sheets(std::vector<SP<sheet>> list);
    void select(int64_t index, bool toggle, uint32_t flags);
    void select_indices(std::vector<int64_t> const& list, int64_t current);
    void select_range(int64_t end, bool clear, uint32_t flags);
    void select_adjacent(int64_t delta, uint32_t flags);
    void select_listed_by_steps(int64_t count, uint32_t flags);
    bool cycle_stack(int64_t steps, uint32_t flags);
    void update_stack();
    // Puts back a stack read from a window's state; refused (false) unless
    // it names every tab once and starts a run.
    bool restore_stack(std::vector<stack_entry> stack);
    void set_focus(int64_t index, bool focus_pane);
    void focus();
    void reveal(int64_t index);
    void set_current(int64_t index, sheet* s, bool announce);
    bool set_highlight(int64_t which, bool on);
    void announce_selection();
    void update_label_suffixes();
    void attach_data_source(SP<group_data_source> source);

    // --- sheet::handler
    void on_sheet_focused(sheet* s) override;
    void on_sheet_modified(sheet* s) override;
    void on_sheet_status_changed(sheet* s) override;
    void on_sheet_renamed(sheet* s) override;
    void schedule_session_save(sheet* s) override;
    void schedule_session_save_soon(sheet* s) override;
    void on_sheet_saved(sheet* s) override;
    void close_sheet(sheet* s) override;

private:
    friend class group_data_source;

    sheet_list* list() const;
    int32_t index() const;
    bool is_active() const;
    template <class F>
    void notify(F&& f) {
        if (sheet_list* l = list()) l->notify(f);
    }
    void drop_transient() { clear_transient_sheet(true, true); }
    // Where an extending move starts: the lowest or the highest selected.
    int64_t selection_edge(bool lowest) const;
    void adjust_for_insert(uint32_t d);
    void adjust_for_removal(uint32_t d);
    void insert_tab_at(uint32_t d, SP<sheet> const& s);
    SP<sheet> erase_tab_at(uint32_t d);
    void highlight(sheet* s, bool on);

    SP<group_data_source> source_;
    sheet_list::sheet_selection selection_;
    int64_t transient_index_ = -1;
    SP<sheet> transient_;
    int64_t focus_index_ = -1;
    std::vector<SP<sheet>> tabs_;
    int64_t current_index_ = -1;
    uint32_t listed_count_ = 0;
    std::vector<stack_entry> stack_;
    int32_t depth_ = 0;
    bool notifying_ = false;
    bool pending_labels_ = false;
    bool pending_selection_ = false;
    bool pending_focus_ = false;
    bool pending_current_ = false;
    bool focus_pane_ = true;
    int64_t pending_reveal_ = -1;
    int64_t saved_current_ = -1;
    // The tab whose suffix is being set, so that its status report needs
    // no search.
    int64_t labelling_ = -1;
};
