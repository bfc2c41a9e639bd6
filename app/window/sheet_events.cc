// How the editor window follows its sheet list: the panes show each group's
// selection, the title and the add-ons follow the active sheet, plug-ins
// hear of sheets closing and moving, sheets are wired to the window, the
// session is saved and an empty window may close itself.

#include <memory>

#include "app/window/edit_window.h"

#include "app/window/folders/folder_list.h"
#include "app/window/panes/pane_container_control.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheet_kinds/text_sheet_diff_base.h"
#include "app/window/sheets/sheet_list_group.h"
#include "app/window/status_bar/status_bar.h"
#include "app/window/window_list.h"
#include "core/main_thread_queue.h"
#include "platform/interfaces/window.h"
#include "platform/native_window.h"
#include "plugin/plugin_loader.h"
#include "ui/panes/grid_layout_control.h"

namespace {

// How long a pane keeps showing what it showed while the new selection loads.
constexpr int load_wait_ms = 150;

// Keeps the order of the sheets, which shows_exactly() relies on when it compares position by
// position.
std::vector<control*> containers_of(std::vector<SP<sheet>> const& sheets) {
    std::vector<control*> out;
    for (SP<sheet> const& s : sheets) out.push_back(s->container_control());
    return out;
}

// Tells whether the pane already shows these containers in this order. The list is taken by value
// so that it can be cut to max_shown: if the limit were 2, a wanted {a, b, c} would match a pane
// showing {a, b}.
bool shows_exactly(pane_container_control const& pane, std::vector<control*> containers) {
    if (containers.size() > pane_container_control::max_shown) containers.resize(pane_container_control::max_shown);
    std::vector<SP<control>> const& shown = pane.shown();
    if (shown.size() != containers.size()) return false;
    for (size_t i = 0; i < shown.size(); ++i) {
        if (shown[i].get() != containers[i]) return false;
    }
    return true;
}

// One wait for a selection's loads: whichever of the last load and the
// timeout comes first shows it.
struct selection_wait {
    // Callbacks can run after the window is gone, so they go through this reference and test its
    // window pointer for null. The sheets below are held by strong references, which keeps them
    // valid until the last callback lets go of the wait.
    SP<edit_window::reference> window;
    int32_t group;
    std::vector<SP<sheet>> sheets;
    size_t loading = 0;
    bool done = false;
};

}  // namespace

// Puts the sheets' containers into the group's pane and then hands the keyboard to the current
// sheet, or to the group's transient sheet when there is no current one. Focus moves only if that
// sheet's container really became a child of this pane.
void edit_window::place_sheets(int32_t group, std::vector<SP<sheet>> const& shown) {
    pane_container_control* p = pane(group);
    if (!p) return;
    p->show_sheets(containers_of(shown));
    ::sheet_list::group* g = sheets_->group_at(group);
    sheet* current = g ? g->current_sheet() : nullptr;
    if (!current && g) current = g->transient_sheet();
    // An overlay typing over the pane (goto anything's preview) keeps the keyboard.
    if (current && current->container_control() && current->container_control()->parent() == p &&
        !p->overlay_has_focus())
        current->container_control()->focus(p);
}

// Brings a group's pane in line with its selection. An empty selection clears the pane and queues
// a new transient sheet; a selection already on show is left alone; sheets still loading are
// waited for briefly, so that the pane keeps its old contents instead of flashing half-loaded
// ones.
void edit_window::show_group(int32_t group) {
    ::sheet_list::group* g = sheets_->group_at(group);
    pane_container_control* p = pane(group);
    if (!g || !p) return;
    std::vector<SP<sheet>> const wanted = g->selected_sheets(true);
    if (wanted.empty()) {
        p->show_sheets({});
        // An empty group gets an empty transient sheet once the current
        // work is done, focused only in the active group.
        px_run_on_main_thread(
            [ref = reference_, group] {
                // The state is checked afresh because this runs later: the window may be gone, the
                // group removed, or a sheet selected in it meanwhile.
                edit_window* w = ref->window;
                if (!w) return;
                ::sheet_list::group* now = w->sheets_->group_at(group);
                if (!now || !now->selected_sheets(true).empty()) return;
                w->new_file(group, group == w->active_group() ? open_transient : open_transient | open_semi_transient,
                            {});
            },
            0);
        return;
    }
    if (shows_exactly(*p, containers_of(wanted))) return;
    std::shared_ptr<selection_wait> wait(new selection_wait{reference_, group, wanted});
    for (SP<sheet> const& s : wanted) {
        if (s->is_loading()) ++wait->loading;
    }
    // There is no reason to wait when everything is loaded, and nothing worth keeping on screen
    // when the pane is empty. A nonzero session_depth_ also places the sheets at once.
    if (wait->loading == 0 || session_depth_ != 0 || p->shown().empty()) {
        place_sheets(group, wanted);
        return;
    }
    // Both the last load and the timeout call this. With two sheets loading, the count goes from 2
    // to 1 to 0 and the second load finishes the wait; the timeout then finds done set and
    // returns. If the timeout comes first, the sheets are placed while still loading.
    auto finish = [](selection_wait& w) {
        if (w.done) return;
        w.done = true;
        edit_window* win = w.window->window;
        if (!win) return;
        for (SP<sheet> const& s : w.sheets) s->remove_on_loaded(win);
        ::sheet_list::group* now = win->sheets_->group_at(w.group);
        // If the selection changed during the wait, this one is out of date and is dropped, so
        // that it does not overwrite what a later show_group() put up.
        if (now && now->selected_sheets(true) == w.sheets) win->place_sheets(w.group, w.sheets);
    };
    for (SP<sheet> const& s : wanted) {
        if (!s->is_loading()) continue;
        s->add_on_loaded(this, [wait, finish] {
            // The count is unsigned, so the test for zero keeps a further callback from wrapping
            // it around.
            if (wait->loading > 0 && --wait->loading == 0) finish(*wait);
        });
    }
    px_run_on_main_thread([wait, finish] { finish(*wait); }, load_wait_ms);
}

void edit_window::on_selection_changed(int32_t group) {
    // The panes are synced before the group is shown, as show_group() returns without effect for a
    // group that has no pane.
    sync_panes();
    show_group(group);
}

void edit_window::on_sheet_activated(sheet* s, int32_t group) {
    sync_panes();
    request_title_update();
    // The active view changes only for text sheets; the add-ons, the pane, the status bar and the
    // active panel hear of every kind of sheet.
    if (auto* text = dynamic_cast<text_sheet*>(s)) set_active_view(text->content_control(), s);
    for (SP<app_addon> const& a : addons_) a->on_sheet_activated(s);
    if (pane_container_control* p = pane(group)) p->set_active_sheet(s);
    status_bar_->set_sheet(s);
    if (dialog_panel_control* panel = panels_.active()) panel->on_sheet_activated(s);
}

void edit_window::on_sheet_status_changed(sheet* s) {
    request_title_update();
    // Text that just became unsaved reaches the auto-save quickly.
    if (s->modified_state() != 0) schedule_session_save_soon();
}

void edit_window::focus_group(int32_t group) {
    if (pane_container_control* p = pane(group)) p->focus(nullptr);
}

void edit_window::on_active_group_changed(int32_t group, int32_t) {
    sync_panes();
    if (pane_container_control* p = pane(group)) p->focus(panes_.get());
}

// Runs while the sheet is still intact. Its file enters the window's history and the recent files
// only if it has a name, is neither transient nor semi-transient, and the application is not
// quitting, as quitting would otherwise flood both lists with every open file.
void edit_window::on_sheet_closing(sheet* s) {
    std::string const file = s->file_name();
    if (!file.empty() && !s->is_semi_transient() && !sheets_->is_transient(s) &&
        !(window_list_ && window_list_->quitting())) {
        file_history_.add(std::string(file));
        if (window_list_) window_list_->add_recent_file(file);
    }
    s->run_on_close();
    if (dynamic_cast<text_sheet*>(s)) {
        if (s == result_sheet_) {
            // The result commands read result_view_, so it is cleared with its sheet; they then
            // report that no results are available.
            result_view_ = nullptr;
            result_sheet_ = nullptr;
        }
        if (services_.plugins) services_.plugins->on_pre_close(s);
    }
}

void edit_window::on_sheet_closed(sheet* s, bool was_transient) {
    if (dynamic_cast<text_sheet*>(s) && services_.plugins) services_.plugins->on_close(s);
    // More sheets than transient ones means that a real sheet is left: with 3 sheets of which 1 is
    // transient, 3 > 1 and the window stays. The loop below also keeps it open while any group
    // still has a tab.
    if (was_transient || sheets_->sheet_count() > sheets_->transient_count()) return;
    for (int32_t g = 0; g < sheets_->group_count(); ++g) {
        if (sheets_->group_at(g)->tab_count() > 0) return;
    }
    if (!bool_setting(*preferences_, "close_windows_when_empty", false) || loading_session_) return;
    // Closing is put off until the current work is done, and each condition is tested again then.
    // The project path is captured by value to notice a switch: a window that has since been bound
    // to another project stays open.
    px_run_on_main_thread(
        [ref = reference_, project = project_.path()] {
            edit_window* w = ref->window;
            if (!w || w->folders_->folder_count() > 0) return;
            if (!w->project_.path().empty() && w->project_.path() != project) return;
            if (w->sheets_->sheet_count() != 0) return;
            if (w->window_list_) w->window_list_->close_window(w);
        },
        0);
}

void edit_window::schedule_session_save() {
    if (window_list_) window_list_->schedule_session_save();
}

void edit_window::schedule_session_save_soon() {
    if (window_list_) window_list_->schedule_session_save_soon();
}

// Moves a sheet into a new window placed at the pointer; false means that no window could be made
// and the sheet was left where it was. Layout has to precede the focus chain's rectangle, which
// would otherwise be measured before the views have their places.
bool edit_window::drag_sheet_to_new_window(sheet* s, double x, double y) {
    ::edit_window* made = window_list_ ? window_list_->create_window() : nullptr;
    if (!made) return false;
    made->sheets_->insert_sheet(SP<sheet>(s), 0, true, -1);
    // Laid out from the native window's root, so that the corner is where
    // it will be shown.
    control* root = made->control::window() ? made->control::window()->root_control() : nullptr;
    (root ? root : made)->layout_if_needed();
    // The focused view's corner lands 28 pixels below the pointer.
    vec2 corner{0, -28};
    std::vector<SP<control>> chain;
    made->collect_focus_chain(&chain);
    if (!chain.empty()) {
        rect const r = chain.back()->visible_rect_in_window();
        // For a view at (200, 60) the corner is (200, 32). With the pointer at (500, 400) the
        // window goes to (300, 368), which puts the view at (500, 428), 28 below the pointer.
        corner = {r.x0, r.y0 - 28};
    }
    if (px_window_t* native = made->px_window()) {
        px_window_set_position(native, x - corner.x, y - corner.y);
        px_window_show(native, true);
    }
    on_post_move(s);
    return true;
}

SP<sheet> edit_window::new_file_in_group(int32_t group) {
    focus_group_at(group);
    return SP<sheet>(new_file(group, open_force_group, {}));
}

void edit_window::on_sheet_dragged_out(sheet*) {
    // One remaining tab in any group is enough to keep the window, and then only the session needs
    // saving.
    for (int32_t g = 0; g < sheets_->group_count(); ++g) {
        if (sheets_->group_at(g)->tab_count() > 0) {
            schedule_session_save();
            return;
        }
    }
    if (folders_->folder_count() == 0) {
        // The task holds a strong reference, so the window outlives the wait, unlike the tasks
        // above that go through reference_ and may find it gone. The sheet count is tested again
        // because a sheet may have been added meanwhile.
        px_run_on_main_thread(
            [self = SP<::edit_window>(this)] {
                if (self->sheets_->sheet_count() == 0 && self->window_list_) self->window_list_->close_window(self.get());
            },
            0);
    }
    schedule_session_save();
}

void edit_window::on_pre_move(sheet* s) {
    if (dynamic_cast<text_sheet*>(s) && services_.plugins) services_.plugins->on_pre_move(s);
}

void edit_window::on_post_move(sheet* s) {
    if (dynamic_cast<text_sheet*>(s) && services_.plugins) services_.plugins->on_post_move(s);
}

// Lends the sheet pointers to this window's settings and memory, or takes them back. Detaching
// must clear them all, because a sheet can move to another window and outlive this one.
void edit_window::attach_sheet(text_sheet* s, bool attached) {
    if (attached) {
        s->attach_to_window(&auto_complete_memory_.selected_items, project_settings_, overlay_settings_);
        s->set_window_control(this);
        s->show_minimap(minimap_shown_);
    } else {
        s->attach_to_window(nullptr, nullptr, nullptr);
        s->set_window_control(nullptr);
    }
    text_sheet_diff_base* base = s->diff_base();
    if (!git_ || !base) return;
    if (!attached) return git_->unwatch_sheet(base->proxy());
    // The registry finds the file's repository in the background; the base
    // is looked up once the proxy is bound.
    git_->watch_sheet(base->proxy(), [found = weak_ref<text_sheet_diff_base>(base)](std::string const&, std::string const&) {
        if (SP<text_sheet_diff_base> const bound = found.resolve()) bound->refresh();
    });
}

void edit_window::on_sheet_added(sheet* s) {
    if (auto* text = dynamic_cast<text_sheet*>(s)) attach_sheet(text, true);
    schedule_session_save();
}

void edit_window::on_sheet_removed(sheet* s) {
    if (auto* text = dynamic_cast<text_sheet*>(s)) attach_sheet(text, false);
    schedule_session_save();
}
