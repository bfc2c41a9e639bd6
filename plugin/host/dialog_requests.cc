#include "plugin/host/dialog_requests.h"

#include <optional>

#include "core/notification_manager.h"
#include "core/path_functions.h"
#include "core/value_map.h"
#include "platform/dialogs/dialog_wrappers.h"
#include "platform/dialogs/font_dialog.h"
#include "platform/dialogs/message_dialogs.h"
#include "plugin/host/plugin_callback.h"

namespace {

// An empty text asks for the dialog's own default.
char const* null_when_empty(std::string const& label) { return label.empty() ? nullptr : label.c_str(); }

std::optional<std::vector<std::string>> native_paths(path_list_result const& result) {
    if (!result.has_value) return std::nullopt;
    std::vector<std::string> paths;
    for (std::string const& path : result.paths) paths.push_back(convert_to_native_path(path));
    return paths;
}

value chosen_font(font_result const& result) {
    if (!result.has_value) return value();
    value_map chosen;
    chosen["font_face"] = value(result.family);
    if (result.has_size) chosen["font_size"] = value::make_int(result.size);
    return value(std::move(chosen));
}

}  // namespace

void api_status_message(std::string const& text) {
    if (NotificationManager* notifications = notification_manager()) notifications->set_status(text);
}

void api_error_message(std::string const& text) {
    if (NotificationManager* notifications = notification_manager()) notifications->show_error(text);
}

int32_t api_message_dialog(std::string const& text) {
    message_box(nullptr, text.c_str());
    return 0;
}

bool api_ok_cancel_dialog(std::string const& message, std::string const&, std::string const& ok_label) {
    return px_ok_cancel_dialog_sync(nullptr, message.c_str(), nullptr, null_when_empty(ok_label));
}

int32_t api_yes_no_cancel_dialog(std::string const& message, std::string const&, std::string const& yes_label,
                                 std::string const& no_label) {
    return px_yes_no_cancel_dialog_sync(nullptr, message.c_str(), nullptr, null_when_empty(yes_label),
                                        null_when_empty(no_label));
}

std::vector<px_file_type> dialog_file_types(value const& types) {
    std::vector<px_file_type> result;
    if (types.kind() != vkARRAY) return result;
    for (value const& entry : types.as_array()) {
        if (entry.kind() != vkARRAY || entry.as_array().size() != 2) continue;
        value const& name = entry.as_array()[0];
        value const& patterns = entry.as_array()[1];
        if (name.kind() != vkSTRING || patterns.kind() != vkARRAY) continue;
        px_file_type type{name.as_string(), {}};
        for (value const& pattern : patterns.as_array())
            if (pattern.kind() == vkSTRING) type.extensions.push_back(pattern.as_string());
        result.push_back(std::move(type));
    }
    return result;
}

void api_open_dialog(int version, value const& types, std::string const& folder, uint32_t flags,
                     plugin_api::object_id callback) {
    SP<plugin_callback> held(new plugin_callback(version, callback));
    // Bit 0 asks for several files.
    open_file_dialog(nullptr, dialog_file_types(types), substring(folder), (flags & 1) != 0,
                     [held](path_list_result const& result) { held->call_optional_strings(native_paths(result)); });
}

void api_save_dialog(int version, value const& types, std::string const& folder, std::string const& name,
                     std::string const& extension, plugin_api::object_id callback) {
    SP<plugin_callback> held(new plugin_callback(version, callback));
    save_file_dialog(nullptr, dialog_file_types(types), substring(folder), substring(name), substring(extension),
                     [held](path_result const& result) {
                         held->call_optional_string(result.has_value
                                                        ? std::optional<std::string>(convert_to_native_path(result.path))
                                                        : std::nullopt);
                     });
}

void api_select_folder_dialog(int version, std::string const& folder, bool allow_several,
                              plugin_api::object_id callback) {
    SP<plugin_callback> held(new plugin_callback(version, callback));
    select_folder_dialog(nullptr, substring(folder), allow_several,
                         [held](path_list_result const& result) { held->call_optional_strings(native_paths(result)); });
}

void api_choose_font_dialog(int version, plugin_api::object_id callback, std::string const& face,
                            std::optional<int32_t> size) {
    SP<plugin_callback> held(new plugin_callback(version, callback));
    px_choose_font(nullptr, null_when_empty(face), size,
                   [held](font_result const& result) { held->call_value(chosen_font(result)); });
}
