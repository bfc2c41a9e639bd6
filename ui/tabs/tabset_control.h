#pragma once
// The strip of tabs above a pane: one tab control for each row of a
// tabset model, placed by `tab_layout` and moved by short animations when
// rows come, go or change width. Inside a scroll area it is the area's
// scroll target, and tabs scrolled out of sight stack at the two edges.
// The wheel can switch tabs; clicks, closes, hovers and context menus go to
// the owner's handler. Every change of the entries runs in a change batch,
// applied when the outermost batch ends.

#include <climits>
#include <memory>
#include <vector>

#include "ui/control/themed_control.h"
#include "ui/drag/internal_drag_drop.h"
#include "ui/scroll/scroll_interfaces.h"
#include "ui/tabs/tab_layout.h"
#include "ui/tabs/tabset_control_handler.h"
#include "ui/tabs/tabset_data_source.h"

class drag_data_source;
class window_factory;

extern theme_class tabset_control_class;

inline constexpr int32_t front_z_order = INT32_MIN;
inline constexpr int32_t tabset_shadow_z_order = INT32_MIN + 1;

class tabset_control : public themed_control,
                       public table_data_source::subscriber,
                       public internal_drag_drop_source,
                       public scroll_target {
public:
    tabset_control(window_factory* factory, SP<tabset_data_source> source, bool defer_initial_rows);
    ~tabset_control() override;

    // --- control
    ::theme_class* theme_class() const override { return &tabset_control_class; }
    bool on_input(input_event const& event) override;
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void child_size_changed(control* child) override;
    void layout() override;
    bool clips_content() override { return true; }
    void set_tint_color(packed_color c) override;

    // --- the model's notifications
    void begin_changes() override;
    void end_changes() override;
    void rows_inserted(int first, int count, bool animate, value const& info) override;
    void rows_removed(int first, int count, bool animate, value const& info) override;
    void rows_changed(int first, int count) override;
    void reload() override;
    void reveal_row(int row, int, int) override;
    void row_selected(int row) override;
    void row_unselected(int row) override;

    virtual void set_tab_overlap(double logical);

    // --- drags of tabs (window coordinates)
    void drag_accepted() override;
    void drag_cancelled() override;
    void dropped_outside(internal_drag_drop_data* payload, double x, double y) override;
    // A tab's press moved far enough to become a drag.
    virtual void begin_tab_drag(int row, vec2 pointer, vec2 grab_offset);
    // Carries the tab's payload; without a desktop or window the drag is
    // cancelled at once.
    virtual void start_drag(control* tab, std::unique_ptr<internal_drag_drop_data> payload, double x, double y);
    std::unique_ptr<internal_drag_drop_target> create_drop_target(internal_drag_drop_data* payload, vec2 pointer,
                                                                  vec2 grab_offset) override;
    void update_drag_placeholder();
    int drop_index(double left, double width, int n);
    // -1 or 1 while the drag's pointer is near the left or right visible
    // edge of a strip that can scroll, else 0.
    int auto_scroll_direction();
    void auto_scroll(double seconds);
    void end_drag();
    void drag_left(internal_drag_drop_source* source);
    void drop(internal_drag_drop_data* payload);
    // Pointer of a drag over the strip, window coordinates.
    void set_drag_pointer(vec2 p) { drag_pointer = p; }
    // The model shown during a drag over or out of this strip; null otherwise.
    drag_data_source* drag_source() const { return drag_source_.get(); }
    int dragged_index() const { return drag_index; }
    // --- the platform's drag and drop, which carries tabs on Wayland
    // An own tab type ("<pid>_tabset/...") offered with the move action.
    substring drop_data_type(std::vector<substring> const& types, int actions, double x, double y) override;
    int on_drag_enter(std::vector<substring> const& types, int actions, double x, double y) override;
    int on_drag_over(std::vector<substring> const& types, int actions, double x, double y) override;
    void on_drag_leave() override;
    int on_drop(px_drag_drop_data const* data, double x, double y) override;

    // --- scroll target
    void set_scroll_container(scroller* s) override;
    void on_visible_rect_changed(rect current, rect final) override;
    void set_position(vec2 p) override { scroll_position_ = p; }
    vec2 position() override { return scroll_position_; }
    vec2 step_size() override;
    bool background_is_light() override { return false; }
    bool scroll_bar_color(uint32_t*) override { return false; }

    // --- tabs
    // Makes the tab around a row's content control.
    virtual SP<control> create_tab(control* content);
    // After a tab was added.
    virtual void tab_created(int) {}

    // The row of one of the strip's tabs, -1 for any other control.
    int row_of(control* tab) const;
    void close_tab_of(control* tab);
    void show_context_menu_of(control* tab, double x, double y);
    void tab_hover_changed(control* tab);
    // How much of the tab its neighbours hide beyond the normal overlap,
    // on the left and on the right.
    vec2 covered_extents(control* tab) const;
    // With a scroller, an animated and clamped horizontal scroll.
    void scroll_tabs_by(double dx);

    void set_handler(tabset_control_handler* h) { handler_ = h; }
    tabset_control_handler* handler() const { return handler_; }
    tabset_data_source* source() const { return shown_source.get(); }
    control* tab(int row) const;
    int tab_count() const { return static_cast<int>(entries.size()); }
    control* shadow() const { return shadow_.get(); }
    tab_layout& layout_state() { return layout_; }
    int32_t tab_z_order(int row);
    // The tab's place in the strip; empty without a slot.
    rect tab_rect(int row, bool* shown);
    void set_animations_allowed(bool allowed) { animations_allowed = allowed; }
    // The tab drag and drop marks the row it drags; -1 for none.
    void set_drag_index(int row) { drag_index = row; }

    // --- theme properties, stored in device pixels
    double tab_width() const { return tab_width_; }
    void set_tab_width(double logical);
    double tab_min_width() const { return tab_min_width_; }
    void set_tab_min_width(double logical);
    double tab_height() const { return tab_height_; }
    void set_tab_height(double logical);
    double tab_overlap() const { return layout_.overlap(); }
    bool mouse_wheel_switch() const { return mouse_wheel_switch_; }
    void set_mouse_wheel_switch(bool on) { mouse_wheel_switch_ = on; }

private:
    struct tab_entry {
        bool animate_in = false;
        int32_t row = 0;
        SP<control> tab;
    };

    bool animating() const;
    void rebuild_tabs();
    void make_tab(int row, control* content);
    void renumber_tabs();
    void set_neighbour_attributes(int row);
    void selection_changed(int row, bool selected);
    void update_layout_inputs();
    void apply_layout(bool animate);
    void mark_entries_changed(bool animate);
    void run_reveal(int row);
    void tell_parent();
    int entry_of(control* tab) const;
    void install_drag_source(int hidden_row);
    // Z-orders and selected attributes from the shown source again.
    void renew_tab_states();

    // Makes the drag image's window of a tab drag.
    window_factory* factory;
    SP<tabset_data_source> shown_source;
    SP<tabset_data_source> own_source;
    tabset_control_handler* handler_ = nullptr;
    scroller* scroller_ = nullptr;
    SP<themed_control> shadow_;
    vec2 scroll_position_{0, 0};
    rect visible_rect;
    std::vector<tab_entry> entries;
    double tab_width_;
    double tab_min_width_;
    double tab_height_;
    bool mouse_wheel_switch_ = false;
    double wheel_remainder = 0;
    tab_layout layout_;
    double change_time = 0;
    int32_t change_depth = 0;
    bool rebuild_pending = false;
    bool layout_pending = false;
    bool animate_changes = false;
    bool animations_allowed = true;
    int32_t pending_reveal = -1;
    bool widths_dirty = true;
    int32_t drag_index = -1;
    SP<drag_data_source> drag_source_;
    vec2 drag_pointer{0, 0};
    vec2 grab_offset{0, 0};
    // The model handles a drop or a row that left by drag: its row reports
    // are already matched by the entries.
    bool dropping = false;
    bool suppress_reveal = false;
};
