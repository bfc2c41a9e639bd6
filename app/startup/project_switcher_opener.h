#pragma once
// The windows' filter windows ("Switch Project") opened for real: a list
// under a one-line input in a small window of its own, in the theme of the
// editor windows. Main thread only; lives as long as the process.

#include "app/window/filter_window_opener.h"

class application_window_list;
class TextServices;

class project_switcher_opener final : public filter_window_opener {
public:
    project_switcher_opener(application_window_list* windows, TextServices* text) : windows(windows), text(text) {}

    void open(std::vector<std::string> const& rows, char const* caption, filter_state* remembered,
              function<void(int row, bool ctrl)> chosen) override;

private:
    application_window_list* const windows;
    TextServices* const text;
};
