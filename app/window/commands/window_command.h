#pragma once
// What the window commands share: the base that holds the window, the
// window's variables for expanding arguments, and the string entries of an
// array argument.

#include <map>
#include <string>
#include <vector>

#include "ui/commands/command.h"

class edit_window;

class window_command : public command {
public:
    window_command(char const* name, edit_window* w) : name_(name), window(w) {}
    char const* name() const override { return name_; }
    using command::caption;
    using command::is_checked;
    using command::is_enabled;
    using command::is_visible;
    using command::run;

private:
    char const* name_;

protected:
    edit_window* window;
};

// The window's variables ("file", "file_path", ...) as text.
std::map<std::string, std::string> window_variables(edit_window* w);
// The text with the window's variables expanded.
std::string expand_window_variables(edit_window* w, std::string const& text);
// The strings of the array `key`; other entries, or another kind, give none.
std::vector<std::string> string_entries(value const& args, char const* key);
// The string `key`, or empty.
std::string string_argument(value const& args, char const* key);
