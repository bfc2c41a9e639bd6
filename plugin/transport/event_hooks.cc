#include "plugin/transport/event_hooks.h"

#include <iterator>

namespace plugin_api {

notification_hooks const notification_events[] = {
    {"on_modified", "on_modified_async", false},
    {"on_selection_modified", "on_selection_modified_async", false},
    {"on_load", "on_load_async", true},
    {"on_revert", "on_revert_async", true},
    {"on_reload", "on_reload_async", true},
    {"on_pre_save", "on_pre_save_async", false},
    {"on_post_save", "on_post_save_async", false},
    {"on_activated", "on_activated_async", false},
    {"on_deactivated", "on_deactivated_async", false},
    {"on_pre_close", nullptr, false},
    {"on_close", nullptr, false},
    {"detach_view", nullptr, false},
    {"on_new", "on_new_async", true},
    {"on_clone", "on_clone_async", true},
    {"on_pre_move", nullptr, false},
    {"on_post_move", "on_post_move_async", false},
    {"on_new_buffer", "on_new_buffer_async", false},
    {"on_associate_buffer", "on_associate_buffer_async", false},
    {"on_close_buffer", "on_close_buffer_async", false},
    {"on_new_project", "on_new_project_async", false},
    {"on_load_project", "on_load_project_async", false},
    {"on_pre_save_project", nullptr, false},
    {"on_post_save_project", "on_post_save_project_async", false},
    {"on_pre_close_project", nullptr, false},
    {"on_new_window", "on_new_window_async", false},
    {"on_pre_close_window", nullptr, false},
};
static_assert(std::size(notification_events) == last_notification_event - first_notification_event + 1);

namespace {

constexpr uint32_t detach_view_event = 18;

// Events 33 to 39; 38's answer comes by request, so it is always sent.
char const* const command_event_hooks[] = {
    "on_text_command", "on_window_command", "on_post_text_command", "on_post_window_command",
    "on_query_context", nullptr, "on_hover",
};

}  // namespace

bool skippable_event_hooks(uint32_t event_id, event_hooks* hooks) {
    if (event_id >= first_notification_event && event_id <= last_notification_event) {
        notification_hooks const& n = notification_events[event_id - first_notification_event];
        if (n.attaches_view || event_id == detach_view_event) return false;
        *hooks = {n.hook, n.async_hook};
        return true;
    }
    uint32_t const first_command_event = last_notification_event + 1;
    if (event_id < first_command_event || event_id >= first_command_event + std::size(command_event_hooks))
        return false;
    char const* hook = command_event_hooks[event_id - first_command_event];
    if (!hook) return false;
    *hooks = {hook, nullptr};
    return true;
}

}  // namespace plugin_api
