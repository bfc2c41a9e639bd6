#pragma once
// Whether the desktop shows a dark appearance. The platform layer installs
// the function that asks the desktop (and keeps the answer) when it starts;
// until then, and in programs without a desktop, the appearance is light.
// The core's settings choose colour schemes by it.

inline bool (*px_dark_mode_query)() = nullptr;

inline bool px_is_dark_mode() { return px_dark_mode_query && px_dark_mode_query(); }
