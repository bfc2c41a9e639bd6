#include "platform/session_bus_warmup.h"

#define GDK_DISABLE_DEPRECATION_WARNINGS
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <gtk/gtk.h>

#include <atomic>

#include "core/thread.h"
#include "platform/gtk_tables.inc"

namespace {

// GIO keeps its shared connection only while someone holds it.
std::atomic<void*> session_bus{nullptr};

void* connect_session_bus(void*) {
    set_current_thread_name("session bus");
    session_bus.store(gio_api.g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    return nullptr;
}

}  // namespace

void start_session_bus_connection() {
    // Without the function the registration connects on its own, as before.
    if (!gio_api.g_bus_get_sync) return;
    if (thread_handle const thread = create_thread(connect_session_bus, nullptr)) detach_thread(thread);
}
