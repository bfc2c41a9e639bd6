#pragma once
// What the contents of every secondary window share: Escape closes the
// window (its release is swallowed too), and so do "cancel",
// "close_window" and "close".

#include "ui/control/themed_container_control.h"

class secondary_window_content : public themed_container_control {
public:
    bool pre_handle_input(input_event const& event) override;
    void create_commands(std::vector<command*>* out) override;

private:
    void close_window();
};
