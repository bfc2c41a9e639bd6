#pragma once
// What clicked links would have done: the commands a menu delegate was
// asked to run (the URIs the desktop was asked to open are kept by
// recording_uri_backend), installed while the recorder lives.

#include <string>
#include <vector>

#include "platform/menu_delegate.h"
#include "tests/platform/desktop_integration/recording_uri_backend.h"

namespace test_support {

class recording_menu_delegate : public px_menu_delegate {
public:
    recording_menu_delegate() : previous(px_get_menu_delegate()) { px_set_menu_delegate(this); }
    ~recording_menu_delegate() override { px_set_menu_delegate(previous); }

    // "command record add_modifiers", and " at x y" with a click position.
    void run_menu_command(substring command, px_window_t*, px_popup_point const* context, bool record,
                          bool add_modifiers) override {
        std::string run = command.str() + (record ? " 1" : " 0") + (add_modifiers ? " 1" : " 0");
        if (context) run += " at " + std::to_string(int(context->x)) + " " + std::to_string(int(context->y));
        runs.push_back(run);
    }
    void update_menu_item(substring, px_window_t*, px_popup_point const*, px_menu_item_state*,
                          string_buffer*) override {}

    std::vector<std::string> runs;

private:
    px_menu_delegate* previous;
};

}  // namespace test_support
