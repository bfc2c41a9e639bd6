#pragma once
// Runs a release once a resource went unused for a given time. Each use
// moves the deadline on instead of leaving a check queued, so a window that
// keeps painting wakes nothing to find that it still paints. The release
// runs on GLib's default main context (the GTK main loop). Main thread.

#include "core/function.h"

class idle_release_timer {
public:
    idle_release_timer(int idle_ms, function<void()> release);
    ~idle_release_timer();
    idle_release_timer(idle_release_timer const&) = delete;
    idle_release_timer& operator=(idle_release_timer const&) = delete;

    // A use now: the release comes idle_ms from here, unless used again.
    void used();
    // No release is due until the next use.
    void stop();
    bool pending() const { return source != 0; }

private:
    static int on_idle(void* self);

    int idle_ms;
    function<void()> release;
    unsigned source = 0;
};
