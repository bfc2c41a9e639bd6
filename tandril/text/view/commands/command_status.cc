/*
 * Passes the text to the notification manager, or drops it when there is none.
 */
#include "tandril/text/view/commands/command_status.h"

#include "core/notification_manager.h"

void show_command_status(std::string const& text) {
    if (has_notification_manager()) notification_manager()->set_status(text);
}
