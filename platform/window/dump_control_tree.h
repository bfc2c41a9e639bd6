#pragma once
// The text that the control-tree log shows for the controls under a point:
// each control's theme classes, set attributes, place and size, and the
// theme properties that differ from their defaults, then the children under
// the point, indented one more.

#include <string>

class control;

// The point is in the control's coordinates.
std::string dump_control_tree(control* c, unsigned depth, double x, double y);
// The name of an attribute bit (1 to 63), "unknown" for a bit without one.
char const* attribute_bit_name(int bit);
