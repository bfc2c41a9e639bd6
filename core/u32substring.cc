/*
 * Searches, trims, compares, hashes and copies UTF-32 text given as a begin and end pointer.
 * Searches and trims return pointers or views into the same text, so that text must outlive them;
 * str(), dupstr and dupcstr make copies. Bounds come from the two pointers, so a zero code point
 * inside a view is an ordinary element.
 */
#include "core/u32substring.h"

#include <algorithm>
#include <cstring>
#include <ostream>

#include "core/case_mapping.h"
#include "core/hash_bytes.h"
#include "core/memory_arena.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"

namespace {

// strchr also matches the terminating NUL, so zero is refused first. Without the ASCII limit the
// cast would cut U+0120 down to 0x20 and take it for a space.
bool in_byte_set(char32_t c, char const* set) {
    return c != 0 && c <= 0x7F && std::strchr(set, static_cast<char>(c)) != nullptr;
}

}  // namespace

// A null pointer gives an empty view.
u32substring::u32substring(char32_t const* zero_terminated) : begin(zero_terminated), end(zero_terminated) {
    if (end)
        while (*end) ++end;
}

std::u32string u32substring::str() const { return std::u32string(begin, end); }

char32_t const* u32substring::find(char32_t c) const {
    for (char32_t const* p = begin; p != end; ++p)
        if (*p == c) return p;
    return nullptr;
}

char32_t const* u32substring::rfind(char32_t c) const {
    for (char32_t const* p = end; p != begin;)
        if (*--p == c) return p;
    return nullptr;
}

char32_t const* u32substring::rfind_ignore_case(char32_t c) const {
    uint32_t lower = to_lower(c);
    for (char32_t const* p = end; p != begin;)
        if (to_lower(*--p) == lower) return p;
    return nullptr;
}

char32_t const* u32substring::find(u32substring const& needle) const {
    unsigned long n = needle.length();
    // Must come before the loop, which reads the needle's first element. With 5 elements and a
    // needle of 3, the last start tried is offset 2.
    if (n == 0) return begin;
    if (n > length()) return nullptr;
    for (char32_t const* p = begin; p + n <= end; ++p)
        if (*p == *needle.begin && std::equal(needle.begin + 1, needle.end, p + 1)) return p;
    return nullptr;
}

// The earliest match in the text wins, whatever the order of `set`: "a;b," with the set ",;" gives
// the semicolon.
char32_t const* u32substring::find_first_of(char32_t const* set) const {
    for (char32_t const* p = begin; p != end; ++p)
        for (char32_t const* s = set; *s; ++s)
            if (*p == *s) return p;
    return nullptr;
}

bool u32substring::begins_with(u32substring const& prefix) const {
    return prefix.length() <= length() && std::equal(prefix.begin, prefix.end, begin);
}

// The length test comes first because it keeps `end - suffix.length()` inside the view.
bool u32substring::ends_with(u32substring const& suffix) const {
    return suffix.length() <= length() && std::equal(suffix.begin, suffix.end, end - suffix.length());
}

u32substring trim_front(u32substring const& s, char const* set) {
    char32_t const* p = s.begin;
    while (p != s.end && in_byte_set(*p, set)) ++p;
    return u32substring(p, s.end);
}

u32substring trim_back(u32substring const& s, char const* set) {
    char32_t const* e = s.end;
    while (e != s.begin && in_byte_set(e[-1], set)) --e;
    return u32substring(s.begin, e);
}

// If every element is in the set, trim_back already leaves an empty view at s.begin and trim_front
// stops at once.
u32substring trim(u32substring const& s, char const* set) { return trim_front(trim_back(s, set), set); }

bool operator==(u32substring const& a, u32substring const& b) {
    // std::equal takes no end for `b`, so the lengths must be compared first.
    return a.length() == b.length() && std::equal(a.begin, a.end, b.begin);
}

bool operator<(u32substring const& a, u32substring const& b) {
    return std::lexicographical_compare(a.begin, a.end, b.begin, b.end);
}

std::ostream& operator<<(std::ostream& out, u32substring const& s) {
    string_buffer utf8;
    return out << convert_utf32_to_utf8(s, &utf8);
}

uint64_t hash_value(u32substring s) { return hash_bytes_64(s.begin, 4 * s.length()); }

// The copy has no terminating zero, and empty input leaves the arena untouched.
u32substring dupstr(u32substring s, memory_arena* arena) {
    if (s.empty()) return u32substring();
    auto* copy = static_cast<char32_t*>(arena->alloc(4, 4 * s.length()));
    std::copy(s.begin, s.end, copy);
    return u32substring(copy, copy + s.length());
}

char32_t const* dupcstr(u32substring s, memory_arena* arena) {
    // The extra 4 bytes hold the terminator: 3 code points ask for 16 bytes, and empty input still
    // asks for 4.
    auto* copy = static_cast<char32_t*>(arena->alloc(4, 4 * s.length() + 4));
    std::copy(s.begin, s.end, copy);
    copy[s.length()] = 0;
    return copy;
}
