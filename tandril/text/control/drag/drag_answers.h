#pragma once
// How a pointer drag of the text answers keys, characters and buttons: any
// key but the modifiers ends it and goes on, so that it is typed; the
// release of its own button ends it; a motion to a point that is not finite
// is taken and forgotten.

#include <cstdint>

struct input_event;

// The drag_answer_code for those events; -1 for any other kind.
int drag_answer_for_keys_and_buttons(input_event const& event, int button);
