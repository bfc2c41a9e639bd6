#pragma once
// The application's window list as the plug-in requests see it.

#include "plugin/host/plugin_windows.h"

class application_window_list;

class plugin_window_list final : public plugin_window_source {
public:
    explicit plugin_window_list(application_window_list& windows) : list(windows) {}
    std::vector<edit_window*> windows() const override;
    edit_window* current_window() const override;
    window_list* application_list() const override;

private:
    application_window_list& list;
};
