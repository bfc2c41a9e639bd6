#pragma once
// u32substring: a non-owning view of UTF-32 text, one char32_t code point per
// character. Offsets and lengths count code points and are not checked.

#include <cstdint>
#include <iosfwd>
#include <string>

class memory_arena;

struct u32substring {
    char32_t const* begin = nullptr;
    char32_t const* end = nullptr;

    u32substring() = default;
    u32substring(char32_t const* b, char32_t const* e) : begin(b), end(e) {}
    // Up to the terminating zero code point.
    u32substring(char32_t const* zero_terminated);
    u32substring(std::u32string const& s) : begin(s.data()), end(s.data() + s.size()) {}

    unsigned long length() const { return static_cast<unsigned long>(end - begin); }
    bool empty() const { return begin == end; }
    char32_t operator[](unsigned long i) const { return begin[i]; }

    std::u32string str() const;

    // Searches return a pointer into the view, or null when absent. Code
    // points compare as unsigned values.
    char32_t const* find(char32_t c) const;
    char32_t const* rfind(char32_t c) const;
    // The last element whose to_lower equals to_lower(c).
    char32_t const* rfind_ignore_case(char32_t c) const;
    // An empty needle is found at `begin`.
    char32_t const* find(u32substring const& needle) const;
    // `set` is zero-terminated, so it cannot hold U+0000 itself.
    char32_t const* find_first_of(char32_t const* set) const;

    bool begins_with(u32substring const& prefix) const;
    bool ends_with(u32substring const& suffix) const;

    u32substring substr(unsigned long off) const { return u32substring(begin + off, end); }
    u32substring substr(unsigned long off, unsigned long len) const {
        return u32substring(begin + off, begin + off + len);
    }
};

// Drop leading (trailing) elements that are ASCII and occur in the
// NUL-terminated byte set.
u32substring trim_front(u32substring const& s, char const* set);
u32substring trim_back(u32substring const& s, char const* set);
u32substring trim(u32substring const& s, char const* set);

bool operator==(u32substring const& a, u32substring const& b);
inline bool operator!=(u32substring const& a, u32substring const& b) { return !(a == b); }
// Lexicographic by unsigned code point; a proper prefix sorts first.
bool operator<(u32substring const& a, u32substring const& b);

// Writes the UTF-8 encoding; nothing when the text holds an invalid code point.
std::ostream& operator<<(std::ostream& out, u32substring const& s);

// hash_bytes_64 over the elements' bytes.
uint64_t hash_value(u32substring s);

// Copies of the code points in the arena, 4-byte aligned; an empty view for
// empty input.
u32substring dupstr(u32substring s, memory_arena* arena);
// A copy followed by a zero code point.
char32_t const* dupcstr(u32substring s, memory_arena* arena);
