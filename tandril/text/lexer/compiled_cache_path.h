#pragma once
// compiled_cache_path: the cache file that holds the compiled form of a
// syntax. "Packages/Lang/Lang.corvane-syntax" is cached in
// "Cache/Lang/Lang.corvane-syntax.rcache", and a syntax under "Cache/" right
// beside itself. The parsed definition's cache uses the same rule with
// ".cache", so both files of one syntax lie side by side.

#include <string>

#include "core/substring.h"

// Empty for a path outside "Packages/" and "Cache/" or one that is not
// normalised (see is_normalised_resource_path): no cache is kept for it.
std::string syntax_cache_path(substring syntax_path, substring suffix);
std::string compiled_cache_path(substring syntax_path);
