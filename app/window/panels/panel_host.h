#pragma once
// The bottom panels of one editor window: every panel kept under its name,
// at most one of them shown, as a child of the window, while it is the
// active one. The window lays the active panel out; the console, output,
// find and input panels register here through `add`.
//
// Showing a panel that is not the active one takes the old one out (its
// on_hidden comes after it left the window) and sizes a never-sized panel
// from its preferred height before its `show`. Showing the active panel
// again calls `show` again when it lacks the focus (or hides it with
// "toggle_when_not_focused") and `on_show_again` when it has the focus (or
// hides it with "toggle"). Hiding with cancel calls on_cancel before
// on_hidden.
//
// The states of "output." panels that do not exist yet are kept, written
// back unchanged, and given to such a panel when it is added.
//
// Main thread only.

#include <map>
#include <string>
#include <vector>

#include "app/window/panels/dialog_panel_control.h"

class panel_host {
public:
    // The shown panel becomes a child of `owner`; every added panel gets
    // `handler` as its host.
    panel_host(control* owner, dialog_panel_control::handler* handler);
    ~panel_host();
    panel_host(panel_host const&) = delete;
    panel_host& operator=(panel_host const&) = delete;

    // Replaces a panel of the same name (hidden first when shown) and gives
    // it a kept state of its name.
    void add(SP<dialog_panel_control> panel);
    // Hidden first when shown; nothing for an unknown name.
    void remove(substring name);
    dialog_panel_control* find(substring name) const;
    dialog_panel_control* active() const { return active_; }
    // Every panel's name, ascending, listed or not.
    std::vector<std::string> names() const;

    // `active_sheet` (may be null) is handed to the panel's `show`. False
    // when the panel ended hidden.
    bool show(dialog_panel_control* panel, sheet* active_sheet, value const& args);
    // False when no panel was shown. The caller gives the focus back.
    bool hide(bool cancel);

    // Each panel's object under its name in the window's state, then the
    // kept states of panels not made.
    void save_state(value_map* state) const;
    // Keeps the states of panels not made yet (objects with a number
    // "height"), then gives each panel the object under its name.
    void load_state(value_map const& state);

private:
    control* owner_;
    dialog_panel_control::handler* handler_;
    std::map<std::string, SP<dialog_panel_control>, std::less<>> panels_;
    std::map<std::string, value, std::less<>> stored_states_;
    dialog_panel_control* active_ = nullptr;
};
