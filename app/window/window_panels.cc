// The editor window's bottom panels: showing and hiding them through the
// panel host, the focus going back to the active sheet, the status bar's
// mark while one shows, and the resize handle on the panel's top edge.

#include "app/window/edit_window.h"
#include "app/window/panels/console_panel.h"
#include "app/window/panels/input_panel.h"
#include "app/window/panels/output_panel.h"
#include "tandril/text/widget/plugin_text_widget_control.h"
#include "plugin/python_version.h"
#include "app/window/status_bar/panel_switcher_menu.h"
#include "app/window/status_bar/status_bar.h"
#include "plugin/plugin_loader.h"
#include "ui/drag/drag_handler.h"

dialog_panel_control* edit_window::find_panel(substring name) {
    if (name == substring("input")) return input_panel();
    make_addon_panels();
    return panels_.find(name);
}

std::vector<std::string> edit_window::panel_names() {
    make_addon_panels();
    return panels_.names();
}

void edit_window::make_addon_panels() {
    // Made on first use like the input panel, for the same reason.
    if (addon_panels_made_) return;
    addon_panels_made_ = true;
    if (services_.text && !panels_.find("console")) {
        // Without a plug-in host the lines are echoed only.
        console_execute_callback run;
        if (plugin_loader* plugins = services_.plugins)
            run = [plugins](int version, std::string const& line) { plugins->exec_console_python(version, line); };
        SP<::console_panel> made(new ::console_panel(services_.log_router, window_settings_, *services_.text,
                                                     python_3_14, std::move(run)));
        console_ = made.get();
        panels_.add(made);
    }
    for (SP<app_addon> const& addon : addons_) {
        std::vector<app_addon::named_control> made;
        addon->create_panels(&made);
        for (app_addon::named_control const& c : made) {
            if (auto* panel = dynamic_cast<dialog_panel_control*>(c.shown.get()))
                panels_.add(SP<dialog_panel_control>(panel));
        }
    }
}

output_panel* edit_window::create_output_panel(substring name, bool unlisted) {
    std::string const full = "output." + name.str();
    if (auto* made = dynamic_cast<output_panel*>(panels_.find(full))) return made;
    if (!services_.text) return nullptr;
    SP<output_panel> made(new output_panel(
        name, unlisted, *services_.text,
        [ref = reference_](result_location const& r, uint32_t) {
            if (ref->window) ref->window->open_result(r.path, r.row, r.column, 0);
        },
        [ref = reference_](control* output) {
            if (ref->window) ref->window->set_active_view(output, nullptr);
        }));
    panels_.add(made);
    return made.get();
}

void edit_window::destroy_output_panel(substring name) {
    std::string const full = "output." + name.str();
    auto* made = dynamic_cast<output_panel*>(panels_.find(full));
    if (!made) return;
    if (result_view_.get() == static_cast<control*>(made->output_view())) result_view_ = nullptr;
    panels_.remove(full);
}

::input_panel* edit_window::input_panel() {
    if (dialog_panel_control* made = panels_.find("input")) return static_cast<::input_panel*>(made);
    // Made on first use: a window starts without a text control nobody shows
    // (the editor's first window was not activated with one made at start).
    if (!services_.text) return nullptr;
    SP<::input_panel> made(new ::input_panel(*services_.text));
    panels_.add(made);
    return made.get();
}

bool edit_window::show_panel(substring name, value const& args) {
    dialog_panel_control* panel = find_panel(name);
    return panel && show_panel_control(panel, args);
}

namespace {

void focus_container(sheet* s) {
    control* container = s ? s->container_control() : nullptr;
    if (container) container->focus(nullptr);
}

}  // namespace

bool edit_window::show_panel_control(dialog_panel_control* panel, value const& args) {
    bool const shown = panels_.show(panel, active_sheet(), args);
    if (!shown) focus_container(active_sheet());
    update_panel_attribute();
    return shown;
}

void edit_window::hide_panel(bool cancel) {
    if (panels_.hide(cancel)) focus_container(active_sheet());
    update_panel_attribute();
}

void edit_window::update_panel_attribute() {
    status_bar_->set_attribute(attr_panel_visible, panels_.active() != nullptr, false);
}

void edit_window::add_panel_resize_handle(std::vector<resize_handle>* out) {
    dialog_panel_control* panel = panels_.active();
    if (!panel) return;
    size_constraints_answer const sizes = panel->size_constraints(bounds().x1, panel->height);
    // A panel of one fixed height has nothing to drag.
    if (sizes.minimum.y != sizes.maximum.y)
        panel->add_edge_resize_handle(2, panel_resize_handle, out, panel->height, sizes.minimum.y);
}

SP<drag_handler> edit_window::panel_resize_drag(input_event const& start) {
    dialog_panel_control* panel = panels_.active();
    if (!panel) return nullptr;
    size_constraints_answer const sizes = panel->size_constraints(bounds().x1, panel->height);
    // The resizer's bottom-edge form: dragging up makes the panel taller.
    return panel->make_edge_resizer(&panel->height, 3, start, sizes.minimum.y, sizes.preferred.y);
}

std::vector<px_menu_entry> edit_window::panel_switcher_menu() const {
    std::vector<switchable_panel> listed;
    for (std::string const& name : panels_.names()) {
        // No panel here knows whether its text is empty yet.
        listed.push_back({name, panels_.find(name)->is_unlisted(), false});
    }
    return panel_switcher_entries(listed, panels_.active() != nullptr);
}
