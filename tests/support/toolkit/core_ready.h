#pragma once
// The toolkit's name tables and command tables hash their keys, which the
// core library allows once it is set up: every toolkit test program does
// so before its tests run.

#include "core/init_core.h"

inline bool const toolkit_core_ready = (init_core(), true);
