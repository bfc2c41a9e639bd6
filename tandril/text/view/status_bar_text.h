#pragma once
// What the status bar shows for a view: the plug-ins' status texts in key
// order, each followed by ", ", then the selection's description.

#include <string>

class TextBufferView;

// UTF-8; no trailing ", " when the description is empty.
std::string status_bar_text(TextBufferView const& view);
