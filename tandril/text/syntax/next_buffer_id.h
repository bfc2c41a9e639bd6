#pragma once
// Ids of buffers and views come from one counter, so that an id names one
// object of either kind.

#include <cstdint>

// Increments the counter and returns the new value; the first is 1.
uint32_t next_buffer_id();
