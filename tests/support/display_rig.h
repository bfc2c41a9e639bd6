#pragma once
// A private X display for window tests: Xvfb (its display number read back
// through -displayfd), a session bus of its own, and openbox as the window
// manager (virtual desktops, full screen, maximising), with the environment
// that keeps GTK to them and away from the user's desktop: GDK_BACKEND=x11,
// no accessibility bridge, memory GSettings, a private XDG_RUNTIME_DIR and
// HOME (the XDG folder variables unset, so that GLib derives them from it),
// software OpenGL and a pinned font configuration. Every process is
// stopped by its pid when the rig goes.
//
// Tests that need it skip when it cannot start (no Xvfb installed), saying
// why.

#include <sys/types.h>

#include <string>
#include <vector>

#include "tests/support/child_process.h"

namespace test_support {

class display_rig {
public:
    display_rig();
    ~display_rig();
    display_rig(display_rig const&) = delete;
    display_rig& operator=(display_rig const&) = delete;

    // Empty when the rig runs, else what failed.
    std::string const& error() const { return failure; }

    // The changes that put a child onto the rig's display and bus.
    environment_changes const& environment() const { return changes; }
    // Makes them in this process (for tests that start GTK themselves).
    void apply_to_this_process() const;

    pid_t xvfb() const { return xvfb_pid; }
    std::string const& display() const { return display_name; }

    // Runs a program on the rig's display (xrdb, glxinfo) and returns its
    // exit status.
    int run(std::vector<std::string> const& argv, std::string* output = nullptr) const;

private:
    bool start_xvfb();
    bool start_bus();
    bool start_window_manager();
    void stop(pid_t& pid);

    std::string folder;
    std::string display_name;
    environment_changes changes;
    pid_t xvfb_pid = -1;
    pid_t bus_pid = -1;
    pid_t wm_pid = -1;
    std::string failure;
};

// Finds a program on PATH; empty when there is none.
std::string find_program(std::string const& name);

}  // namespace test_support
