#pragma once
// The "event" argument of commands started by the pointer or from a menu:
// which modifiers were held, where (in unscaled units) and which button.
// Modifier flags are those of key_modifier (shift 0x20, ctrl 0x40, alt 0x80,
// super 0x100, altgr 0x200).

#include <cstdint>
#include <string>

#include "core/substring.h"
#include "core/value.h"

// Sets "modifier_keys" of an object to an object holding true for each flag
// present: "shift", "ctrl" and "primary" (both for ctrl), "alt", "super",
// "altgr". A value that is not an object is left alone.
void add_modifier_keys(value* object, uint32_t modifiers);

// Sets "x" and "y" of an object to the device-pixel position divided by the
// UI scale. A value that is not an object is left alone.
void add_event_position(value* object, double x, double y);

// Reads "x" and "y" back in device pixels; an absent or non-numeric member
// leaves its output unchanged. The integer form reads whole numbers
// (truncating) and truncates the product toward zero.
void event_position(value const& event, double* x, double* y);
void event_position_int(value const& event, int* x, int* y);

// The command with an "event" argument {"button", "x", "y" (as given),
// "modifier_keys"}; arguments that are not an object become one, and an
// existing "event" is kept. The arguments are always written, even {}.
// A string that does not parse is returned unchanged.
std::string add_event_to_command_string(substring command, uint32_t modifiers, int button, double x, double y);

// Gives every command item of a menu value (an array of items, nested under
// "children") the argument "event": added when the item has no "args",
// replaced when "args" is an object, and left alone otherwise.
void add_event_to_menu_items(value* menu, value const& event);
