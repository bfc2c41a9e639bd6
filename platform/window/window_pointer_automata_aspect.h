#pragma once
// The mouse-binding aspect: button presses, releases and scroll steps
// matched against the mouse bindings run their command at the pointer.

#include "platform/window/window_aspect.h"
#include "ui/bindings/pointer_binding_matcher.h"

class window_impl;

class window_pointer_automata_aspect : public window_aspect {
public:
    explicit window_pointer_automata_aspect(window_impl* w);
    bool handle_event(input_event const& event) override;
    // A press another aspect consumed leaves its release unbound.
    void observe_event(input_event const& event) override;

    void reset_press() { automaton.reset_press(); }
    pointer_binding_matcher& matcher() { return automaton; }

private:
    window_impl* win;
    pointer_binding_matcher automaton;
};
