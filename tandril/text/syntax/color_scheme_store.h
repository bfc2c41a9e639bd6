#pragma once
// ColorSchemeStore: the stylers of colour schemes by resource name. Only an
// interface, so that the core's palette and the text buffer can hold and call
// a store without linking the code that reads scheme files.

#include <string>

#include "core/ref_counted.h"
#include "tandril/text/syntax/styler.h"

class ColorSchemeStore {
public:
    virtual ~ColorSchemeStore() = default;

    // The scheme's styler, loaded on first use and cached by the store; an
    // empty name gives the store's default styler. Never null.
    virtual SP<Styler> get_styler(std::string const& name) = 0;
};
