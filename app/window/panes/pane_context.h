#pragma once
// What the application gives every new pane: the overlays it hosts (the
// quick panel, the command palette, and those of the window's add-ons).

class edit_window;
class pane_container_control;

class pane_context {
public:
    virtual ~pane_context() = default;
    // Registers the overlays of a pane the window has just made.
    virtual void add_overlays(edit_window& window, pane_container_control& pane) = 0;
};
