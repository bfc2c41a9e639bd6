/*
 * Both overloads hash the viewed bytes through one function, so they agree.
 */
#include "core/hash_bytes.h"
#include "core/substring.h"

uint64_t hash_value(substring s) { return hash_bytes_64(s.begin, s.length()); }

uint64_t std::hash_value(std::string const& s) { return ::hash_value(substring(s)); }
