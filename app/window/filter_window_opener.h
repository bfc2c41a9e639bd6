#pragma once
// What the window's own lists ("Switch Project") open through: a filter
// window in a native window of its own, which comes with the quick panels
// above this library; tests record it.

#include <string>
#include <vector>

#include "core/function.h"

struct filter_state;

class filter_window_opener {
public:
    virtual ~filter_window_opener() = default;
    // `chosen` hears the row picked (negative: cancelled) and whether ctrl
    // was held with it.
    virtual void open(std::vector<std::string> const& rows, char const* caption, filter_state* remembered,
                      function<void(int row, bool ctrl)> chosen) = 0;
};
