#pragma once
// The pane of one layout group: the group's tab strip along the top (drawn
// under the sheets, z-order -1) and, below it, the containers of the
// group's shown sheets side by side. Overlays (the command palette, quick
// panels) come with their host; until then the pane has none.

#include <cstdint>
#include <vector>

#include "app/window/sheets/sheet_list.h"
#include "core/settings.h"
#include "ui/control/control.h"

class pane_context;
class resource_loader;
class sheet_tab_header_control;
class window_factory;

extern theme_class pane_container_control_class;

// Tab strip modes.
inline constexpr int tab_strip_shown = 0;
inline constexpr int tab_strip_hidden = 1;
inline constexpr int tab_strip_auto_hidden = 2;

class pane_container_control : public control {
public:
    static constexpr size_t max_shown = 8;

    pane_container_control(SP<sheet_list> list, int32_t group, pane_context* context, SP<settings> preferences,
                           resource_loader* resources, window_factory* factory);
    ~pane_container_control() override;

    ::theme_class* theme_class() const override { return &pane_container_control_class; }
    void layout() override;
    bool clips_content() override { return true; }
    void child_size_changed(control*) override { set_needs_layout(); }

    int32_t group() const { return group_; }
    sheet_tab_header_control* tab_strip() const { return strip_.get(); }

    // Shows these containers, left to right, in place of the shown ones;
    // past the eighth they are left out.
    void show_sheets(std::vector<control*> const& containers);
    std::vector<SP<control>> const& shown() const { return shown_; }
    void set_active_sheet(sheet* s) { active_ = s; }
    sheet* active_sheet() const { return active_; }

    // `animate`: the window's tab-animation flag.
    void set_tab_mode(int mode, bool animate);
    int tab_mode() const { return tab_mode_; }
    void set_at_top_edge(bool at_top) { at_top_edge_ = at_top; }
    bool at_top_edge() const { return at_top_edge_; }

    // --- overlays
    control* find_overlay(substring name) const;
    // Whether it was shown.
    bool show_overlay(control* overlay, value const& args);
    bool overlay_shown() const { return false; }
    void hide_overlay() {}
    // Whether the command palette lists an entry of that name.
    bool palette_has_command(substring name) const;

private:
    SP<sheet_list> list_;
    int32_t group_;
    pane_context* context_;
    SP<settings> preferences_;
    SP<sheet_tab_header_control> strip_;
    std::vector<SP<control>> shown_;
    sheet* active_ = nullptr;
    int tab_mode_ = tab_strip_shown;
    bool at_top_edge_ = true;
};
