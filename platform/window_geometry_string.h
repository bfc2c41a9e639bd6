#pragma once
// The saved geometry of a native window as session files keep it: twelve
// comma-separated decimal integers (the desktop last, written unsigned).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct window_geometry {
    int32_t full_screen = 0, maximised = 0, iconified = 0, sticky = 0, keep_above = 0;
    int32_t x = 0, y = 0, right = 0, bottom = 0;  // the frame
    int32_t screen_width = 0, screen_height = 0;
    int32_t desktop = -1;  // -1 for all desktops, or a string of eleven numbers
};

std::string format_window_geometry(window_geometry const& geometry);

// Reads the numbers the way "%d,%d,..." does (blanks before each number, an
// optional sign), stopping at the first that is missing, malformed or out of
// 32-bit range; the desktop may be written unsigned. Nothing unless eleven
// or twelve numbers were read.
std::optional<window_geometry> parse_window_geometry(std::string_view text);
