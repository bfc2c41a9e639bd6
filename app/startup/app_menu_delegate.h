#pragma once
// What every native menu item of the application looks like and does: its
// command is offered to the window's controls from the focused one out to
// the root, then to the application's commands. Captions, enabled, checked
// and visible states come from the command that would run, the key
// equivalent from the key bindings. Main thread only.

#include <optional>

#include "core/function.h"
#include "core/substring.h"
#include "core/value.h"
#include "core/value_map.h"
#include "platform/menu_delegate.h"

class command;
class key_binding_table;
class window;

class app_menu_delegate final : public px_menu_delegate {
public:
    // `application_command` finds an application-wide command by name (null
    // when none); `bindings` gives the key equivalents of windows without
    // a table of their own, and may be null.
    app_menu_delegate(function<command*(substring name)> application_command, key_binding_table* bindings);

    // The native window is that of a `window`; null runs only the
    // application's commands. `keep_context` computes the context (of the
    // controls under the point, else of the focus) and keeps it;
    // `add_event` gives the arguments an "event" with the held modifiers.
    void run_menu_command(substring command, px_window_t* native, px_popup_point const* point, bool keep_context,
                          bool add_event) override;
    void update_menu_item(substring command, px_window_t* native, px_popup_point const* point,
                          px_menu_item_state* state, string_buffer* scratch) override;

    // The same over a window of the toolkit, which tests make without a
    // native one.
    void run_in(substring text, ::window* w, px_popup_point const* point, bool keep_context, bool add_event);
    void state_in(substring text, ::window* w, px_popup_point const* point, px_menu_item_state* state,
                  string_buffer* scratch);

    // The command that would run: the first of the name along the focus
    // chain from the focused control that is enabled, else the
    // application's when it is enabled; null when none.
    command* find_enabled_command(substring name, value const& args, value_map const* context, ::window* w);

    // The context the last run or update computed.
    value_map const& last_context() const { return context; }

private:
    void compute_context(::window* w, px_popup_point const* point);

    function<command*(substring name)> application_command;
    key_binding_table* const bindings;
    value_map context;
};
