#pragma once
// value: the one dynamic data type of the program, the in-memory form of
// settings, sessions, menus, key maps, themes, command arguments and plug-in
// messages. A JSON-like tagged union with separate integer and double kinds
// and objects whose keys are kept in byte-wise order.

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/member_blocks.h"
#include "core/substring.h"
#include "core/value_map.h"

struct parsed_pattern;

// The numbers are fixed: the binary encoding and the ordering use them.
enum value_kind : uint32_t {
    vkNULL = 0,
    vkINT = 1,
    vkBOOL = 2,
    vkDOUBLE = 3,
    vkSTRING = 4,
    vkARRAY = 5,
    vkOBJECT = 6,
};

class value;
// Its blocks come from a reader's chunks while one parses (member_blocks.h).
using value_array = std::vector<value, member_block_allocator<value>>;

class value {
public:
    // Null, with no source position.
    value() : int_(0) {}
    value(char const* s);
    value(substring s);
    value(std::string const& s);
    value(std::string&& s);
    value(value_array const& a);
    value(value_array&& a);
    value(value_map const& m);
    value(value_map&& m);

    static value make_int(int64_t i);
    static value make_bool(bool b);
    static value make_double(double d);

    // Copies carry the source position along. A moved-from value keeps its
    // kind and position with an empty payload (empty string, array or object).
    value(value const& other);
    value(value&& other) noexcept;
    // What a container moving its elements in bulk builds them from: the
    // new value takes the payload as it lies and leaves *from null, so that
    // neither the move nor destroying *from visits the payload.
    struct taken {
        value* from;
    };
    explicit value(taken t) noexcept;
    value& operator=(value const& other);
    value& operator=(value&& other) noexcept;
    ~value() { release(); }

    value_kind kind() const { return kind_; }
    bool is_null() const { return kind_ == vkNULL; }
    bool is_number() const { return kind_ == vkINT || kind_ == vkDOUBLE; }

    // Where a value read from text began: line in bits 0-15, byte column in
    // bits 16-31, both 0-based and truncated to 16 bits; -1 when not read
    // from text. Comparisons, writers and the binary encoding ignore it.
    int32_t source_position() const { return source_position_; }
    void set_source_position(int32_t position) { source_position_ = position; }
    static int32_t make_source_position(int line, int column);
    // -1 when there is no position.
    int source_line() const;
    int source_column() const;

    // Change kind and payload, keeping the source position. The container
    // forms return the new, empty payload to fill.
    void set_null();
    void set_int(int64_t i);
    void set_bool(bool b);
    void set_double(double d);
    std::string& set_string();
    // A string of these bytes, built in place.
    void set_string(substring bytes);
    value_array& set_array();
    value_map& set_object();

    // Unchecked payload access for code that has looked at kind().
    int64_t as_int() const { return int_; }
    bool as_bool() const { return bool_; }
    double as_double() const { return double_; }
    std::string const& as_string() const { return string_; }
    std::string& as_string() { return string_; }
    value_array const& as_array() const { return array_; }
    value_array& as_array() { return array_; }
    value_map const& as_object() const { return object_; }
    value_map& as_object() { return object_; }

    // Typed reads: false, with the output untouched, when the kind does not
    // fit. Integers and doubles are interchangeable; doubles are truncated
    // toward zero and saturate at the target's range.
    // An integer outside the int range saturates too.
    bool copy_to(int* out) const;
    // An integer gives its low 32 bits, so -1 stays the all-ones id.
    bool copy_to(unsigned int* out) const;
    bool copy_to(long* out) const;
    bool copy_to(double* out) const;
    bool copy_to(float* out) const;
    // A view of the string, valid while the value lives and is unchanged.
    bool copy_to(substring* out) const;
    bool copy_to(std::string* out) const;
    // For an array of strings: the output is cleared and refilled; false at
    // the first element that is not a string (the ones before it stay).
    bool copy_to(std::vector<std::string>* out) const;
    bool copy_to(std::vector<substring>* out) const;

    // Members of an object; false when this is not an object, the key is
    // absent or the member has the wrong kind.
    bool has_member(substring key) const;
    bool find_member(substring key, value const** out) const;
    bool find_member(substring key, value** out);
    bool get_member(substring key, value* out) const;
    bool get_member(substring key, bool* out) const;
    bool get_member(substring key, int* out) const;
    bool get_member(substring key, std::string* out) const;
    bool get_member(substring key, substring* out) const;
    // The output map is replaced by a copy of the member object.
    bool get_member(substring key, value_map* out) const;
    // A pointer to the member when it is an object or an array.
    bool get_object_member(substring key, value const** out) const;
    bool get_array_member(substring key, value_array const** out) const;

private:
    // Frees the payload of a string, array or object; the test is inline,
    // the freeing is not.
    void release() {
        if (kind_ >= vkSTRING) release_payload();
    }
    void release_payload();
    // Frees the payloads of an array of arrays or objects, leaving its
    // elements null: each element's block is fetched this many elements
    // before it is freed.
    void release_elements();
    static constexpr size_t elements_fetched_ahead = 8;
    void copy_payload(value const& other);
    void move_payload(value& other);

    value_kind kind_ = vkNULL;
    int32_t source_position_ = -1;
    union {
        int64_t int_;
        bool bool_;
        double double_;
        std::string string_;
        value_array array_;
        value_map object_;
    };
};

// Moving and releasing are inline: parsing, sorting members and freeing a
// tree do little else.
inline value::value(value&& other) noexcept : kind_(other.kind_), source_position_(other.source_position_) {
    move_payload(other);
}

inline value::value(taken t) noexcept {
    value& from = *t.from;
    if (from.kind_ == vkSTRING) {
        // A short string points into itself: it moves as a string.
        kind_ = vkSTRING;
        source_position_ = from.source_position_;
        new (&string_) std::string(std::move(from.string_));
        from.string_.~basic_string();
    } else {
        // Vectors, and so arrays and objects, hold no pointer into
        // themselves.
        std::memcpy(static_cast<void*>(this), static_cast<void const*>(&from), sizeof(value));
    }
    from.kind_ = vkNULL;
    from.int_ = 0;
}

inline void value::release_payload() {
    switch (kind_) {
    case vkSTRING: string_.~basic_string(); break;
    case vkARRAY:
        if (array_.size() > elements_fetched_ahead && array_.front().kind_ >= vkARRAY) release_elements();
        array_.~value_array();
        break;
    case vkOBJECT: object_.~value_map(); break;
    default: break;
    }
}

inline void value::move_payload(value& other) {
    switch (kind_) {
    case vkSTRING:
        new (&string_) std::string(std::move(other.string_));
        other.string_.clear();
        break;
    // A moved-from vector, and so a map, is empty.
    case vkARRAY: new (&array_) value_array(std::move(other.array_)); break;
    case vkOBJECT: new (&object_) value_map(std::move(other.object_)); break;
    default: int_ = other.int_; break;
    }
}

// The setters of scalars, arrays and the source position are inline too: a
// reader calls them once per value.
inline int32_t value::make_source_position(int line, int column) {
    uint32_t packed = (static_cast<uint32_t>(line) & 0xffff) | (static_cast<uint32_t>(column) & 0xffff) << 16;
    return static_cast<int32_t>(packed);
}

inline void value::set_null() {
    release();
    kind_ = vkNULL;
    int_ = 0;
}

inline void value::set_int(int64_t i) {
    release();
    kind_ = vkINT;
    int_ = i;
}

inline void value::set_bool(bool b) {
    release();
    kind_ = vkBOOL;
    int_ = 0;
    bool_ = b;
}

inline void value::set_string(substring bytes) {
    release();
    kind_ = vkSTRING;
    new (&string_) std::string(bytes.begin, bytes.length());
}

inline void value::set_double(double d) {
    release();
    kind_ = vkDOUBLE;
    double_ = d;
}

inline value_array& value::set_array() {
    if (kind_ == vkARRAY) {
        array_.clear();
    } else {
        release();
        kind_ = vkARRAY;
        new (&array_) value_array();
    }
    return array_;
}

// Equal kinds and equal payloads; doubles by IEEE equality, so NaN differs
// from itself, and an integer never equals a double.
bool operator==(value const& a, value const& b);
inline bool operator!=(value const& a, value const& b) { return !(a == b); }
// Kinds order first (null < integer < boolean < double < string < array <
// object), then payloads; arrays and objects lexicographically.
bool operator<(value const& a, value const& b);
// The same order as a three-way result: negative, 0 or positive. Each
// element is visited once, so comparing deeply nested values stays linear.
int compare_values(value const& a, value const& b);

// A debug print, not JSON: strings and keys without quotes or escapes.
std::ostream& operator<<(std::ostream& out, value const& v);

// Two doubles: a + (b - a) * t; two integers: the same in double, truncated
// toward zero; any other pair: a copy of a when t < 0.5, else of b.
value interpolate(value const& a, value const& b, double t);
// |b - a| for two numbers of one kind; otherwise 0 when equal, 1 when not.
double distance(value const& a, value const& b);
// Two doubles within a relative 1e-7; otherwise operator==.
bool approx_equal(value const& a, value const& b);

// Conversions between values and the program's own types; from_value
// returns whether the value had an accepted form. The geometry and colour
// types have theirs beside them, outside the core.
value to_value(std::pair<int, int> const& p);
// A number (both parts) or an array of exactly two numbers.
bool from_value(value const& v, std::pair<int, int>* out);
value to_value(std::wstring const& s);
bool from_value(value const& v, std::wstring* out);
value to_value(std::string const& s);
bool from_value(value const& v, std::string* out);
// A string, parsed with parse_pattern.
bool from_value(value const& v, parsed_pattern* out);
