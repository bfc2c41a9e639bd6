/*
 * Keeps at most one GLib timeout, whose id is in source; 0 means none is pending.
 */
#include "platform/idle_release_timer.h"

#include <glib.h>

#include <utility>

idle_release_timer::idle_release_timer(int idle_ms, function<void()> release)
    : idle_ms(idle_ms), release(std::move(release)) {}

// The timeout carries a raw pointer to this object, so it has to be removed before the object
// goes.
idle_release_timer::~idle_release_timer() { stop(); }

void idle_release_timer::used() {
    stop();
    source = g_timeout_add(static_cast<guint>(idle_ms), on_idle, this);
}

void idle_release_timer::stop() {
    if (source == 0) return;
    g_source_remove(source);
    source = 0;
}

int idle_release_timer::on_idle(void* self) {
    auto* timer = static_cast<idle_release_timer*>(self);
    // Cleared first: the release may use the resource again and re-arm.
    timer->source = 0;
    timer->release();
    return G_SOURCE_REMOVE;
}
