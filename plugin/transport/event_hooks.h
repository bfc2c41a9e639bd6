#pragma once
// The listener hooks an event reaches, which both sides read: the runner
// calls them, and the editor leaves out an event whose hooks no plug-in of
// a runner has.

#include <cstdint>

namespace plugin_api {

// Events 7 to 32 call `hook` of corvane_plugin, `async_hook` (when not
// null) on the asynchronous thread, and first attach the view when
// `attaches_view`.
struct notification_hooks {
    char const* hook;
    char const* async_hook;
    bool attaches_view;
};

inline constexpr uint32_t first_notification_event = 7;
inline constexpr uint32_t last_notification_event = 32;

// Events 7 to 32, in id order.
extern notification_hooks const notification_events[last_notification_event - first_notification_event + 1];

// The hooks of an event, none for an event that must always be sent: one
// that attaches or detaches a view's listeners (which changes the hooks),
// one that the runner answers later by a request (38), one outside 7 to 39.
struct event_hooks {
    char const* hook = nullptr;
    char const* async_hook = nullptr;
};
bool skippable_event_hooks(uint32_t event_id, event_hooks* hooks);

}  // namespace plugin_api
