#pragma once
// The view's "syntax" setting: the resource path of its syntax.

#include <string>

class TextBufferView;

// Empty when the setting is absent or not a string.
std::string syntax_setting(TextBufferView const& view);
