#pragma once
// The folder that open and save dialogs start in: set from the "default_dir"
// setting and to the folder of each file opened. Main thread only.

#include <string>

#include "core/substring.h"

void set_default_directory(substring directory);
// Empty until first set.
std::string get_default_directory();
