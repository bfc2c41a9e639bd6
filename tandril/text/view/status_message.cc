#include "tandril/text/view/status_message.h"

#include "core/notification_manager.h"

void set_status_message(std::string const& text) {
    if (has_notification_manager()) notification_manager()->set_status(text);
}

void clear_status_message() {
    if (has_notification_manager()) notification_manager()->clear_status();
}
