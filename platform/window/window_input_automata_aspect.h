#pragma once
// The key-binding aspect: feeds key presses and typed characters to the
// binding matcher, forgets a half-typed chord after 1500 ms, shows
// characters that may still become a chord in a composition control, and
// runs bound commands along the focus chain; unbound input goes to the
// focused control.

#include <cstdint>
#include <vector>

#include "core/ref_counted.h"
#include "platform/window/binding_matcher.h"
#include "platform/window/window_aspect.h"

class control;
class window_impl;

class window_input_automata_aspect : public window_aspect {
public:
    explicit window_input_automata_aspect(window_impl* w);
    bool handle_event(input_event const& event) override;
    void observe_event(input_event const& event) override;

    // Runs what is pending as unbound input and commits a composition.
    void reset();
    binding_matcher& matcher() { return automaton; }

private:
    void note_key_time();
    bool run_results(std::vector<binding_match> const& results);
    void begin_composition_with_pending();

    window_impl* win;
    binding_matcher automaton;
    int64_t last_key_time = 0;
    SP<control> composition;
    int32_t last_pressed_key = 0;
};
