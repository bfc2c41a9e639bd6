#pragma once
// What a control keeps of the touch points it is following: made on the
// control's first touch event, owned by it.

#include <cstdint>

#include "platform/interfaces/input_event.h"

struct pointer_gesture_state {
    int32_t touches_seen = 0;
    touch_event_fields last{};
};
