#pragma once
// A filter that sees each window event before the control tree: the window
// offers an event to its aspects in order until one consumes it; the ones
// after that only observe it.

struct input_event;

class window_aspect {
public:
    virtual ~window_aspect() = default;
    // True when consumed.
    virtual bool handle_event(input_event const& event) = 0;
    // An earlier aspect consumed the event.
    virtual void observe_event(input_event const&) {}
};
