// The editor window's pane layout and interface modes: applying a grid
// layout, the status and menu bars, normal and distraction-free mode with
// their own interface flags, and the auto-hide logic that hides the menu
// bar, the status bar and the tab strips while the user types.

#include "app/window/edit_window.h"

#include <utility>

#include "app/side_bar/side_bar_view.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheet_kinds/text_sheet_container_control.h"
#include "app/window/status_bar/status_bar.h"
#include "core/settings_loader.h"
#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/window_geometry.h"
#include "platform/window_menu_bar.h"
#include "render/ui_scale.h"
#include "ui/control/ui_clock.h"

namespace {

// Typing this long after the last pointer motion counts as typing.
constexpr double typing_after_motion_seconds = 0.25;
// Gives the user a moment to see the tab strip after the keys are let go, before it hides.
constexpr int hide_tabs_after_release_ms = 500;

}  // namespace

// An empty layout, or a group count the sheet list refuses, leaves everything as it was. The
// layout is stored only after the list has accepted the count, and sync_panes must run before the
// loop below, which indexes one pane control per group.
void edit_window::set_layout(grid_layout const& layout, bool regroup) {
    if (layout.cells.empty()) return;
    int32_t const old = sheets_->group_count();
    int32_t const count = int32_t(layout.cells.size());
    if (!sheets_->set_group_count(count)) return;
    current_layout_ = layout;
    sync_panes();
    // When the layout grows, the focus goes to the last of the new groups; when it shrinks or
    // stays the same, this code does not move it.
    if (old < count) sheets_->focus_group(count - 1);
    for (int32_t g = 0; g < count; ++g) {
        int const top = layout.cells[size_t(g)].y0;
        // A pane is at the top edge when its cell's first row boundary is 0. An index outside the
        // rows counts as not at the top instead of being read. keep_top_text_still relies on this
        // mark.
        pane_controls_[size_t(g)]->set_at_top_edge(top >= 0 && size_t(top) < layout.rows.size() &&
                                                   layout.rows[size_t(top)] == 0);
    }
    panes_->set_needs_layout();
    if (regroup) {
        // Only groups that are new get the call: going from 1 to 3 groups covers groups 1 and 2,
        // and shrinking covers none.
        for (int32_t g = old; g < count; ++g) on_selection_changed(g);
    }
    schedule_session_save();
}

bool edit_window::status_bar_shown() const { return status_bar_->parent() == this; }

void edit_window::toggle_status_bar() {
    bool const shown = status_bar_shown();
    if (shown) {
        remove_child(status_bar_.get());
    } else {
        add_child(status_bar_.get());
    }
    current_flags_->status_bar_visible = !shown;
    set_needs_layout();
}

// Without a native window the menu counts as visible, while toggle_menu does nothing.
bool edit_window::is_menu_visible() const {
    px_window_t* native = px_window();
    return !native || !px_window_is_menu_hidden(native);
}

void edit_window::toggle_menu() {
    px_window_t* native = px_window();
    if (!native) return;
    bool const visible = !px_window_is_menu_hidden(native);
    current_flags_->menu_visible = !visible;
    // The argument means hidden, so passing the present visibility flips the state.
    px_window_set_menu_hidden(native, visible);
}

double edit_window::menu_bar_height() const {
    px_window_t* native = px_window();
    return native ? px_window_get_menu_bar_height(native) : 0;
}

void edit_window::set_open_files_visible(bool visible) {
    if (open_files_shown_ == visible) return;
    open_files_shown_ = visible;
    current_flags_->show_open_files = visible;
    side_bar_view_->show_open_files(visible);
    update_side_bar_position(true);
}

void edit_window::apply_ui_flags(ui_flags* target) {
    // The steps below record what they change; neither mode's set hears it.
    ui_flags scratch = *current_flags_;
    // The setters and toggles below write through current_flags_, so it points at a copy while
    // they run. Otherwise leaving a mode would overwrite that mode's remembered flags.
    current_flags_ = &scratch;
    // A timer left from the old mode could hide the tabs after the new mode has shown them.
    cancel_auto_hide_timer();
    set_minimap_visible(target->show_minimap);
    set_tabs_hidden(target->show_tabs ? tab_strip_shown : tab_strip_hidden);
    set_open_files_visible(target->show_open_files);
    // These two helpers only toggle, so the wanted state is compared with what is really on
    // screen, not with the recorded flags.
    if (target->status_bar_visible != status_bar_shown()) toggle_status_bar();
    if (target->menu_visible != is_menu_visible()) toggle_menu();
    // The copy ends with this function, so the pointer has to leave it before returning.
    current_flags_ = target;
    update_side_bar_position(true);
}

void edit_window::set_distraction_free(bool on, bool* was_full_screen) {
    // Hands back the value stored by the last switch, before it is replaced below, and does so
    // even when the mode does not change.
    if (was_full_screen) *was_full_screen = was_full_screen_;
    ui_flags* target = on ? &distraction_free_flags_ : &normal_flags_;
    if (current_flags_ == target) return;
    // The overlay is emptied in both directions, so going back to normal mode drops the
    // distraction-free layer.
    overlay_settings_->clear_parents();
    if (on && services_.settings_files)
        overlay_settings_->add_parent(services_.settings_files->load("Distraction Free.corvane-settings"));
    // Every text sheet reads its settings again.
    overlay_settings_->notify_changed();
    apply_ui_flags(target);
    px_window_t* native = px_window();
    was_full_screen_ = on && native && px_window_is_fullscreen(native);
}

void edit_window::set_auto_hidden_visible(bool visible) {
    // Both changes are worked out before anything is toggled, because toggling writes the flags
    // they are compared with.
    bool const menu_change = auto_hide_menu_ && current_flags_->menu_visible != visible;
    bool const status_change = auto_hide_status_bar_ && current_flags_->status_bar_visible != visible;
    if (status_change) toggle_status_bar();
    if (auto_hide_tabs_) set_tabs_hidden(visible ? tab_strip_shown : tab_strip_hidden);
    // The scroll is held back, not applied, because the window has not yet changed its height.
    // Revealing a 24 pixel menu bar holds +24 and hiding it holds -24.
    if (menu_change) hold_top_text_scroll(visible ? menu_bar_height() : -menu_bar_height());
    if ((menu_change || status_change) && !loading_session_) {
        rect const area = bounds();
        auto_hide_change change;
        change.menu = menu_change;
        change.status = status_change;
        change.menu_height = menu_bar_height();
        change.status_height =
            pixel_round(ui_scale(), status_bar_->size_constraints(area.x1, area.y1).preferred.y);
        change.window_height = area.y1;
        if (visible) {
            auto_rows_.reveal(&current_layout_, change);
        } else {
            auto_rows_.hide(&current_layout_, change);
        }
        panes_->set_needs_layout();
        set_needs_layout();
    }
    // The menu is toggled last, so the held scroll and the adjusted rows are in place before the
    // native window can change size.
    if (menu_change) toggle_menu();
}

// The menu bar pushes the panes at the top edge down by its height.
void edit_window::keep_top_text_still(double delta) {
    for (size_t g = 0; g < pane_controls_.size(); ++g) {
        pane_container_control* const pane = pane_controls_[g].get();
        if (!pane->at_top_edge() || pane->tab_mode() == tab_strip_auto_hidden) continue;
        for (SP<sheet> const& s : selected_sheets_in_group(int(g))) {
            auto* text = dynamic_cast<text_sheet*>(s.get());
            if (text && text->container()) text->container()->scroll_by({0, delta}, false, false);
        }
    }
}

void edit_window::hold_top_text_scroll(double delta) {
    // The height is noted at the first hold only; later holds add to the same sum. A hide and a
    // reveal before any resize give -24 + 24 = 0, and nothing is scrolled.
    if (held_top_scroll_ == 0) height_at_held_scroll_ = bounds().y1;
    held_top_scroll_ += delta;
}

void edit_window::apply_held_top_text_scroll(double height) {
    // An unchanged height means the menu bar's resize has not arrived. With -24 held at height
    // 800, a call with 800 waits and a call with 824 scrolls by -24.
    if (held_top_scroll_ == 0 || height == height_at_held_scroll_) return;
    // The sum is zeroed before the scrolling starts, so a call made during it finds nothing held
    // and the text moves once.
    keep_top_text_still(std::exchange(held_top_scroll_, 0.0));
}

void edit_window::cancel_auto_hide_timer() {
    px_cancel_timeout(auto_hide_timer_);
    auto_hide_timer_ = nullptr;
}

bool edit_window::pre_handle_input(input_event const& event) {
    if (event.kind != key) return control::pre_handle_input(event);
    pane_container_control* active = active_pane();
    bool const auto_hiding = auto_hide_menu_ || auto_hide_status_bar_ || auto_hide_tabs_;
    // Keys count as typing only while the active pane has the focus and shows no overlay; in a
    // panel or the side bar they leave the bars alone.
    if (!auto_hiding || !active || !active->is_in_focus_chain() || active->overlay_shown())
        return control::pre_handle_input(event);
    key_event_fields const& k = event.data.key;
    bool const modifiers = (k.modifiers & key_modifier::keys) != 0;
    // Releasing a key with no modifier left down starts the timer, and clearing the flag lets one
    // release start it just once.
    if (!modifiers && !k.pressed && hide_tabs_on_release_) {
        cancel_auto_hide_timer();
        auto_hide_timer_ = px_set_timeout([this] { set_tabs_hidden(tab_strip_hidden); }, hide_tabs_after_release_ms);
        hide_tabs_on_release_ = false;
    }
    // The range test depends on the modifier key codes lying together from ctrl to super.
    bool const modifier_key = k.key >= key_codes::ctrl && k.key <= key_codes::super;
    // Shortcuts and bare modifier presses do not count as typing. After pointer motion at 10.0
    // seconds, a press at 10.1 leaves the bars alone and one at 10.3 hides them.
    if (k.pressed && k.key != 0 && !modifier_key && !modifiers &&
        ui_now_seconds() - last_motion_time_ >= typing_after_motion_seconds)
        set_auto_hidden_visible(false);
    return false;
}

void edit_window::watch_mode_input(input_event const& event) {
    if (event.kind == mouse_move) {
        last_motion_time_ = ui_now_seconds();
        // A move event without displacement still restarts the typing delay but does not bring the
        // bars back.
        bool const moved = event.data.mouse_move.dx != 0 || event.data.mouse_move.dy != 0;
        if (moved && (auto_hide_menu_ || auto_hide_status_bar_ || auto_hide_tabs_)) {
            // A pending or armed hide is dropped first, or it would hide the tabs again right
            // after the reveal.
            cancel_auto_hide_timer();
            hide_tabs_on_release_ = false;
            reveal_auto_hidden();
        }
    } else if (event.kind == left_full_screen) {
        // Leaving full screen ends distraction-free mode too; in normal mode the call returns
        // without changing anything.
        set_distraction_free(false, nullptr);
    }
}

bool edit_window::on_hover_leave() {
    reveal_auto_hidden();
    return true;
}
