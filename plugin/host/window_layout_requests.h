#pragma once
// The window requests that read and set the grid of groups, in value form:
// {"rows": [fractions], "cols": [fractions], "cells": [[x1, y1, x2, y2]]}.

#include <cstdint>

#include "core/value.h"

// Null when the window is gone.
value api_window_get_layout(uint32_t window_id);
// Applies an object value, regrouping the sheets; other values are
// ignored. Always 0.
int32_t api_window_set_layout(uint32_t window_id, value const& layout);
