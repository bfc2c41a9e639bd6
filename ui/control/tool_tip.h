#pragma once
// The control that shows a tool tip's text: null for an empty text,
// otherwise a column of class "tool_tip_control" with one label of class
// "tool_tip_label_control" per line, under the given theme.

#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"

class control;
class theme;

SP<control> create_tool_tip_control(theme* t, substring text);

// The line a tool tip label shows; empty for any other control.
std::string tool_tip_line(control const* label);
