#pragma once
// The toolkit's list view: equally tall rows whose controls a row model
// makes on demand. Only the rows that meet the visible rectangle, plus one,
// have controls: a window of row slots moves over the model as the table
// scrolls. Model changes arrive in batches and are applied at the end of
// the outermost one, with rows sliding in and out, gliding to new places
// or unfolding from under a tree parent. Rows can be dragged to a new place
// when the model allows it. Main thread only.

#include <vector>

#include "core/value.h"
#include "ui/control/themed_control.h"
#include "ui/rows/table_data_source.h"
#include "ui/scroll/scroll_interfaces.h"

class position_animation;
class table_control_handler;

extern theme_class table_control_class;

class table_control : public themed_control, public table_data_source::subscriber, public scroll_target {
public:
    // Without defer_subscription the table is the source's subscriber at
    // once; otherwise the owner calls `subscribe` when it is ready.
    table_control(SP<table_data_source> source, substring table_classes, substring row_classes,
                  bool defer_subscription);
    ~table_control() override;
    void subscribe();

    // --- control
    ::theme_class* theme_class() const override { return &table_control_class; }
    bool on_input(input_event const& event) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    // Takes a pending reveal.
    void layout() override;
    bool accepts_focus() override;
    void create_commands(std::vector<command*>* out) override;
    void on_theme_changed() override;
    void on_scale_changed(double scale) override;
    // The content is dark exactly when each channel of a visible tint is
    // below the middle.
    void set_tint_index(int index) override;
    void set_tint_color(packed_color c) override;

    // --- scroll_target
    void set_scroll_container(scroller* s) override { scroller_ = s; }
    void on_visible_rect_changed(rect current, rect final) override;
    void set_position(vec2 p) override;
    vec2 position() override;
    // One row vertically; the area's default horizontally.
    vec2 step_size() override { return {-1, row_height_}; }
    bool scrolls_horizontally() override { return !fill_viewport_width; }
    bool background_is_light() override { return !dark_content_; }
    bool scroll_bar_color(uint32_t* out) override;

    // --- table_data_source::subscriber
    void begin_changes() override;
    void end_changes() override;
    void rows_inserted(int row, int count, bool animate, value const& info) override;
    void rows_removed(int row, int count, bool animate, value const& info) override;
    void rows_changed(int row, int count) override;
    void reload() override;
    void reveal_row(int row, int minimal, int animate) override;
    void row_selected(int row) override;
    void row_unselected(int row) override;

    // --- what tables of other kinds change
    virtual int source_row(int row) { return row; }
    virtual bool can_move_lines(bool) { return true; }
    virtual bool can_move_pages(bool) { return true; }
    virtual bool can_move_sideways(bool) { return false; }
    // The wrapper of a row's content: a `table_row` with the row classes.
    virtual SP<control> create_row(int row, control* content);
    // How many rows a tree row's children slide through as they unfold.
    virtual int expansion_slide_rows(int anchor_row);

    // --- the owner's operations
    // Modes of `scroller::scroll_to_rect`; waits for the row height.
    void scroll_to_row(int row, int mode, bool animate);
    // For the current batch: mode 0 list, 1 tree (children of anchor_row
    // unfold over span rows).
    void set_change_animation(int mode, int anchor_row, int span);
    int change_animation_mode() const { return change_mode; }
    int change_anchor_row() const { return change_anchor; }
    int change_span() const { return change_span_; }
    bool change_batch_open() const { return nesting != 0; }
    void set_min_visible_rows(double rows);
    void set_handler(table_control_handler* h) { handler_ = h; }  // not owned
    table_control_handler* handler() const { return handler_; }
    table_data_source* source() const { return source_.get(); }
    scroller* scroll_container() const { return scroller_; }

    // --- row drags (the row drag handler's side)
    // Point in table coordinates; false when the model gives no drag data.
    bool begin_row_drag(int row, vec2 point);
    void drag_row_to(vec2 point);
    void drop_dragged_row();
    // Puts the dragged row back and tells the model; nothing without a drag.
    void cancel_row_drag();
    bool row_drag_in_progress() const { return drag_source_row_ != -1; }
    int drag_source_row() const { return drag_source_row_; }
    int drag_target_row() const { return drag_target_row_; }
    control* dragged_row() const { return dragged_row_; }

    // --- reading the rows
    // The row at a height in table coordinates, -1 past the last.
    int row_at(double y);
    double row_height() const { return row_height_; }
    int first_visible_row() const { return first_visible_row_; }
    int first_slot_row() const { return first_slot_row_; }
    int slot_count() const { return static_cast<int>(slots.size()); }
    // The wrapper in slot i, or null.
    control* slot_row(int i) const { return slots[static_cast<std::size_t>(i)].row; }
    // The wrapper showing a row, or null.
    control* row_control(int row) const;
    rect visible_rect() const { return visible; }
    double widest_width() const { return widest_width_; }
    int widest_row() const { return widest_row_; }
    // Empty when the slots, frames and drag state agree; else what is wrong.
    std::string check_invariants();

    // --- theme properties
    rect row_padding() const { return row_padding_; }
    void set_row_padding(rect logical);
    int indent_offset() const { return static_cast<int>(indent_offset_); }
    void set_indent_offset(int logical);
    double indent_offset_pixels() const { return indent_offset_; }
    bool dark_content() const { return dark_content_; }
    void set_dark_content(bool on) { dark_content_ = on; }

    // Owners clear it while they refill the model in bulk: no row animates.
    bool animations_allowed = true;
    bool fill_viewport_width = false;
    bool focusable = true;

protected:
    void measure_row_height();

private:
    struct row_slot {
        bool animate_in = false;
        control* row = nullptr;  // held as the table's child
    };

    int wanted_slot_count() const;
    // From the visible rectangle's top; kept while the row height is 0.
    void find_first_visible_row();
    bool update_row_range();
    void populate_rows();
    void install_row_control(int row, SP<control> const& content);
    double row_width();
    // Where a row stands while a drag previews its drop.
    double preview_y(int row) const;
    void set_row_widths();
    void measure_widest_row();
    void layout_rows(bool animated);
    bool animating() const;
    double duration() const { return change_mode == 1 ? 0.15 : 0.1; }
    void start_leaving(control* c);
    void update_content_size(bool may_animate);
    // Outside a batch, the work a newly measured row height leaves.
    void settle();
    void animate_drag_preview();
    void return_dragged_row();
    void tell_selection_changed();
    void update_dark_content();

    SP<table_data_source> source_;
    table_control_handler* handler_ = nullptr;
    scroller* scroller_ = nullptr;
    double row_height_ = 0;
    rect visible{0, 0, 0, 0};
    int first_visible_row_ = 0;
    bool anchor_absolute = false;
    int anchor_row = -1;
    double anchor_x = 0;
    double anchor_offset = 0;
    int first_slot_row_ = 0;
    std::vector<row_slot> slots;
    std::vector<control*> leaving;
    bool recreate_all = false;
    bool notify_selection = false;
    double min_visible_rows = 0;
    double widest_width_ = 0;
    int widest_row_ = -1;
    vec2 content_size{0, 0};
    rect row_padding_{1, 1, 1, 1};
    double indent_offset_ = 0;
    bool dark_content_ = false;
    theme_class_list row_classes;
    int pending_reveal_row = -1;
    int pending_reveal_mode = 2;
    int nesting = 0;
    int change_mode = 0;
    int change_anchor = -1;
    int change_span_ = 0;
    bool batch_animated = false;
    bool rows_touched = false;
    bool relayout = false;
    bool content_size_dirty = false;
    bool range_dirty = false;
    bool repopulate = false;
    bool widest_dirty = false;
    bool widths_dirty = false;
    double pending_shift = 0;
    double batch_start = 0;
    int old_slot_count = -1;
    int drag_source_row_ = -1;
    int drag_target_row_ = -1;
    control* dragged_row_ = nullptr;  // held as the table's child
    vec2 grab_offset{0, 0};
    value drag_data;
};
