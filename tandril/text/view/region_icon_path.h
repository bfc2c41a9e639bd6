#pragma once
// The resource a named region set's gutter icon is read from: a text with
// a "/" is a path below "res://", any other names one of the default
// theme's common icons.

#include <string>
#include <string_view>

std::string region_icon_path(std::string_view icon);
