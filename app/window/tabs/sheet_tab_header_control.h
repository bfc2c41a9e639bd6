#pragma once
// The tab strip above a pane: the group's tab row (in a scroll area with
// two scroll buttons and the "All Files" list while tab scrolling is on), a
// button for a new file, two edge shadows, and the connector that shows in
// a multi-sheet selection which column of the pane is the current tab's.
// The strip takes on the selected sheet's background colour.

#include <cstdint>
#include <memory>
#include <vector>

#include "app/window/sheets/sheet_list.h"
#include "core/settings.h"
#include "platform/menu_delegate.h"
#include "ui/control/themed_container_control.h"
#include "ui/scroll/scroll_interfaces.h"

class button_control;
class pane_tabset_control;
class pane_tabset_handler;
class scroll_area_control;
class tab_connector;
class tabset_scroll_button_control;
class themed_control;
class window_factory;

extern theme_class sheet_tab_header_control_class;

class sheet_tab_header_control : public themed_container_control,
                                 public scroll_data_source::subscriber,
                                 public sheet_list::handler {
public:
    // One visible sheet of the group and where its pane column lies.
    struct column {
        int32_t tab = -1;  // -1: the transient sheet
        packed_color color{0};
        double left = 0;
        double right = 0;
        bool operator==(column const&) const = default;
    };

    // `background`: the colour scheme's, which the row starts with.
    sheet_tab_header_control(SP<sheet_list> list, int32_t group, control* pane_layout, resource_loader* resources,
                             SP<settings> pane_settings, packed_color background, window_factory* factory);
    ~sheet_tab_header_control() override;

    // --- control
    ::theme_class* theme_class() const override { return &sheet_tab_header_control_class; }
    size_constraints_answer size_constraints(double available_width, double available_height) override;
    void layout() override;
    void child_size_changed(control*) override { set_needs_layout(); }
    void on_children_changed() override {}
    void draw(px_render_context* context, rect dirty) override;
    bool clips_content() override { return true; }
    // Pointer motion over the connector band hovers the sheet of the column
    // under it; the event is never taken.
    bool on_input(input_event const& event) override;
    bool on_hover_leave() override;
    void set_tint_color(packed_color c) override;
    void on_style_changed() override;
    // The pane lays out again at the new scale.
    void on_scale_changed(double) override {
        if (parent()) parent()->child_size_changed(this);
    }

    // --- sheet_list::handler
    void on_selection_changed(int32_t group) override;
    void on_sheet_activated(sheet*, int32_t group) override;
    void on_active_group_changed(int32_t group, int32_t previous) override;

    // --- scroll_data_source::subscriber
    void on_scroll_changed(rect) override { place_connector(); }

    // --- for the pane
    void update_columns();
    void sync_tab_hover(unsigned int tab);
    void place_connector();
    // The row made the tab anew, without its overhangs.
    void tab_made(int row);

    // The "All Files" list: one entry a tab, its command the tab index.
    std::vector<px_menu_entry> all_files_menu() const;
    void show_all_files();
    // An entry chosen with the modifiers held then.
    void choose_from_all_files(int64_t index, uint32_t modifiers);
    // Scrolls the tab row by device pixels.
    void scroll_tabs(double dx);

    pane_tabset_control* tab_row() const { return tab_row_.get(); }
    pane_tabset_handler* tab_handler() const { return handler_.get(); }
    button_control* new_tab_button() const { return new_tab_.get(); }
    tabset_scroll_button_control* scroll_left() const { return scroll_left_.get(); }
    tabset_scroll_button_control* scroll_right() const { return scroll_right_.get(); }
    button_control* drop_down() const { return drop_down_.get(); }
    scroll_area_control* scroll_area() const { return scroll_area_.get(); }
    tab_connector* connector() const { return connector_.get(); }
    std::vector<column> const& columns() const { return columns_; }
    int64_t connector_column() const { return connector_column_; }
    bool tab_scrolling() const { return tab_scrolling_; }

    // --- theme properties (lengths logical in, device pixels kept)
    double tab_width() const;
    void set_tab_width(double logical);
    double tab_min_width() const;
    void set_tab_min_width(double logical);
    double tab_height() const;
    void set_tab_height(double logical);
    double tab_overlap() const;
    void set_tab_overlap(double logical);
    bool mouse_wheel_switch() const;
    void set_mouse_wheel_switch(bool on);
    double connector_height() const { return connector_height_; }
    void set_connector_height(double logical);
    double spacing() const { return spacing_; }
    void set_spacing(double logical);

private:
    void read_tab_scrolling();
    void set_tab_scrolling(bool on);
    // The overhang attributes of a tab against its own column.
    uint64_t overhangs(column const& c) const;
    void set_tab_overhangs(int row);
    void connector_hover(vec2 pointer);
    // The tab's hover follows its sheet's content control.
    void follow_hover(int row);
    control* tab_area() const;
    sheet_list::group* group() const;

    SP<sheet_list> list_;
    SP<scroll_area_control> scroll_area_;
    SP<tabset_scroll_button_control> scroll_left_;
    SP<tabset_scroll_button_control> scroll_right_;
    SP<button_control> new_tab_;
    SP<button_control> drop_down_;
    SP<themed_control> left_shadow_;
    SP<themed_control> right_shadow_;
    SP<pane_tabset_control> tab_row_;
    std::unique_ptr<pane_tabset_handler> handler_;
    SP<settings> settings_;
    SP<tab_connector> connector_;
    double spacing_ = 0;
    double connector_height_ = 0;
    std::vector<column> columns_;
    int64_t connector_column_ = -1;
    int32_t group_;
    bool tab_scrolling_ = true;
    // The last pointer position over the strip, window coordinates.
    vec2 pointer_{-1, -1};
};
