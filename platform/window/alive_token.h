#pragma once
// What work posted by a window holds instead of the window: the window
// clears it when it goes, so a late item finds nothing to do.

#include "core/ref_counted.h"

class window_impl;

struct alive_token : ref_counted {
    explicit alive_token(window_impl* w) : window(w) {}
    window_impl* window;  // main thread only
};
