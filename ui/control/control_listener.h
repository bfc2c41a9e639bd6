#pragma once
// Learns of one control's end, focus changes and command table, without
// owning the control. The control never owns its listeners.

#include <vector>

class command;
class control;

class control_listener {
public:
    virtual ~control_listener() = default;
    virtual void on_destroyed(control*) {}
    virtual void on_focus_gained(control*) {}
    virtual void on_focus_lost(control*) {}
    // Commands added here belong to the control's table from then on.
    virtual void add_commands(std::vector<command*>*) {}
};
