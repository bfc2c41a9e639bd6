#pragma once
// How the property types travel as values: booleans only as booleans,
// numbers as either number kind, text as strings, and the geometry and
// colour forms of render/value_conversions.h. A read that does not fit
// answers false and writes nothing.

#include <string>

#include "core/value.h"
#include "render/value_conversions.h"

inline value to_value(bool b) { return value::make_bool(b); }
inline value to_value(int i) { return value::make_int(i); }
inline value to_value(double d) { return value::make_double(d); }
inline value to_value(float f) { return value::make_double(f); }
inline value to_value(std::string const& s) { return value(s); }

inline bool from_value(value const& v, bool* out) {
    if (v.kind() != vkBOOL) return false;
    *out = v.as_bool();
    return true;
}
inline bool from_value(value const& v, int* out) { return v.is_number() && v.copy_to(out); }
inline bool from_value(value const& v, double* out) { return v.is_number() && v.copy_to(out); }
inline bool from_value(value const& v, float* out) { return v.is_number() && v.copy_to(out); }
inline bool from_value(value const& v, std::string* out) { return v.copy_to(out); }

// Texture slots and other unsigned ids; -1 from a theme stays all ones.
inline value to_value(unsigned int u) { return value::make_int(u); }
inline bool from_value(value const& v, unsigned int* out) { return v.is_number() && v.copy_to(out); }
