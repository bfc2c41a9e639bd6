#pragma once
// What a display test does on the rig's desktop: xdotool steps, the active
// window's title and picture, and the windows the window manager lists.

#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/display_rig.h"

namespace test_support {

class desktop_actions {
public:
    explicit desktop_actions(display_rig const& rig) : rig(rig) {}

    // True when xdotool ran its steps; its output goes to *output.
    bool xdotool(std::vector<std::string> steps, std::string* output = nullptr) const {
        steps.insert(steps.begin(), "xdotool");
        return rig.run(steps, output) == 0;
    }

    // True once a window whose name holds `name` shows. xdotool's search
    // fails with BadWindow when a window it looks at goes meanwhile (a
    // starting program makes and drops short-lived ones), so it is asked
    // again until about `timeout_ms` passed.
    bool wait_for_window(std::string const& name, int timeout_ms) const {
        for (int waited = 0;; waited += 50) {
            if (xdotool({"search", "--sync", "--name", name})) return true;
            if (waited >= timeout_ms) return false;
            usleep(50000);
        }
    }

    std::string active_title() const {
        std::string title;
        rig.run({"xdotool", "getactivewindow", "getwindowname"}, &title);
        while (!title.empty() && title.back() == '\n') title.pop_back();
        return title;
    }

    // The active title once it is `expected`, or the last one seen after
    // about `timeout_ms`.
    std::string wait_for_active_title(std::string const& expected, int timeout_ms) const {
        std::string title = active_title();
        for (int waited = 0; title != expected && waited < timeout_ms; waited += 50) {
            usleep(50000);
            title = active_title();
        }
        return title;
    }

    // Writes the active window as `import` shows it to `png`, waiting up to
    // about `timeout_ms` for a window to be active: given no window, import
    // would wait for a click on one. import's output goes to *output.
    bool screenshot_active_window(std::string const& png, int timeout_ms, std::string* output) const {
        std::string window;
        for (int waited = 0; window.empty(); waited += 50) {
            if (rig.run({"xdotool", "getactivewindow"}, &window) != 0) window.clear();
            while (!window.empty() && window.back() == '\n') window.pop_back();
            if (!window.empty()) break;
            if (waited >= timeout_ms) return false;
            usleep(50000);
        }
        return rig.run({"import", "-window", window, png}, output) == 0;
    }

    int window_count() const {
        std::string listed;
        rig.run({"wmctrl", "-l"}, &listed);
        int lines = 0;
        for (char c : listed) lines += c == '\n';
        return lines;
    }

private:
    display_rig const& rig;
};

}  // namespace test_support
