#pragma once
// The Python versions plug-ins and the console name: each names one of the
// two runners.

#include "core/substring.h"

inline constexpr int python_invalid = 0;
inline constexpr int python_3_3 = 1;
inline constexpr int python_3_14 = 2;

// "3.3" the 3.3 runner; "3.8", "3.13" and "3.14" the 3.14 runner; anything
// else invalid.
int parse_python_version(substring text);
// "Python 3.3", "Python 3.14", or "Invalid Python".
char const* python_version_name(int version);
// The runner processes running now (any thread).
int count_running_plugin_runners();
