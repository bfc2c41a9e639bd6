#pragma once
// A package's ".python-version" file: which runner its plug-ins run in.

#include <string>

#include "core/substring.h"

struct python_version_reading {
    int version = 0;  // python_invalid: the package's plug-ins run nowhere
    // Empty for a valid version; else the line the log gets.
    std::string message;
};

// `content` is null for an empty or unreadable file. Trailing white space
// is dropped; leading white space is not.
python_version_reading read_python_version(std::string const& package, substring path, char const* content,
                                           size_t size);
