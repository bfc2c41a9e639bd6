#pragma once
// The icons every window shows unless it has its own.

// `paths` separated by ":"; those that load become the default icon list,
// when at least one does. Main thread only.
void px_set_default_icons(char const* paths);
