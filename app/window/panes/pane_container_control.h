#pragma once
// The pane of one layout group: the group's tab strip along the top (drawn
// under the sheets, z-order -1), below it the containers of the group's
// shown sheets side by side, and in front of both (z-order -2) at most one
// of the pane's overlays, each kept once under its name. Its sheets and their
// tabs light up while the pointer rests on them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "app/window/panes/overlay_control.h"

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

class pane_container_control : public control, public overlay_control::handler {
public:
    static constexpr size_t max_shown = 8;

    pane_container_control(SP<sheet_list> list, int32_t group, pane_context* context, SP<settings> preferences,
                           resource_loader* resources, window_factory* factory);
    ~pane_container_control() override;

    ::theme_class* theme_class() const override { return &pane_container_control_class; }
    void layout() override;
    bool clips_content() override { return true; }
    void child_size_changed(control*) override { set_needs_layout(); }
    bool query_context(context_query const& query) override;
    void create_commands(std::vector<command*>* out) override;
    // Pointer motion hovers the shown sheet it rests on (follow_pointer).
    bool on_input(input_event const& event) override;

    int32_t group() const { return group_; }
    sheet_tab_header_control* tab_strip() const { return strip_.get(); }

    // Shows these containers, left to right, in place of the shown ones;
    // past the eighth they are left out.
    void show_sheets(std::vector<control*> const& containers);
    std::vector<SP<control>> const& shown() const { return shown_; }
    // A shown overlay hears of it.
    void set_active_sheet(sheet* s) {
        active_ = s;
        if (overlay_) overlay_->on_sheet_activated(s);
    }
    sheet* active_sheet() const { return active_; }

    // `animate`: the window's tab-animation flag.
    void set_tab_mode(int mode, bool animate);
    int tab_mode() const { return tab_mode_; }
    void set_at_top_edge(bool at_top) { at_top_edge_ = at_top; }
    bool at_top_edge() const { return at_top_edge_; }

    // --- overlays
    // Hosts the overlay under its name, replacing one of that name.
    void register_overlay(SP<overlay_control> overlay);
    overlay_control* find_overlay(substring name) const;
    // Nothing for a name no overlay has.
    void show_overlay(substring name, value const& args);
    // A focused overlay shown again asks whether it stays; one shown without
    // the focus takes it back; another replaces the one shown.
    void show_overlay_control(overlay_control* overlay, value const& args);
    overlay_control* shown_overlay() const { return overlay_; }
    bool overlay_shown() const { return overlay_ != nullptr; }
    bool overlay_has_focus() const;
    // Focus goes back to the active sheet when the overlay had it.
    void hide_overlay() override;
    // A key release that leaves no modifier held commits the group's
    // recently-used order; never takes the key.
    bool on_key(input_event const& event) override;
    // Whether the command palette lists an entry of that name.
    bool palette_has_command(substring name) const;

private:
    // Hovers the shown sheet under the pointer once it rests there for a
    // moment, or at once when it is heading into it; the tab follows.
    void follow_pointer(double x, double y, double vx, double vy);

    SP<sheet_list> list_;
    int32_t group_;
    pane_context* context_;
    SP<settings> preferences_;
    SP<sheet_tab_header_control> strip_;
    std::vector<SP<control>> shown_;
    sheet* active_ = nullptr;
    int tab_mode_ = tab_strip_shown;
    bool at_top_edge_ = true;
    std::map<std::string, SP<overlay_control>, std::less<>> overlays_;
    overlay_control* overlay_ = nullptr;
};
