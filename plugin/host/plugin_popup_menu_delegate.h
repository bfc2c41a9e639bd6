#pragma once
// The delegate of a plug-in's popup menu of strings: each entry's command
// is its index, and the plug-in hears the chosen index once, or -1 when
// the menu goes without a choice. The menu owns the delegate and destroys
// it after it hides. Main thread only.

#include "core/ref_counted.h"
#include "platform/menu_delegate.h"
#include "plugin/host/plugin_callback.h"

class plugin_popup_menu_delegate : public px_menu_delegate {
public:
    // `on_select` may be null.
    explicit plugin_popup_menu_delegate(SP<plugin_callback> on_select) : on_select(std::move(on_select)) {}
    ~plugin_popup_menu_delegate() override;

    // An entry's command: its index in decimal.
    void run_menu_command(substring command, px_window_t* window, px_popup_point const* context, bool first_flag,
                          bool add_modifiers) override;
    // The entries keep their captions and are always enabled.
    void update_menu_item(substring, px_window_t*, px_popup_point const*, px_menu_item_state*,
                          string_buffer*) override {}

private:
    SP<plugin_callback> on_select;
    bool answered = false;
};
