#pragma once
// substring: a non-owning view of bytes, the usual way text is passed around.
// The bytes are normally UTF-8 but nothing here decodes them: comparisons are
// byte-wise, and the ignore_case forms fold only the ASCII letters.

#include <cstdint>
#include <cstring>
#include <iosfwd>
#include <string>

struct substring {
    char const* begin = nullptr;
    char const* end = nullptr;

    substring() = default;
    substring(char const* b, char const* e) : begin(b), end(e) {}
    substring(char const* c_string) : begin(c_string), end(c_string ? c_string + std::strlen(c_string) : c_string) {}
    substring(std::string const& s) : begin(s.data()), end(s.data() + s.size()) {}

    unsigned long length() const { return static_cast<unsigned long>(end - begin); }
    bool empty() const { return begin == end; }

    std::string str() const;

    // Searches return a pointer into the view, or null when absent.
    char const* find(char c) const;
    char const* rfind(char c) const;
    char const* rfind_ignore_case(char c) const;
    // n counts from 1; null when there are fewer than n occurrences or n < 1.
    char const* find_nth(char c, int n) const;
    char const* rfind_nth(char c, int n) const;
    unsigned long count(char c) const;
    // `set` is NUL-terminated, so it cannot hold the NUL byte itself.
    char const* find_first_of(char const* set) const;
    char const* find_last_of(char const* set) const;
    // An empty needle is found at `begin`.
    char const* find(substring const& needle) const;
    char const* find_ignore_case(substring const& needle) const;

    // Three-way: the first differing byte (as unsigned) decides, else the
    // shorter view sorts first. Negative, zero or positive.
    int compare(substring const& other) const;
    int icompare(substring const& other) const;
    // Shorter first; views of equal length compare as `compare`.
    int length_first_compare(substring const& other) const;
    bool equals_ignore_case(substring const& other) const;

    // All bytes of the needle are compared, NUL bytes included.
    bool begins_with(substring const& prefix) const;
    bool begins_with_ignore_case(substring const& prefix) const;
    bool ends_with(substring const& suffix) const;
    bool ends_with_ignore_case(substring const& suffix) const;

    // Offsets are not checked; callers keep them inside the view.
    substring substr(unsigned long off) const { return substring(begin + off, end); }
    substring substr(unsigned long off, unsigned long len) const { return substring(begin + off, begin + off + len); }

    bool is_ascii() const;
};

// Equal lengths and equal bytes; two empty views are equal whatever their
// pointers. Inline, with the lengths first: hash tables probe with it.
inline bool operator==(substring const& a, substring const& b) {
    unsigned long const n = a.length();
    return n == b.length() && (n == 0 || std::memcmp(a.begin, b.begin, n) == 0);
}
inline bool operator!=(substring const& a, substring const& b) { return !(a == b); }
inline bool operator<(substring const& a, substring const& b) { return a.compare(b) < 0; }

std::ostream& operator<<(std::ostream& out, substring const& s);

uint64_t hash_value(substring s);

namespace std {
// The same hash as hash_value(substring), so a std::string and a substring
// with equal bytes hash equally.
uint64_t hash_value(std::string const& s);
}  // namespace std
