#include "tandril/text/token/selection/selection_region.h"

#include <ostream>

#include "core/binary_stream.h"
#include "core/value.h"

SelectionRegion SelectionRegion::intersection(SelectionRegion const& other) const {
    if (end() > other.begin() && begin() < other.end())
        return SelectionRegion(std::max(begin(), other.begin()), std::min(end(), other.end()));
    return SelectionRegion(0, 0);
}

SelectionRegion SelectionRegion::cover(SelectionRegion const& other) const {
    int64_t const lo = std::min(begin(), other.begin());
    int64_t const hi = std::max(end(), other.end());
    return reversed() ? SelectionRegion(hi, lo) : SelectionRegion(lo, hi);
}

bool SelectionRegion::intersects(SelectionRegion const& other) const {
    int64_t const s1 = begin(), e1 = end(), s2 = other.begin(), e2 = other.end();
    if (s1 == s2 && e1 == e2) return true;
    return (s1 < s2 && s2 < e1) || (s1 < e2 && e2 < e1) || (s2 < s1 && s1 < e2) || (s2 < e1 && e1 < e2);
}

bool SelectionRegion::intersectsOrAdjacentIfEmpty(SelectionRegion const& other) const {
    if (intersects(other)) return true;
    if (empty() && (a == other.a || a == other.b)) return true;
    return other.empty() && (other.a == a || other.a == b);
}

std::ostream& operator<<(std::ostream& out, SelectionRegion const& r) {
    return out << '(' << r.a << ',' << r.b << ':' << r.xpos << ')';
}

value to_value(SelectionRegion const& r) { return value(value_array{value::make_int(r.a), value::make_int(r.b)}); }

bool from_value(value const& v, SelectionRegion* out) {
    if (v.kind() != vkARRAY || v.as_array().size() != 2) return false;
    long a = 0, b = 0;
    if (!v.as_array()[0].copy_to(&a)) return false;
    out->a = a;
    if (!v.as_array()[1].copy_to(&b)) return false;
    out->b = b;
    return true;
}

binary_output_stream& operator<<(binary_output_stream& out, SelectionRegion const& r) {
    return out << static_cast<long>(r.a) << static_cast<long>(r.b) << r.xpos;
}

binary_input_stream& operator>>(binary_input_stream& in, SelectionRegion& r) {
    long a = 0, b = 0;
    in >> a >> b >> r.xpos;
    r.a = a;
    r.b = b;
    return in;
}
