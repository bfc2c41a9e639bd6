#pragma once
// What a display test does on the rig's desktop: xdotool steps, the active
// window's title, and the windows the window manager lists.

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
