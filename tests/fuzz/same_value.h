#pragma once
// Value equality for values that went through JSON text, which keeps 12
// significant digits of a double: doubles within that precision, and
// arrays and objects element by element; everything else exactly.

#include <cmath>

#include "core/value.h"

inline bool same_value(value const& a, value const& b) {
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case vkDOUBLE: {
        double const x = a.as_double(), y = b.as_double();
        return x == y || std::fabs(x - y) <= 1e-11 * std::fmax(std::fabs(x), std::fabs(y));
    }
    case vkARRAY: {
        value_array const& x = a.as_array();
        value_array const& y = b.as_array();
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!same_value(x[i], y[i])) return false;
        return true;
    }
    case vkOBJECT: {
        value_map const& x = a.as_object();
        value_map const& y = b.as_object();
        if (x.size() != y.size()) return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i->first != j->first || !same_value(i->second, j->second)) return false;
        return true;
    }
    default: return a == b;
    }
}
