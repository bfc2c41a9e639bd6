/*
 * Creates one find_state for the window and hands it to the find panels and the find in files
 * panel, so all of them work on the same pattern, options and histories. Commands reach it through
 * run_find_operation, which links the state to the active text sheet before it acts. One option
 * follows the preferences through a change listener that lives as long as the add-on.
 */
#include "app/find/find_addon.h"

#include "app/find/find_commands.h"
#include "app/find/find_in_files/find_in_files_panel.h"
#include "app/find/find_panel.h"
#include "app/find/find_state.h"
#include "app/window/app_window.h"
#include "app/window/edit_window.h"
#include "app/window/sheet_kinds/setting_values.h"
#include "app/window/sheet_kinds/text_sheet.h"
#include "app/window/sheet_kinds/sheet_text_control.h"
#include "app/window/sheets/sheet_list.h"
#include "core/utf_conversions.h"

namespace {

char const* const find_panel_names[] = {"find", "incremental_find", "replace"};

}  // namespace

// Members are initialised in the order they are declared, so state_ gets its copy of
// global_settings before settings_ moves it away. Declaring settings_ first would hand the state a
// null pointer.
find_addon::find_addon(SP<settings> global_settings, TextServices* text, resource_loader* resources,
                       menu_loader* menus, settings_loader* settings_files, app_window& window)
    : app_addon(addon_find),
      state_(new find_state(global_settings)),
      settings_(std::move(global_settings)),
      text_(text),
      resources_(resources),
      menus_(menus),
      settings_files_(settings_files),
      window_(window),
      sheets_(window.sheet_list()) {
    // Applied once by hand, as the listener hears only later changes.
    apply_scrollbar_setting();
    settings_->add_on_change(this, [this] { apply_scrollbar_setting(); });
}

// The listener captures this and the settings may live on in other holders, so it has to go before
// the add-on does.
find_addon::~find_addon() { settings_->clear_on_change(this); }

void find_addon::apply_scrollbar_setting() {
    state_->options[find_options::scrollbar_highlights].set(
        bool_setting(*settings_, "highlight_find_results_in_scrollbar", true), false);
}

void find_addon::add_commands(std::vector<command*>* out) { add_find_commands(*this, out); }

void find_addon::create_panels(std::vector<named_control>* out) {
    if (!text_) return;
    for (int type : {find_panel_incremental, find_panel_find, find_panel_replace}) {
        find_panel::window_actions actions;
        actions.hide = [this] { window_.hide_panel(false); };
        // Gives the keyboard back to the active sheet by selecting it again; without a sheet
        // nothing happens.
        actions.focus_target = [this] {
            if (sheet* s = sheets_ ? sheets_->active_sheet() : nullptr) sheets_->select_sheet(s, false);
        };
        SP<control> panel(new find_panel(type, state_, settings_, *text_, std::move(actions)));
        out->push_back({find_panel_model::name_of(type), panel});
    }
    out->push_back({"find_in_files", SP<control>(new find_in_files_panel(state_, settings_, *text_, window_))});
}

void find_addon::save_state(value* state) {
    // An object that already holds other members is kept and gains one more; any other kind is
    // turned into an object first.
    if (state->kind() != vkOBJECT) state->set_object();
    state->as_object()["find_state"] = state_->to_value();
}

void find_addon::load_state(value const& state) {
    // A session without the entry leaves the state as it is.
    if (state.kind() != vkOBJECT) return;
    auto const found = state.as_object().find("find_state");
    if (found != state.as_object().end()) state_->from_value(found->second);
}

void find_addon::set_find_text(std::string const& text) { state_->set_pattern_text(convert_utf8_to_utf32(text), false); }

void find_addon::run_find_operation(void (*operation)(find_state&), bool close_panel) {
    auto* text = dynamic_cast<text_sheet*>(sheets_ ? sheets_->active_sheet() : nullptr);
    if (!text) return;
    dialog_panel_control* shown = window_.active_panel();
    bool panel = false;
    for (char const* name : find_panel_names) {
        // Stays false for other panels, find in files among them, which are therefore not hidden
        // below. The test of `shown` keeps a null lookup from matching when no panel is open.
        if (shown && window_.find_panel(name) == shown) panel = true;
    }
    // The operation works on whatever the state is linked to, so the link is renewed each time, in
    // case the active sheet has changed.
    state_->attach(text->text_control(), panel);
    operation(*state_);
    if (panel && close_panel) window_.hide_panel(false);
}

SP<app_addon> make_find_addon(app_window& window) {
    // `window` must be an editor window, as its services and preferences are read at once.
    edit_window* w = window.as_edit_window();
    window_services const& services = w->services();
    return SP<app_addon>(new find_addon(w->preferences(), services.text, services.resources, services.menus,
                                        services.settings_files, window));
}
