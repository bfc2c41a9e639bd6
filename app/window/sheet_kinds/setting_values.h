#pragma once
// A setting read as one kind: a value of another kind counts as absent.

#include <cstdint>
#include <string>

#include "core/substring.h"

class settings;

bool bool_setting(settings const& layer, substring key, bool fallback);
// Numbers are truncated towards zero.
int64_t int_setting(settings const& layer, substring key, int64_t fallback);
double number_setting(settings const& layer, substring key, double fallback);
std::string string_setting(settings const& layer, substring key, substring fallback);
