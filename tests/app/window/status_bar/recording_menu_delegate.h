#pragma once
// The application's menu delegate while it lives, writing down the
// commands it is asked to run.

#include <string>
#include <vector>

#include "platform/menu_delegate.h"

namespace progress_test {

class recording_menu_delegate final : public px_menu_delegate {
public:
    recording_menu_delegate() : previous(px_get_menu_delegate()) { px_set_menu_delegate(this); }
    ~recording_menu_delegate() override { px_set_menu_delegate(previous); }
    void run_menu_command(substring command, px_window_t*, px_popup_point const*, bool, bool) override {
        commands.push_back(command.str());
    }
    void update_menu_item(substring, px_window_t*, px_popup_point const*, px_menu_item_state*,
                          string_buffer*) override {}

    std::vector<std::string> commands;

private:
    px_menu_delegate* previous;
};

}  // namespace progress_test
