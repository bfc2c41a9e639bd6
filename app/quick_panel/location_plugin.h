#pragma once
// What goto anything hands the text after a trigger character (":" a line,
// "@" a symbol, "#" a word) to: a handler working on one target sheet, with
// a list of its own or none.

#include <string>

#include "core/ref_counted.h"
#include "core/substring.h"

class control;

class location_plugin {
public:
    virtual ~location_plugin() = default;
    // The list to show under the input, or null.
    virtual ::control* control() = 0;
    virtual std::string theme_class() = 0;
    // 0 without a list.
    virtual double row_height(double available_width, double available_height) = 0;
    virtual void set_text(substring text) = 0;
    // Moves the list's selection one row.
    virtual void move(bool forward) = 0;
};
