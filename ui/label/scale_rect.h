#pragma once
// A theme rectangle in device pixels: each side times the UI scale, rounded
// to the nearest whole pixel with halves toward zero.

#include "render/geometry.h"

rect scale_rect(rect logical);
