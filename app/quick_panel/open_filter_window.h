#pragma once
// A filter window in a native window of its own (the project switcher):
// at least 380 by 500 (scaled), or the size its state remembers. The window
// ends on a choice, a cancel or when it goes inactive; `done` runs once, with
// the entry or -1, after the native window was closed.

#include <memory>

#include "app/quick_panel/filter_window.h"

class theme;
class window;
class window_factory;

struct filter_window_host {
    window* parent = nullptr;
    window_factory* factory = nullptr;
    // Null for the built-in look.
    ::theme* theme = nullptr;
    // Told of the shown window (the application's list of small windows).
    function<void(window*)> shown;
};

void open_filter_window(filter_window_host host, SP<tandril_text_control> input,
                        std::unique_ptr<filter_window::handler> h, filter_state* state, int preselected_entry,
                        char const* title, SP<filter_source> source,
                        function<void(int entry, input_event const& event)> done);
