#pragma once
// What a plug-in learns of the interface's look: the desktop's style, the
// theme and colour scheme the preferences name and resolve to, and the
// palette of the current window's theme (left out without a window).

#include "core/value.h"

value api_ui_info();
