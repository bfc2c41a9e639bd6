#pragma once
// The about window: the product's name, a line about it, and the channel
// and build it runs.

#include <string>

#include "app/secondary_windows/secondary_window_content.h"

class secondary_window_list;
class theme;
class window;
class window_factory;

extern theme_class about_window_class;

class about_window final : public secondary_window_content {
public:
    explicit about_window(std::string const& build);
    ::theme_class* theme_class() const override { return &about_window_class; }
};

// Opens one more about window above the parent; nothing when the factory
// makes no window.
window* show_about_window(window* parent, window_factory* factory, theme* t, secondary_window_list* list,
                          std::string const& build);
