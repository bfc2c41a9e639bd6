#pragma once
// The messages and dialogs plug-ins show: the status bar and error texts,
// the blocking message box and confirmations, and the file and folder
// dialogs that answer through the plug-in's callback exactly once (with no
// result when cancelled).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/value.h"
#include "platform/dialogs/dialog_results.h"
#include "plugin/transport/api_records.h"

void api_status_message(std::string const& text);
void api_error_message(std::string const& text);
int32_t api_message_dialog(std::string const& text);
// True for OK; an empty label is the stock one. The second text is unused.
bool api_ok_cancel_dialog(std::string const& message, std::string const& title, std::string const& ok_label);
// 1 yes, 2 no, 0 cancel or closed.
int32_t api_yes_no_cancel_dialog(std::string const& message, std::string const& title, std::string const& yes_label,
                                 std::string const& no_label);
// An array of [name, [pattern, ...]] pairs; anything else in it is skipped.
std::vector<px_file_type> dialog_file_types(value const& types);
void api_open_dialog(int version, value const& types, std::string const& folder, uint32_t flags,
                     plugin_api::object_id callback);
void api_save_dialog(int version, value const& types, std::string const& folder, std::string const& name,
                     std::string const& extension, plugin_api::object_id callback);
void api_select_folder_dialog(int version, std::string const& folder, bool allow_several,
                              plugin_api::object_id callback);
// Calls back with null when nothing was chosen, else {"font_face"} and,
// when the dialog gave a size, "font_size".
void api_choose_font_dialog(int version, plugin_api::object_id callback, std::string const& face,
                            std::optional<int32_t> size);
