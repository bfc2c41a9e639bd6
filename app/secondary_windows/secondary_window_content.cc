/*
 * Gives secondary windows their closing behaviour: the Escape key and three bound commands all end
 * in close_window.
 */
#include "app/secondary_windows/secondary_window_content.h"

#include "platform/interfaces/input_event.h"
#include "platform/interfaces/key_codes.h"
#include "platform/interfaces/window.h"
#include "ui/commands/bound_command.h"

bool secondary_window_content::pre_handle_input(input_event const& event) {
    if (event.kind != input_event_kind::key || event.data.key.key != key_codes::escape) return false;
    if (event.data.key.pressed) close_window();
    return true;
}

void secondary_window_content::create_commands(std::vector<command*>* out) {
    themed_container_control::create_commands(out);
    for (char const* name : {"cancel", "close_window", "close"})
        out->push_back(new bound_command(name, [this] { close_window(); }));
}

// Does nothing while the content is in no window. The leading :: names the window type, which the
// member function window() hides here.
void secondary_window_content::close_window() {
    if (::window* native = window()) native->close();
}
