#pragma once
// The control that shows a tool tip's text: null for an empty text,
// otherwise a "tool_tip_control" with one "tool_tip_label_control" label
// per line, under the given theme.

#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"

class control;
class theme;

SP<control> create_tool_tip_control(theme* t, substring text);

// The line a tool tip label shows; empty for any other control.
std::string tool_tip_line(control const* label);
