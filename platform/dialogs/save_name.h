#pragma once
// The file name the save dialog proposes.

#include <string>

#include "core/substring.h"

// The default name, or "untitled" when it is empty, given the extension
// when one is asked for and the name has none of its own.
std::string proposed_save_name(substring default_name, substring extension);
