/*
 * Implements the tagged union's lifetime, typed reads, member lookup, ordering, printing and
 * blending. The kind decides which union field is alive, so the code that builds, moves or frees a
 * payload switches on it, and an old payload has to be released while the kind still names it.
 * Constructors and assignments start strings, arrays and objects with placement new. Reads of
 * object members go through the const find_member and then a kind check or a copy_to overload.
 * Copying, comparing and printing recurse through nested containers, so their stack use grows with
 * the depth of the tree.
 */
#include "core/value.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <ostream>

#include "core/parsed_pattern.h"
#include "core/wide_string.h"

namespace {

// Truncates toward zero and clamps to [lo, hi]; NaN gives 0. Casting an
// out-of-range double to an integer is undefined, so the clamp comes first.
template <typename Int>
Int saturate_double(double d) {
    // NaN compares false with both bounds below and would otherwise reach the cast.
    if (std::isnan(d)) return 0;
    // The minimum is a negative power of two, so it converts exactly. For a 32-bit int, hi is -2 *
    // -1073741824 = 2147483648: 2147483647.5 lies below it and truncates to 2147483647, while
    // 2147483648.0 is clamped.
    constexpr double lo = static_cast<double>(std::numeric_limits<Int>::min());
    // hi is 2^bits, just above the largest value, which a double cannot hold.
    constexpr double hi = -2.0 * static_cast<double>(std::numeric_limits<Int>::min() / 2);
    if (d <= lo) return std::numeric_limits<Int>::min();
    if (d >= hi) return std::numeric_limits<Int>::max();
    return static_cast<Int>(d);
}

// The general form derives hi from the minimum, which is 0 here and would send positive input
// straight to the maximum. This range needs its own bounds, and 4294967295 is exact in a double.
template <>
unsigned int saturate_double<unsigned int>(double d) {
    if (std::isnan(d) || d <= 0) return 0;
    if (d >= 4294967295.0) return 4294967295u;
    return static_cast<unsigned int>(d);
}

// The bounds are compared in 64 bits, before narrowing: 3000000000 gives 2147483647 rather than a
// wrapped negative number.
int saturate_int64_to_int(int64_t i) {
    if (i < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    if (i > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    return static_cast<int>(i);
}

}  // namespace

// The union starts with no live member, so placement new begins the string's lifetime; assigning
// to string_ would use an object that does not exist yet. A null pointer becomes the empty string.
value::value(char const* s) : kind_(vkSTRING) { new (&string_) std::string(s ? s : ""); }
value::value(substring s) : kind_(vkSTRING) { new (&string_) std::string(s.begin, s.length()); }
value::value(std::string const& s) : kind_(vkSTRING) { new (&string_) std::string(s); }
value::value(std::string&& s) : kind_(vkSTRING) { new (&string_) std::string(std::move(s)); }
value::value(value_array const& a) : kind_(vkARRAY) { new (&array_) value_array(a); }
value::value(value_array&& a) : kind_(vkARRAY) { new (&array_) value_array(std::move(a)); }
value::value(value_map const& m) : kind_(vkOBJECT) { new (&object_) value_map(m); }
value::value(value_map&& m) : kind_(vkOBJECT) { new (&object_) value_map(std::move(m)); }

value value::make_int(int64_t i) {
    value v;
    v.set_int(i);
    return v;
}

value value::make_bool(bool b) {
    value v;
    v.set_bool(b);
    return v;
}

value value::make_double(double d) {
    value v;
    v.set_double(d);
    return v;
}

// copy_payload switches on this value's kind_, which the initializer list has therefore set
// already. Containers are copied deeply.
value::value(value const& other) : kind_(other.kind_), source_position_(other.source_position_) {
    copy_payload(other);
}

// The source may live inside this value (an element assigned to its own
// container), so it is copied or moved out before the old payload goes.
value& value::operator=(value const& other) {
    if (this == &other) return *this;
    if (kind_ < vkSTRING || other.kind_ < vkSTRING) {
        release();
        kind_ = other.kind_;
        source_position_ = other.source_position_;
        copy_payload(other);
        return *this;
    }
    // Both sides own payloads here. The copy is complete before this value changes, so an
    // allocation that throws leaves it as it was, and the move that follows cannot throw.
    value copy(other);
    return *this = std::move(copy);
}

value& value::operator=(value&& other) noexcept {
    if (this == &other) return *this;
    // A scalar owns nothing, so there is no payload to release before the new one is built in
    // place.
    if (kind_ < vkSTRING) {
        kind_ = other.kind_;
        source_position_ = other.source_position_;
        move_payload(other);
        return *this;
    }
    // For v = std::move(v.as_array()[0]), the source is destroyed by release() below. Its contents
    // wait in this local, and from here on `other` must not be read.
    value taken(std::move(other));
    release();
    // Set after release(), which needs the old kind, and before move_payload, which switches on
    // the new one.
    kind_ = taken.kind_;
    source_position_ = taken.source_position_;
    move_payload(taken);
    return *this;
}

// The blocks of a large tree's arrays and objects lie apart from the array
// holding them, and the free of each waited on its memory in turn; their
// chunks' counts are released in batches.
void value::release_elements() {
    // Called by release_payload for arrays longer than elements_fetched_ahead whose first element
    // is an array or object. The vector itself is destroyed by the caller afterwards.
    value* const elements = array_.data();
    size_t const count = array_.size();
    constexpr size_t ahead = elements_fetched_ahead;
    // A named guard, so that it lasts until the loop is over; an unnamed temporary would end on
    // this line.
    member_chunks::batched_frees const frees;
    for (size_t i = 0; i < count; ++i) {
        // With 10 elements and a distance of 8, steps 0 and 1 prefetch the blocks of elements 8
        // and 9, and later steps fetch nothing. The bound keeps the look-ahead inside the array.
        if (i + ahead < count && elements[i + ahead].kind_ >= vkSTRING) {
            // Strings, arrays and objects all begin with their data pointer;
            // a prefetch of any address is harmless.
            void const* data;
            // Copies the leading bytes of the payload through its address, whichever union member
            // is alive.
            std::memcpy(&data, &elements[i + ahead].int_, sizeof(data));
            __builtin_prefetch(data);
        }
        value& element = elements[i];
        element.release();
        // The vector's destructor still visits this element; a null kind keeps it from freeing the
        // payload a second time.
        element.kind_ = vkNULL;
    }
}

// Expects kind_ to be set and the union to hold no live payload, since placement new would
// overwrite one without freeing it. The default case carries null, integer, boolean and double
// alike as the same eight bytes.
void value::copy_payload(value const& other) {
    switch (kind_) {
    case vkSTRING: new (&string_) std::string(other.string_); break;
    case vkARRAY: new (&array_) value_array(other.array_); break;
    case vkOBJECT: new (&object_) value_map(other.object_); break;
    default: int_ = other.int_; break;
    }
}

int value::source_line() const { return source_position_ == -1 ? -1 : source_position_ & 0xffff; }

int value::source_column() const {
    // Columns from 32768 up make the packed number negative. Shifting it as unsigned brings in
    // zeros, so column 40000 comes back as 40000 and not as a negative number.
    return source_position_ == -1 ? -1 : static_cast<int>(static_cast<uint32_t>(source_position_) >> 16);
}

std::string& value::set_string() {
    if (kind_ == vkSTRING) {
        // An existing string is emptied in place, so references to it stay valid; a change of kind
        // ends the old payload and starts a new string.
        string_.clear();
    } else {
        release();
        kind_ = vkSTRING;
        new (&string_) std::string();
    }
    return string_;
}

value_map& value::set_object() {
    if (kind_ == vkOBJECT) {
        object_.clear();
    } else {
        // release() reads the old kind, so it must run before kind_ changes.
        release();
        kind_ = vkOBJECT;
        new (&object_) value_map();
    }
    return object_;
}

bool value::copy_to(int* out) const {
    if (kind_ == vkINT) {
        *out = saturate_int64_to_int(int_);
    } else if (kind_ == vkDOUBLE) {
        *out = saturate_double<int>(double_);
    } else {
        return false;
    }
    return true;
}

bool value::copy_to(unsigned int* out) const {
    if (kind_ == vkINT) {
        *out = static_cast<unsigned int>(int_);
    } else if (kind_ == vkDOUBLE) {
        *out = saturate_double<unsigned int>(double_);
    } else {
        return false;
    }
    return true;
}

bool value::copy_to(long* out) const {
    if (kind_ == vkINT) {
        *out = int_;
    } else if (kind_ == vkDOUBLE) {
        *out = saturate_double<long>(double_);
    } else {
        return false;
    }
    return true;
}

// Integers beyond 2^53 in magnitude may be rounded: 9007199254740993 reads as 9007199254740992.
bool value::copy_to(double* out) const {
    if (kind_ == vkINT) {
        *out = static_cast<double>(int_);
    } else if (kind_ == vkDOUBLE) {
        *out = double_;
    } else {
        return false;
    }
    return true;
}

bool value::copy_to(float* out) const {
    double d;
    if (!copy_to(&d)) return false;
    *out = static_cast<float>(d);
    return true;
}

bool value::copy_to(substring* out) const {
    if (kind_ != vkSTRING) return false;
    *out = substring(string_.data(), string_.data() + string_.size());
    return true;
}

bool value::copy_to(std::string* out) const {
    if (kind_ != vkSTRING) return false;
    *out = string_;
    return true;
}

bool value::copy_to(std::vector<std::string>* out) const {
    if (kind_ != vkARRAY) return false;
    // Cleared only once the kind is known to fit. ["a", 1, "b"] returns false and leaves just "a"
    // in the output; an empty array succeeds with an empty output.
    out->clear();
    for (value const& element : array_) {
        if (element.kind_ != vkSTRING) return false;
        out->push_back(element.string_);
    }
    return true;
}

// The views point into the elements' own strings, so they last only while the array and its
// strings stay unchanged.
bool value::copy_to(std::vector<substring>* out) const {
    if (kind_ != vkARRAY) return false;
    out->clear();
    for (value const& element : array_) {
        substring s;
        if (!element.copy_to(&s)) return false;
        out->push_back(s);
    }
    return true;
}

// A member that is present but null counts as present.
bool value::has_member(substring key) const { return kind_ == vkOBJECT && object_.find(key) != object_.end(); }

// The lookup the other member readers build on. The pointer refers into the object's own storage,
// so adding or removing members can invalidate it.
bool value::find_member(substring key, value const** out) const {
    if (kind_ != vkOBJECT) return false;
    auto it = object_.find(key);
    if (it == object_.end()) return false;
    *out = &it->second;
    return true;
}

// Casting const away is sound because this overload runs on a non-const value.
bool value::find_member(substring key, value** out) {
    value const* member;
    if (!static_cast<value const*>(this)->find_member(key, &member)) return false;
    *out = const_cast<value*>(member);
    return true;
}

bool value::get_member(substring key, value* out) const {
    value const* member;
    if (!find_member(key, &member)) return false;
    *out = *member;
    return true;
}

bool value::get_member(substring key, bool* out) const {
    value const* member;
    // Strict about the kind: an integer 0 or 1 is not taken for a boolean.
    if (!find_member(key, &member) || member->kind_ != vkBOOL) return false;
    *out = member->bool_;
    return true;
}

bool value::get_member(substring key, int* out) const {
    value const* member;
    // copy_to accepts both number kinds, so a member of 2.9 reads as 2.
    return find_member(key, &member) && member->copy_to(out);
}

bool value::get_member(substring key, std::string* out) const {
    value const* member;
    return find_member(key, &member) && member->copy_to(out);
}

bool value::get_member(substring key, substring* out) const {
    value const* member;
    return find_member(key, &member) && member->copy_to(out);
}

bool value::get_member(substring key, value_map* out) const {
    value const* member;
    if (!find_member(key, &member) || member->kind_ != vkOBJECT) return false;
    *out = member->object_;
    return true;
}

bool value::get_object_member(substring key, value const** out) const {
    value const* member;
    if (!find_member(key, &member) || member->kind_ != vkOBJECT) return false;
    *out = member;
    return true;
}

bool value::get_array_member(substring key, value_array const** out) const {
    value const* member;
    if (!find_member(key, &member) || member->kind_ != vkARRAY) return false;
    *out = &member->as_array();
    return true;
}

bool operator==(value const& a, value const& b) {
    // Differing kinds end it here, so the switch may read b through a's kind. Arrays of equal size
    // come back to this operator for each pair of elements.
    if (a.kind() != b.kind()) return false;
    switch (a.kind()) {
    case vkNULL: return true;
    case vkINT: return a.as_int() == b.as_int();
    case vkBOOL: return a.as_bool() == b.as_bool();
    case vkDOUBLE: return a.as_double() == b.as_double();
    case vkSTRING: return a.as_string() == b.as_string();
    case vkARRAY: return a.as_array() == b.as_array();
    case vkOBJECT: return a.as_object() == b.as_object();
    }
    return false;
}

namespace {

// May evaluate `<` twice, which is cheap for scalars. Used on whole arrays it would compare nested
// elements twice at each level, doubling the work with depth. A NaN on either side gives 0.
template <class T>
int three_way(T const& x, T const& y) {
    return x < y ? -1 : y < x ? 1 : 0;
}

}  // namespace

int compare_values(value const& a, value const& b) {
    // The kind outranks the number: integer 5 sorts before double 1.0.
    if (a.kind() != b.kind()) return a.kind() < b.kind() ? -1 : 1;
    switch (a.kind()) {
    case vkNULL: return 0;
    case vkINT: return three_way(a.as_int(), b.as_int());
    case vkBOOL: return three_way(a.as_bool(), b.as_bool());
    case vkDOUBLE: return three_way(a.as_double(), b.as_double());
    case vkSTRING: return three_way(substring(a.as_string()).compare(substring(b.as_string())), 0);
    // The first differing pair decides, so [1, 3] follows [1, 2, 9]. When one array is a prefix of
    // the other, the shorter comes first: [1, 2] precedes [1, 2, 0].
    case vkARRAY: {
        value_array const& x = a.as_array();
        value_array const& y = b.as_array();
        size_t const common = std::min(x.size(), y.size());
        for (size_t i = 0; i < common; ++i)
            if (int c = compare_values(x[i], y[i])) return c;
        return three_way(x.size(), y.size());
    }
    case vkOBJECT: return compare_value_maps(a.as_object(), b.as_object());
    }
    return 0;
}

bool operator<(value const& a, value const& b) { return compare_values(a, b) < 0; }

std::ostream& operator<<(std::ostream& out, value const& v) {
    switch (v.kind()) {
    case vkNULL: out << "null"; break;
    case vkINT: out << v.as_int(); break;
    case vkBOOL: out << (v.as_bool() ? "true" : "false"); break;
    case vkDOUBLE: out << v.as_double(); break;
    case vkSTRING: out << v.as_string(); break;
    case vkARRAY: {
        out << '[';
        // Empty for the first element and ", " afterwards, so an empty array prints as [].
        char const* separator = "";
        for (value const& element : v.as_array()) {
            out << separator << element;
            separator = ", ";
        }
        out << ']';
        break;
    }
    case vkOBJECT: {
        out << '{';
        char const* separator = "";
        for (auto const& [key, member] : v.as_object()) {
            out << separator << key << ": " << member;
            separator = ", ";
        }
        out << '}';
        break;
    }
    }
    return out;
}

value interpolate(value const& a, value const& b, double t) {
    if (a.kind() == vkDOUBLE && b.kind() == vkDOUBLE) {
        // t is not clamped, so values outside 0 to 1 extrapolate.
        return value::make_double(std::fma(b.as_double() - a.as_double(), t, a.as_double()));
    }
    if (a.kind() == vkINT && b.kind() == vkINT) {
        double from = static_cast<double>(a.as_int());
        double to = static_cast<double>(b.as_int());
        // From 10 to 13 at t = 0.5 gives 11.5, stored as 11; from -10 to -13 gives -11.
        // Extrapolation past the 64-bit range saturates.
        return value::make_int(saturate_double<int64_t>(std::fma(to - from, t, from)));
    }
    return t < 0.5 ? a : b;
}

double distance(value const& a, value const& b) {
    if (a.kind() == vkDOUBLE && b.kind() == vkDOUBLE) return std::fabs(b.as_double() - a.as_double());
    if (a.kind() == vkINT && b.kind() == vkINT) {
        // Each side is converted before subtracting, since the difference of two 64-bit integers
        // can overflow.
        return std::fabs(static_cast<double>(b.as_int()) - static_cast<double>(a.as_int()));
    }
    // An integer and a double land here even when numerically equal: 1 and 1.0 are 1.0 apart.
    return a == b ? 0.0 : 1.0;
}

bool approx_equal(value const& a, value const& b) {
    if (a.kind() == vkDOUBLE && b.kind() == vkDOUBLE) {
        double x = a.as_double();
        double y = b.as_double();
        // The scale is at least 1, which makes the tolerance absolute near zero: 0 and 5e-8 match.
        // At 1000000 the tolerance is 0.1, so 1000000.05 matches too.
        double scale = std::fmax(std::fmax(std::fabs(x), 1.0), std::fabs(y));
        return std::fabs(x - y) <= scale * 1e-7;
    }
    // Arrays and objects are compared exactly, including doubles inside them.
    return a == b;
}

value to_value(std::pair<int, int> const& p) {
    value v;
    value_array& parts = v.set_array();
    parts.push_back(value::make_int(p.first));
    parts.push_back(value::make_int(p.second));
    return v;
}

bool from_value(value const& v, std::pair<int, int>* out) {
    int first, second;
    // The number 7 gives (7, 7), and [3, 4.9] gives (3, 4). Both parts are read into locals first,
    // so a failure leaves the output untouched.
    if (v.copy_to(&first)) {
        second = first;
    } else if (v.kind() != vkARRAY || v.as_array().size() != 2 || !v.as_array()[0].copy_to(&first) ||
               !v.as_array()[1].copy_to(&second)) {
        return false;
    }
    *out = {first, second};
    return true;
}

value to_value(std::wstring const& s) { return value(convert_wstring_to_utf8(s)); }

bool from_value(value const& v, std::wstring* out) {
    if (v.kind() != vkSTRING) return false;
    std::string const& text = v.as_string();
    std::wstring wide = convert_utf8_to_wstring(text.data(), text.size());
    // An empty result from non-empty text is taken as a failed conversion; an empty string is
    // accepted as it is.
    if (wide.empty() && !text.empty()) return false;
    *out = std::move(wide);
    return true;
}

value to_value(std::string const& s) { return value(s); }

bool from_value(value const& v, std::string* out) { return v.copy_to(out); }

// The return value tells only whether v held a string, not how parsing went.
bool from_value(value const& v, parsed_pattern* out) {
    substring text;
    if (!v.copy_to(&text)) return false;
    *out = parse_pattern(text);
    return true;
}
