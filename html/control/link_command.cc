/*
 * Carries out clicks on links: a command string goes to the menu delegate with the click's
 * modifiers, button and position added, and a web target goes to the desktop's URI handler.
 */
#include "html/control/link_command.h"

#include <string>

#include "core/command_string.h"
#include "platform/desktop_integration/uris.h"
#include "platform/interfaces/input_event.h"
#include "platform/menu_delegate.h"
#include "ui/commands/event_arguments.h"

void run_link_command(substring command, mouse_button_event_fields const& click, px_window_t* window,
                      px_popup_point const* point) {
    px_menu_delegate* delegate = px_get_menu_delegate();
    substring name;
    value args;
    // The parse is only a test here; the delegate gets the command as text, not name and args.
    if (!delegate || !parse_command_string(command, &name, &args)) return;
    std::string const with_event = add_event_to_command_string(command, click.modifiers, click.button, click.x, click.y);
    delegate->run_menu_command(substring(with_event), window, point, true, false);
}

bool open_web_link(substring target) {
    if (!target.begins_with("http://") && !target.begins_with("https://")) return false;
    px_show_uri(target.str().c_str());
    return true;
}
