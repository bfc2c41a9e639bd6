/*
 * Turns the current macro into text, writes that in one call, and reports the outcome both to the
 * user and through the return value.
 */
#include "tandril/text/view/commands/save_macro_file.h"

#include "core/json_writer.h"
#include "core/notification_manager.h"
#include "core/string_buffer.h"
#include "core/write_file.h"
#include "tandril/text/view/commands/command_status.h"
#include "tandril/text/view/macro_store.h"

bool save_macro_file(std::string const& path) {
    string_buffer text;
    write_pretty_value(api_get_macro(), &text);
    std::string const bytes = text.str();
    if (!write_file(path.c_str(), bytes.data(), bytes.size(), write_file_atomic | write_file_fsync)) {
        // Without a notification manager the failure shows only in the returned false.
        if (has_notification_manager()) notification_manager()->show_error("Unable to save " + path);
        return false;
    }
    show_command_status("Saved " + path);
    return true;
}
