#pragma once
// The retired schemes of "Packages/Color Scheme - Default/", which now live
// in "Packages/Color Scheme - Legacy/".

#include "core/substring.h"

// Letter case ignored.
bool is_retired_scheme(substring path);
