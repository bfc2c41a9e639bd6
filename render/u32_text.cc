/*
 * Helpers for UTF-32 text: conversion to and from UTF-8, C-style string calls on zero-terminated
 * code points, and copies into an arena. Number parsing and stream output go through a temporary
 * UTF-8 string, while comparing and searching work on the code points directly. The
 * zero-terminated calls need a non-null, terminated string; those taking begin and end need no
 * terminator.
 */
#include "render/u32_text.h"

#include <cstdlib>
#include <cstring>
#include <ostream>

#include "core/case_mapping.h"
#include "core/hash_bytes.h"
#include "core/memory_arena.h"
#include "core/string_buffer.h"
#include "core/utf_conversions.h"
#include "core/value.h"

std::string to_utf8(u32substring text) { return convert_utf32_to_utf8(text); }
std::string to_utf8(std::u32string const& text) { return convert_utf32_to_utf8(u32substring(text)); }
std::string to_utf8(char32_t const* zero_terminated) { return convert_utf32_to_utf8(u32substring(zero_terminated)); }
std::u32string to_u32string(substring text) { return convert_utf8_to_utf32(text); }
std::u32string to_u32string(char const* zero_terminated) { return convert_utf8_to_utf32(substring(zero_terminated)); }
std::u32string to_u32string(std::string const& text) { return convert_utf8_to_utf32(substring(text)); }

void append_utf8(char32_t const* begin, char32_t const* end, string_buffer& out) {
    out.append(substring(to_utf8(u32substring(begin, end))));
}

void append_u32(char const* begin, char const* end, std::u32string& out) {
    out += convert_utf8_to_utf32(substring(begin, end));
}

// Maps code points one for one, so the result is as long as the range.
std::u32string to_lower(char32_t const* begin, char32_t const* end) {
    std::u32string lower(begin, end);
    for (char32_t& cp : lower) cp = static_cast<char32_t>(::to_lower(cp));
    return lower;
}

bool from_value(value const& v, std::u32string* out) {
    // A value of another kind leaves *out untouched.
    if (v.kind() != vkSTRING) return false;
    *out = to_u32string(v.as_string());
    return true;
}

value to_value(std::u32string const& text) { return value(to_utf8(text)); }

std::ostream& operator<<(std::ostream& out, std::u32string const& text) { return out << to_utf8(text); }

unsigned long hash_u32string(std::u32string const& text) {
    return hash_bytes_64(text.data(), text.size() * sizeof(char32_t));
}

// The range need not be terminated, so the digits are parsed from a terminated copy. As with atoi,
// leading blanks are skipped and parsing stops at the first other character: "12px" gives 12, and
// text without a number gives 0.
int u32_atoi(char32_t const* begin, char32_t const* end) { return std::atoi(to_utf8(u32substring(begin, end)).c_str()); }

// atof takes its decimal point from the current C locale.
double u32_atof(char32_t const* begin, char32_t const* end) {
    return std::atof(to_utf8(u32substring(begin, end)).c_str());
}

std::u32string int_to_u32string(int v) {
    // Ample room: the longest int, -2147483648, needs 11 characters and the zero.
    char32_t buffer[32];
    int_to_u32(v, buffer, 32);
    return buffer;
}

unsigned long u32strlen(char32_t const* s) {
    unsigned long n = 0;
    while (s[n]) ++n;
    return n;
}

// The copy comes from malloc, so the caller must free it with free. Running out of memory aborts,
// so the result is never null.
char32_t* u32strdup(char32_t const* s) {
    unsigned long const n = u32strlen(s) + 1;
    auto* copy = static_cast<char32_t*>(std::malloc(n * sizeof(char32_t)));
    if (!copy) std::abort();
    std::memcpy(copy, s, n * sizeof(char32_t));
    return copy;
}

namespace {

// Widened to a signed type first, because char32_t is unsigned: 'a' less 'b' has to be -1, not a
// huge positive number.
long difference(char32_t a, char32_t b) { return static_cast<long>(a) - static_cast<long>(b); }

}  // namespace

long u32strcmp(char32_t const* a, char32_t const* b) {
    for (;; ++a, ++b)
        if (*a != *b || !*a) return difference(*a, *b);
}

long u32strncmp(char32_t const* a, char32_t const* b, unsigned long n) {
    // Stopping at a shared zero keeps the loop from reading past the end of strings shorter than
    // n. With n = 0 the strings count as equal.
    for (unsigned long i = 0; i < n; ++i)
        if (a[i] != b[i] || !a[i]) return difference(a[i], b[i]);
    return 0;
}

// The order follows the lower-case forms: '_' (95) comes before 'A', compared as 97, though
// u32strncmp puts it after.
long u32strncasecmp(char32_t const* a, char32_t const* b, unsigned long n) {
    for (unsigned long i = 0; i < n; ++i) {
        char32_t const x = static_cast<char32_t>(::to_lower(a[i])), y = static_cast<char32_t>(::to_lower(b[i]));
        if (x != y || !x) return difference(x, y);
    }
    return 0;
}

char32_t const* u32strchr(char32_t const* s, char32_t c) {
    for (;; ++s) {
        // Tested before the end check, so searching for 0 finds the terminator.
        if (*s == c) return s;
        if (!*s) return nullptr;
    }
}

char32_t const* u32strstr(char32_t const* haystack, char32_t const* needle) {
    unsigned long const n = u32strlen(needle);
    for (char32_t const* p = haystack;; ++p) {
        // Also tested before the end check, so an empty needle matches at the start even of an
        // empty haystack.
        if (u32strncmp(p, needle, n) == 0) return p;
        if (!*p) return nullptr;
    }
}

void u32_assign(std::u32string& target, char32_t const* zero_terminated) { target.assign(zero_terminated); }

// The capacity includes the terminator. Text that does not fit loses its last digits: -123 with a
// capacity of 4 becomes "-12". With a capacity of 0 nothing is written.
void int_to_u32(int v, char32_t* out, unsigned long capacity) {
    if (capacity == 0) return;
    char digits[16];
    int count = 0;
    // Unsigned, so the most negative value has its digits too.
    unsigned long magnitude = v < 0 ? 0ul - static_cast<unsigned long>(static_cast<long>(v)) : static_cast<unsigned long>(v);
    // Digits come out lowest first and are copied backwards below. The body runs at least once, so
    // 0 gives "0".
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    unsigned long written = 0;
    if (v < 0 && written + 1 < capacity) out[written++] = U'-';
    while (count > 0 && written + 1 < capacity) out[written++] = static_cast<char32_t>(digits[--count]);
    out[written] = 0;
}

bool has_lower_form(char32_t cp) { return ::to_lower(cp) != cp; }
// True for digits and punctuation as well, which have no other lower form.
bool is_lower_or_caseless(char32_t cp) { return ::to_lower(cp) == cp; }

// No terminator is added, so the caller must keep the length. The copy belongs to the arena.
char32_t* dupstr(char32_t const* begin, char32_t const* end, memory_arena& arena) {
    unsigned long const n = static_cast<unsigned long>(end - begin);
    auto* copy = static_cast<char32_t*>(arena.alloc(4, n * sizeof(char32_t)));
    // An empty range may be a pair of null pointers, which memcpy must not be given.
    if (n) std::memcpy(copy, begin, n * sizeof(char32_t));
    return copy;
}

char32_t* dupstr_terminated(char32_t const* begin, char32_t const* end, memory_arena& arena) {
    unsigned long const n = static_cast<unsigned long>(end - begin);
    auto* copy = static_cast<char32_t*>(arena.alloc(4, (n + 1) * sizeof(char32_t)));
    if (n) std::memcpy(copy, begin, n * sizeof(char32_t));
    copy[n] = 0;
    return copy;
}

// Leading line breaks are skipped, so "\r\nab\ncd" gives "ab". The result points into the input
// and is empty if there are only line breaks.
u32substring first_line(char32_t const* begin, char32_t const* end) {
    while (begin != end && (*begin == U'\r' || *begin == U'\n')) ++begin;
    char32_t const* stop = begin;
    while (stop != end && *stop != U'\r' && *stop != U'\n') ++stop;
    return {begin, stop};
}
