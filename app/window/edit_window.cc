/*
 * Builds and tears down an editor window and keeps its parts in step. The sheet list sets the
 * number of groups, sync_panes follows it with one pane per group, and layout gathers the state of
 * the parts, has their frames computed together and then applies them. Commands pass through the
 * plug-ins' hooks when there is a plug-in loader, and a name the window does not know is looked up
 * in the application. Preferences are copied into members by read_settings, and
 * on_settings_changed acts on the differences. Callbacks that may outlive the window go through
 * reference_, whose pointer the destructor nulls at its end.
 */
#include "app/window/edit_window.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "app/side_bar/side_bar_view.h"
#include "app/window/commands/window_commands.h"
#include "app/window/edit_window_command_host.h"
#include "app/window/folders/folder_list.h"
#include "app/window/layout/window_parts_layout.h"
#include "app/window/panes/command_listing.h"
#include "app/window/panes/pane_container_control.h"
#include "app/window/panes/pane_context.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheets/sheet_list_group.h"
#include "core/notification_manager.h"
#include "app/window/status_bar/progress_controller.h"
#include "app/window/status_bar/status_bar.h"
#include "app/window/window_list.h"
#include "catalogue/file_watcher.h"
#include "core/dcheck.h"
#include "core/log.h"
#include "core/named_notifications.h"
#include "core/parsed_pattern.h"
#include "core/path_functions.h"
#include "platform/native_window.h"
#include "platform/interfaces/window.h"
#include "plugin/plugin_loader.h"
#include "tandril/text/control/commands/run_rewritten_command.h"
#include "tandril/text/token/buffer/text_buffer_view.h"
#include "ui/commands/command.h"
#include "ui/drag/drag_handler.h"
#include "ui/panes/grid_layout_control.h"
#include "ui/theme/interned_names.h"
#include "ui/title_bar/title_bar_control.h"

theme_class edit_window_class;

namespace {

// The base class is made ready before this one is finalised, as this class is registered with
// control_class as its parent.
void declare_edit_window() {
    ensure_theme_class(&control_class);
    edit_window_class.finalise();
}

theme_class_registration edit_window_registration(&edit_window_class, "edit_window", &control_class,
                                                  &declare_edit_window);

// The window's plug-in hooks as the rewriter of its commands.
class window_rewriter final : public command_rewriter {
public:
    // Both pointers are borrowed. run_command makes one of these on its stack for a single call,
    // so the loader and the window need to outlive that call and no longer.
    window_rewriter(plugin_loader& plugins, edit_window* window) : plugins(plugins), window(window) {}
    rewritten_command rewrite(substring name, value const& args) override {
        return plugins.on_window_command(window, name, args);
    }
    void ran(substring name, value const& args) override { plugins.on_post_window_command(window, name, args); }

private:
    plugin_loader& plugins;
    edit_window* window;
};

// The strings of an array value; anything else gives none.
std::vector<parsed_pattern> pattern_list(value const* v) {
    // Items of another kind are skipped without failing the rest: ["*.png", 3, "*.jpg"] gives two
    // patterns, in that order.
    std::vector<parsed_pattern> out;
    if (!v || v->kind() != vkARRAY) return out;
    for (value const& item : v->as_array()) {
        if (item.kind() == vkSTRING) out.push_back(parse_pattern(item.as_string()));
    }
    return out;
}

}  // namespace

edit_window::edit_window(::window_list* owner, int window_id, std::string const& workspace_path,
                         window_services const& services, SP<settings> preferences, addon_factory addons,
                         SP<::git_repo_registry> git)
    : window_id_(window_id),
      workspace_path_(workspace_path),
      window_list_(owner),
      services_(services),
      preferences_(std::move(preferences)),
      overlay_settings_(new settings),
      project_settings_(new settings),
      window_settings_(new settings),
      template_settings_(new settings),
      folders_(new ::folder_list),
      file_history_(history_list::remove_duplicates),
      git_(std::move(git)) {
    own_command_host_ = std::make_unique<edit_window_command_host>(this);
    command_host_ = own_command_host_.get();
    // The window's progress is made under the application's top controller; without a window list
    // it gets a null parent.
    progress_ = new ::progress_controller(SP<::progress_controller>(owner ? owner->top_progress() : nullptr));
    // From here on preferences_ is never null, which read_settings and the destructor rely on when
    // they use it unchecked.
    if (!preferences_) preferences_ = new settings;
    set_theme_class("edit_window window");
    // Made before the callbacks below, which copy it. They hold the small reference object rather
    // than the window, so they can find out that the window is gone.
    reference_ = new reference(this);
    if (git_) git_->add_listener(this);

    // The grid is given the address of the window's own current_layout_, so that member has to
    // stay in place for as long as the grid uses it.
    panes_ = new grid_layout_control(&current_layout_);
    sheets_ = new ::sheet_list(this, services_.resources);
    // One group for the single cell the layout starts with.
    sheets_->set_group_count(1);
    // The window starts listening after the first group is made, so it hears nothing about that
    // group while pane_controls_ is still empty. The calls further down report the first selection
    // and the active group by hand.
    sheets_->add_handler(this);

    side_bar_ = new themed_container_control;
    side_bar_->set_theme_class("sidebar_container");
    // Out of view until it has something to show.
    side_bar_->set_frame({-side_bar_width_, 0, 0, 0});
    // The view gets bare pointers to the folders and the sheet list. Both members are declared
    // before side_bar_view_, so the view is destroyed before the window lets go of either. Its
    // callbacks capture the window directly because the window owns the view.
    side_bar_view_ = std::make_unique<side_bar_view>(
        folders_.get(), sheets_.get(), services_.resources, services_.file_system, git_, preferences_,
        [this](std::string const& path, bool preview) {
            // Encoding 0 detects the encoding and group -1 names no particular group. A preview
            // opens as the transient sheet, any other choice as an ordinary one.
            open_file(substring(path), 0, -1, preview ? open_transient : 0);
        },
        [this](sheet* s) { close_sheet(s, [](bool) {}); },
        [](std::string const& text) { notification_manager()->set_status(text); });
    set_side_bar_content(side_bar_view_->content());
    status_bar_ = new ::status_bar(preferences_, progress_);
    status_bar_->set_git_registry(git_);
    status_bar_->set_menu_sources(services_.resources, services_.menus);
    status_bar_->panel_menu = [this] { return panel_switcher_menu(); };
    add_child(panes_.get());
    add_child(side_bar_.get());
    add_child(status_bar_.get());

    // The sheet list, side bar and status bar exist by now, so an add-on can reach them from the
    // window it is given. The first panes come after this, so addons() is already filled when
    // their overlays are made.
    if (addons) addons_ = addons(*this);

    // Makes the pane of the single starting group. It has to come before the two handler calls,
    // which report on group 0.
    sync_panes();
    on_selection_changed(0);
    // The previous group is -1 because none was active before.
    on_active_group_changed(0, -1);

    // The window is registered before its two settings layers. What is registered here has its
    // counterpart in the destructor, so an addition needs one there too.
    if (services_.plugins) {
        services_.plugins->register_window(this, window_id_);
        services_.plugins->register_settings(window_settings_.get());
        services_.plugins->register_settings(template_settings_.get());
    }
    read_settings();
    // The listener is keyed by the window and the destructor clears it by the same key, which is
    // why it may capture the window itself.
    preferences_->add_on_change(this, [this] { on_settings_changed(); });
    // This callback is not taken off in the destructor, so it goes through the reference and does
    // nothing once the window is gone.
    folders_->add_change_callback([ref = reference_] {
        if (ref->window) ref->window->sync_project_folders();
    });
    // The notification carries an untyped pointer, read here as a value. Whoever posts
    // "did_write_file" must pass the address of a value that lives through the call.
    add_notification_listener(this, "did_write_file", [this](void* written) {
        on_file_written(*static_cast<value const*>(written));
    });
}

edit_window::~edit_window() {
    destroying_ = true;
    // The folders leaving with the window are no change of the project.
    ++project_event_guard_;
    // The notification and preference listeners and the timer go first, so none of them can call
    // into a window that is half taken down.
    remove_notification_listeners(this);
    cancel_auto_hide_timer();
    preferences_->clear_on_change(this);
    if (services_.plugins) {
        services_.plugins->unregister_window(this);
        services_.plugins->unregister_settings(window_settings_.get());
        services_.plugins->unregister_settings(template_settings_.get());
    }
    // The silent close: the window list's close chain asked first.
    CORVANE_DCHECK(close_confirmed_ || can_close_all_without_prompt()
                       ? std::string()
                       : "an editor window went holding unsaved text nobody confirmed");
    // The clearing is bracketed as one change. The window is still a handler while it runs and is
    // taken off the list afterwards, so its sheet handlers must cope with being called during
    // destruction.
    sheets_->begin_change();
    sheets_->clear();
    sheets_->end_change();
    sheets_->remove_handler(this);
    // The panes were built on the sheet list, so they leave the grid after the sheets are gone and
    // while the list still exists.
    for (SP<pane_container_control> const& p : pane_controls_) panes_->remove_pane(p.get());
    pane_controls_.clear();
    if (git_) git_->remove_listener(this);
    // The members are destroyed after this point, and a folder callback set off by that finds a
    // null window. Up to here the raised project_event_guard_ covers the same case.
    reference_->window = nullptr;
}

// --- control

bool edit_window::run_command(substring name, value const& args, value_map const* context) {
    // The cast gives the null pointer its rewriter type. Without plug-ins the command runs under
    // the name and arguments it was given.
    if (!services_.plugins) return run_rewritten_command(*this, static_cast<command_rewriter*>(nullptr), name, args, context);
    window_rewriter rewriter(*services_.plugins, this);
    return run_rewritten_command(*this, &rewriter, name, args, context);
}

command* edit_window::find_command(substring name) {
    // The window's own commands hide application commands of the same name. Without a window list
    // an unknown name gives null.
    if (command* own = control::find_command(name)) return own;
    return window_list_ ? window_list_->application_command(name) : nullptr;
}

// Later entries replace earlier ones of the same name: the built-in
// commands win over the plug-ins' and the add-ons' over both.
void edit_window::create_commands(std::vector<command*>* out) {
    control::create_commands(out);
    if (services_.plugins) services_.plugins->create_window_commands(this, out);
    // The caller of make_window_commands owns the commands, and that ownership passes on with the
    // pointers appended to `out`. Without a window list there is no "chain" to hand over.
    std::vector<command*> const built_in =
        make_window_commands(this, window_list_ ? window_list_->application_command("chain") : nullptr);
    out->insert(out->end(), built_in.begin(), built_in.end());
    for (SP<app_addon> const& a : addons_) a->add_commands(out);
}

void edit_window::on_window_changed() {
    // A native window without a menu bar cannot hide one.
    if (auto_hide_menu_ && !px_window()) auto_hide_menu_ = false;
    request_title_update();
}

// Runs in three steps: bring the panes in line with the groups, describe the current state in
// `in`, then apply the frames computed from it. Frames are set after the last early return, so a
// pass that cannot be placed moves nothing.
void edit_window::layout() {
    // The groups' count may have changed since the last pass.
    sync_panes();
    rect const area = bounds();
    window_parts_input in;
    in.width = area.x1 - area.x0;
    in.height = area.y1 - area.y0;
    in.scale = ui_scale();
    // Being a child of the window is what counts as shown, so hiding the status bar means taking
    // it out. Its preferred height is asked for at the current width, and only when it takes part.
    in.status_bar_shown = status_bar_->parent() == this;
    if (in.status_bar_shown) in.status_bar_preferred = status_bar_->size_constraints(in.width, in.height).preferred.y;
    dialog_panel_control* panel = panels_.active();
    in.panel_shown = panel != nullptr;
    in.panel_height = panel ? panel->height : 0;
    in.side_bar_width = side_bar_width_;
    in.side_bar_shown = side_bar_shown();
    in.side_bar_on_right = sidebar_on_right_;
    // While an x animation runs, the side bar's present position goes into the computation along
    // with the sliding mark, so a layout in mid-slide can take account of where the bar is.
    in.side_bar_sliding = side_bar_->find_animation(name_position_x) != nullptr;
    in.side_bar_x = side_bar_->frame().x0;
    window_parts_frames const placed = place_window_parts(in);
    // A held scroll stays held when nothing was placed, since applying it comes after this.
    if (!placed.placed) return;
    apply_held_top_text_scroll(area.y1);
    if (in.status_bar_shown) status_bar_->set_frame(placed.status_bar);
    update_panel_attribute();
    if (panel) panel->set_frame(placed.panel);
    side_bar_->set_frame(placed.side_bar);
    panes_->set_frame(placed.panes);
}

void edit_window::add_resize_handles(std::vector<resize_handle>* out, vec2, rect) {
    add_panel_resize_handle(out);
    add_side_bar_resize_handle(out);
}

// Matches the ids of the handles added above: 0 drags the panel's edge, 1 the side bar's, and any
// other id starts no drag.
SP<drag_handler> edit_window::create_resize_drag(int id, input_event const& start) {
    if (id == panel_resize_handle) return panel_resize_drag(start);
    if (id == side_bar_resize_handle) return side_bar_resize_drag(start);
    return nullptr;
}

void edit_window::on_focus_gained() {
    if (window_list_) window_list_->window_focused(this);
    // Files in folders whose watch never reported (no change reports there,
    // or the watch limit reached) are stat'ed again.
    if (services_.watcher) services_.watcher->recheck_unconfirmed();
    // So are the repositories, whose watches may have missed changes too.
    if (git_) git_->on_window_focus_gained();
    dialog_panel_control* panel = panels_.active();
    // Of the panels, just an active "find" panel is told of the focus.
    if (panel && panel->type() == substring("find")) panel->on_window_focus_gained();
}

// --- app_window

::folder_list* edit_window::folder_list() { return folders_.get(); }

::progress_controller* edit_window::progress_controller() { return progress_.get(); }

bool edit_window::show_overlay(substring name, value const& args) {
    pane_container_control* p = pane(active_group());
    // The name is checked first, so an unknown overlay returns false without disturbing the one
    // that shows.
    if (!p || !p->find_overlay(name)) return false;
    p->show_overlay(name, args);
    // Asks the pane again instead of assuming success: the result is true only if the named
    // overlay is the one showing after the call.
    return p->shown_overlay() == p->find_overlay(name);
}

control* edit_window::find_overlay(substring name) {
    pane_container_control* p = pane(active_group());
    return p ? p->find_overlay(name) : nullptr;
}

bool edit_window::palette_lists_command(substring command_name) {
    // A dynamic_cast of null is null, so a missing palette and one that lists no commands both
    // give false.
    auto* palette = dynamic_cast<command_listing*>(find_overlay("command_palette"));
    return palette && palette->lists_command(command_name);
}

void edit_window::hide_overlay() {
    if (pane_container_control* p = pane(active_group())) p->hide_overlay();
}

void edit_window::save_all() {
    for (SP<sheet> const& s : sheets_->all_sheets()) {
        auto* text = dynamic_cast<text_sheet*>(s.get());
        // A sheet still loading is passed over along with unmodified ones and those without text,
        // so a save cannot write a file whose text has not fully arrived.
        if (!text || text->modified_state() == 0 || text->is_loading()) continue;
        // The saves are started one after another and their results dropped, so the caller does
        // not learn of a failure from here.
        text->save(control::window(), [](bool) {});
    }
}

void edit_window::finish_background_work() {
    // Covers the sheets' work; the add-ons' work is stopped separately, by stop_background_work.
    for (SP<sheet> const& s : sheets_->all_sheets()) s->finish_background_work();
}

// Remembers the view whose results are stepped through. A view without a non-empty
// "result_file_regex" changes nothing, so going from a build output to a source file keeps the
// output as the result view.
void edit_window::set_active_view(control* text, sheet* s) {
    auto* shown = dynamic_cast<tandril_text_control*>(text);
    if (!shown || !shown->current_view()) return;
    value const* regex = shown->current_view()->get_settings()->get("result_file_regex");
    if (!regex || regex->kind() != vkSTRING || regex->as_string().empty()) return;
    // result_view_ holds a counted reference to the control, while result_sheet_ is a bare pointer
    // and does not keep its sheet alive.
    result_view_ = text;
    result_sheet_ = s;
    // Its results open here unless its sheet already routes them.
    if (!shown->opener) {
        // The control may outlive the window, so the opener checks the reference first. The second
        // argument is ignored and results open with no flags.
        shown->opener = [ref = reference_](result_location const& r, uint32_t) {
            if (ref->window) ref->window->open_result(r.path, r.row, r.column, 0);
        };
    }
}

app_addon* edit_window::find_addon(int order) {
    for (SP<app_addon> const& a : addons_) {
        if (a->order() == order) return a.get();
    }
    return nullptr;
}

// A text sheet's "default_dir" setting wins when it is not empty. Another kind of sheet, no sheet
// or an empty setting falls back to the process's directory.
std::string edit_window::default_directory() {
    if (auto* text = dynamic_cast<text_sheet*>(active_sheet())) {
        std::string const dir = string_setting(*text->view()->get_settings(), "default_dir", "");
        if (!dir.empty()) return dir;
    }
    return current_directory();
}

// --- settings

void edit_window::read_settings() {
    settings const& layer = *preferences_;
    auto_hide_status_bar_ = bool_setting(layer, "auto_hide_status_bar", false);
    auto_hide_tabs_ = bool_setting(layer, "auto_hide_tabs", false);
    auto_hide_menu_ = bool_setting(layer, "auto_hide_menu", false);
    reveal_tabs_with_timeout_ = bool_setting(layer, "reveal_tabs_with_timeout", false);
    sidebar_on_right_ = bool_setting(layer, "sidebar_on_right", false);
    sheets_->set_open_tabs_after_current(bool_setting(layer, "open_tabs_after_current", true));
    image_patterns_ = pattern_list(layer.get("image_file_patterns"));
}

void edit_window::on_settings_changed() {
    request_title_update();
    // The old values are taken before read_settings overwrites them, because the comparisons below
    // decide what has to be redone.
    bool const was_tabs = auto_hide_tabs_;
    bool const was_right = sidebar_on_right_;
    read_settings();
    // read_settings has just restored the preference as written, so the limit set in
    // on_window_changed has to be applied again.
    if (auto_hide_menu_ && !px_window()) auto_hide_menu_ = false;
    // The strips are touched only when this preference itself changed. A change to some other
    // setting leaves tabs that were shown or hidden by other means as they are.
    if (auto_hide_tabs_ != was_tabs) set_tabs_hidden(auto_hide_tabs_ ? int(tab_strip_hidden) : int(tab_strip_shown));
    if (sidebar_on_right_ != was_right) set_needs_layout();
}

void edit_window::set_tabs_hidden(int mode) {
    // Every mode but hidden counts as shown, auto-hidden included. Going from shown to auto-hidden
    // therefore leaves the remembered flag alone, yet the panes still receive the new mode.
    bool const shown = mode != tab_strip_hidden;
    if (tabs_shown_ != shown) current_flags_->show_tabs = shown;
    tabs_shown_ = shown;
    for (SP<pane_container_control> const& p : pane_controls_) p->set_tab_mode(mode, false);
}

void edit_window::set_minimap_visible(bool shown) {
    if (shown == minimap_shown_) return;
    // Stored before the sheets are updated, together with the flag of the current interface mode,
    // so switching modes later can bring this choice back.
    minimap_shown_ = shown;
    current_flags_->show_minimap = shown;
    // The two lists are copied into the loop, and their counted pointers keep the sheets alive
    // while each one is updated. Sheets without text have no minimap to change.
    for (std::vector<SP<sheet>> const& list : {sheets_->all_sheets(), sheets_->transient_sheets()}) {
        for (SP<sheet> const& s : list)
            if (auto* text = dynamic_cast<text_sheet*>(s.get())) text->show_minimap(shown);
    }
}

bool edit_window::matches_image_pattern(substring path) const {
    return wildcard_match(image_patterns_, path);
}

// --- panes

void edit_window::sync_panes() {
    int32_t const n = sheets_->group_count();
    while (int32_t(pane_controls_.size()) > n) {
        panes_->remove_pane(pane_controls_.back().get());
        pane_controls_.pop_back();
    }
    while (int32_t(pane_controls_.size()) < n) {
        // The present size is the new pane's group number, so the pane has to be made before it is
        // pushed onto the list.
        SP<pane_container_control> p(new pane_container_control(sheets_, int32_t(pane_controls_.size()),
                                                                services_.panes, preferences_, services_.resources,
                                                                window_list_ ? window_list_->window_factory() : nullptr));
        // A pane made later starts with the tab state the others were last given, and has its
        // overlays before it joins the grid.
        p->set_tab_mode(tabs_shown_ ? int(tab_strip_shown) : int(tab_strip_hidden), false);
        if (services_.panes) services_.panes->add_overlays(*this, *p);
        panes_->add_pane(p.get());
        pane_controls_.push_back(p);
    }
}

pane_container_control* edit_window::pane(int group) const {
    // A group just added to the sheet list has no pane until the next sync_panes, so callers must
    // test for null even with a valid group number.
    if (group < 0 || group >= int(pane_controls_.size())) return nullptr;
    return pane_controls_[size_t(group)].get();
}

// --- small services

bool edit_window::is_empty() const {
    // One project file or one folder is enough to make the window non-empty, whatever its tabs.
    if (!project_.path().empty() || folders_->folder_count() > 0) return false;
    for (int32_t g = 0; g < sheets_->group_count(); ++g) {
        if (sheets_->group_at(g)->tab_count() > 0) return false;
    }
    return true;
}

void edit_window::stop_background_work(bool wait) {
    for (SP<app_addon> const& a : addons_) a->stop_background_work(wait);
}

void edit_window::open_from_nav_bar(substring path) {
    if (!path.empty()) open_file(path, 0, -1, 0);
}

bool edit_window::has_repository(substring path) { return git_ && git_->find_repo(path); }

std::string edit_window::repository_path(substring path) {
    if (!git_) return {};
    SP<git_repo> repo = git_->find_repo(path);
    if (!repo) return {};
    // A repository without a working directory, such as a bare one, is named by the path of the
    // repository itself. No registry or no repository gives an empty string.
    return repo->working_dir().empty() ? repo->repository_path() : repo->working_dir();
}

void edit_window::repositories_changed() {}

// --- accessors

std::vector<SP<sheet>> edit_window::sheets_in_group(int group) const {
    ::sheet_list::group* g = group >= 0 ? sheets_->group_at(group) : nullptr;
    // The result is a list of its own, so a caller may close sheets while going through it. A
    // negative group gives an empty one.
    return g ? g->tabs() : std::vector<SP<sheet>>{};
}

std::vector<SP<sheet>> edit_window::selected_sheets_in_group(int group) const {
    ::sheet_list::group* g = group >= 0 ? sheets_->group_at(group) : nullptr;
    return g ? g->selected_sheets(false) : std::vector<SP<sheet>>{};
}

sheet* edit_window::active_sheet_in_group(unsigned int group) const {
    // The unsigned comparison also rejects negative numbers: -1 arrives as 4294967295, which is
    // beyond any group count.
    return group < unsigned(sheets_->group_count()) ? sheets_->active_sheet_in_group(int32_t(group)) : nullptr;
}

sheet* edit_window::transient_sheet_in_group(int group) const {
    ::sheet_list::group* g = group >= 0 ? sheets_->group_at(group) : nullptr;
    return g ? g->transient_sheet() : nullptr;
}

void edit_window::focus_group_at(int group) {
    // Out-of-range groups are dropped before the grid gives up its focus, so a bad number leaves
    // the focus where it was.
    if (group < 0 || group >= sheets_->group_count()) return;
    panes_->focus(nullptr);
    sheets_->focus_group(group);
}

history_list& edit_window::file_history(int source) {
    // The application's history needs both source 0 and a window list. Any other source, or a
    // window without a list, gets the window's own, so the reference returned is always valid.
    return source == 0 && window_list_ ? window_list_->file_history() : file_history_;
}

// Tries a buffer of 4096 bytes and doubles it while getcwd says the path does not fit: 4096, 8192,
// 16384. Any other failure, such as a directory that has been removed, gives "/".
std::string current_directory() {
    std::string dir(4096, '\0');
    while (!getcwd(dir.data(), dir.size())) {
        if (errno != ERANGE) return "/";
        dir.resize(dir.size() * 2);
    }
    // getcwd ends the path with a zero byte, so the string is cut there and does not keep the
    // unused rest of the buffer.
    dir.resize(std::strlen(dir.c_str()));
    return dir;
}

edit_window* get_edit_window(window* native) {
    if (!native) return nullptr;
    // The editor window sits one level below the root, as the title bar's content. A different
    // root, empty content or content of another type gives null, so callers can pass any native
    // window.
    auto* root = dynamic_cast<title_bar_control*>(native->root_control());
    return root ? dynamic_cast<edit_window*>(root->content()) : nullptr;
}
