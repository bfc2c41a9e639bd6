#pragma once
// The Python versions plug-ins and the console name: each names one of the
// two runners.

#include <cstdint>

#include "core/substring.h"

inline constexpr int python_invalid = 0;
inline constexpr int python_3_3 = 1;
inline constexpr int python_3_14 = 2;
// Any version: a filter only.
inline constexpr int python_any = 3;

// The runner index that serves a version: 0 for 3.3, 1 for 3.14, else -1.
int python_version_to_runner(int version);
// The version a runner index serves: 1, 2, or 0 for any other index.
int runner_python_version(uint64_t runner_index);

// "3.3" the 3.3 runner; "3.8", "3.13" and "3.14" the 3.14 runner; anything
// else invalid.
int parse_python_version(substring text);
// "Python 3.3", "Python 3.14", or "Invalid Python".
char const* python_version_name(int version);
// The runner processes running now (any thread).
int count_running_plugin_runners();
