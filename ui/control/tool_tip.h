#pragma once
// The control that shows a tool tip's text: null for an empty text; a text
// of several lines a column of class "tool_tip_control" with one label of
// class "tool_tip_label_control" per non-empty line; one line a themed
// container of class "tool_tip_control" around such a label. The tree is
// styled by the given theme.

#include <string>

#include "core/ref_counted.h"

class control;
class theme;

SP<control> make_tool_tip_control(theme* t, std::string const& text);

// The line a tool tip label shows; empty for any other control.
std::string tool_tip_line(control const* label);
