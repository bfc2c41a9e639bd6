#pragma once
// SelectionRegion: a stretch of a document's text between two character
// positions a and b, in either order (a caret when they are equal). The
// orientation is part of the value; begin and end are the smaller and the
// larger position. xpos is a horizontal layout position carried along for
// the views, -1 meaning none.

#include <algorithm>
#include <cstdint>
#include <iosfwd>

class binary_input_stream;
class binary_output_stream;
class value;

struct SelectionRegion {
    int64_t a = 0;
    int64_t b = 0;
    double xpos = -1.0;

    SelectionRegion() = default;
    SelectionRegion(int64_t a, int64_t b, double xpos = -1.0) : a(a), b(b), xpos(xpos) {}

    int64_t begin() const { return std::min(a, b); }
    int64_t end() const { return std::max(a, b); }
    int64_t size() const { return end() - begin(); }
    bool empty() const { return a == b; }
    bool reversed() const { return a > b; }

    // By begin, then end; orientation and xpos are ignored, so a region and
    // its reverse are equivalent.
    bool operator<(SelectionRegion const& other) const {
        return begin() < other.begin() || (begin() == other.begin() && end() < other.end());
    }

    // The overlap, forward; regions that only touch or lie apart give the
    // empty region at 0. An empty region strictly inside the other gives
    // itself.
    SelectionRegion intersection(SelectionRegion const& other) const;
    // The smallest region holding both, reversed when this one is.
    SelectionRegion cover(SelectionRegion const& other) const;
    // Equal begin and end, or an end of one strictly inside the other.
    bool intersects(SelectionRegion const& other) const;
    // intersects(), or one of the two is empty and sits on an end of the other.
    bool intersectsOrAdjacentIfEmpty(SelectionRegion const& other) const;
    // Ends included.
    bool contains(int64_t p) const { return begin() <= p && p <= end(); }
    bool contains(SelectionRegion const& other) const { return contains(other.a) && contains(other.b); }
    // The closed ranges meet; sharing an end is enough.
    bool touches(SelectionRegion const& other) const {
        return begin() <= other.end() && other.begin() <= end();
    }
};

// Same a and same b: orientation counts, xpos does not.
inline bool operator==(SelectionRegion const& x, SelectionRegion const& y) { return x.a == y.a && x.b == y.b; }
inline bool operator!=(SelectionRegion const& x, SelectionRegion const& y) { return !(x == y); }

// (3,7:-1)
std::ostream& operator<<(std::ostream& out, SelectionRegion const& r);

// [a, b]; xpos is not stored.
value to_value(SelectionRegion const& r);
// An array of exactly two integers (or numbers that convert to them). Never
// touches xpos; a may already be set when b fails.
bool from_value(value const& v, SelectionRegion* out);

// a, b and xpos, 8 bytes each.
binary_output_stream& operator<<(binary_output_stream& out, SelectionRegion const& r);
binary_input_stream& operator>>(binary_input_stream& in, SelectionRegion& r);
