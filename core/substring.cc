#include "core/substring.h"

#include <algorithm>
#include <climits>
#include <ostream>

namespace {

inline unsigned char lower(unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; }
inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// Length differences of huge views must keep their sign in an int.
inline int clamp_to_int(long difference) {
    if (difference > INT_MAX) return INT_MAX;
    if (difference < -INT_MAX) return -INT_MAX;
    return static_cast<int>(difference);
}

inline long length_difference(substring const& a, substring const& b) {
    return static_cast<long>(a.length()) - static_cast<long>(b.length());
}

bool equal_ignore_case(char const* a, char const* b, unsigned long n) {
    for (unsigned long i = 0; i < n; ++i) {
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// One bit per byte value of a NUL-terminated set.
class byte_set {
public:
    explicit byte_set(char const* set) {
        for (auto const* p = reinterpret_cast<unsigned char const*>(set); *p; ++p) bits_[*p >> 6] |= uint64_t(1) << (*p & 63);
    }
    bool has(char c) const {
        auto b = static_cast<unsigned char>(c);
        return bits_[b >> 6] >> (b & 63) & 1;
    }

private:
    uint64_t bits_[4] = {};
};

}  // namespace

std::string substring::str() const { return std::string(begin, length()); }

char const* substring::find(char c) const {
    if (empty()) return nullptr;
    return static_cast<char const*>(std::memchr(begin, c, length()));
}

char const* substring::rfind(char c) const {
    if (empty()) return nullptr;
    return static_cast<char const*>(memrchr(begin, c, length()));
}

char const* substring::rfind_ignore_case(char c) const {
    unsigned char l = lower(c), u = upper(c);
    if (l == u) return rfind(c);
    for (char const* p = end; p != begin;) {
        --p;
        auto b = static_cast<unsigned char>(*p);
        if (b == l || b == u) return p;
    }
    return nullptr;
}

char const* substring::find_nth(char c, int n) const {
    if (n < 1) return nullptr;
    for (substring rest = *this;;) {
        char const* hit = rest.find(c);
        if (!hit || --n == 0) return hit;
        rest.begin = hit + 1;
    }
}

char const* substring::rfind_nth(char c, int n) const {
    if (n < 1) return nullptr;
    for (substring rest = *this;;) {
        char const* hit = rest.rfind(c);
        if (!hit || --n == 0) return hit;
        rest.end = hit;
    }
}

unsigned long substring::count(char c) const {
    unsigned long n = 0;
    for (char const* p = begin; p != end; ++p) n += *p == c;
    return n;
}

char const* substring::find_first_of(char const* set) const {
    byte_set bytes(set);
    for (char const* p = begin; p != end; ++p) {
        if (bytes.has(*p)) return p;
    }
    return nullptr;
}

char const* substring::find_last_of(char const* set) const {
    byte_set bytes(set);
    for (char const* p = end; p != begin;) {
        if (bytes.has(*--p)) return p;
    }
    return nullptr;
}

char const* substring::find(substring const& needle) const {
    if (needle.empty()) return begin;
    if (needle.length() > length()) return nullptr;
    return static_cast<char const*>(memmem(begin, length(), needle.begin, needle.length()));
}

char const* substring::find_ignore_case(substring const& needle) const {
    if (needle.empty()) return begin;
    unsigned long n = needle.length();
    if (n > length()) return nullptr;
    unsigned char l = lower(*needle.begin), u = upper(*needle.begin);
    for (char const* p = begin, *last = end - n; p <= last; ++p) {
        auto b = static_cast<unsigned char>(*p);
        if ((b == l || b == u) && equal_ignore_case(p + 1, needle.begin + 1, n - 1)) return p;
    }
    return nullptr;
}

int substring::compare(substring const& other) const {
    unsigned long common = std::min(length(), other.length());
    if (common != 0) {
        auto const* a = reinterpret_cast<unsigned char const*>(begin);
        auto const* b = reinterpret_cast<unsigned char const*>(other.begin);
        // memcmp finds whether they differ fast; the byte tells by how much.
        if (std::memcmp(a, b, common) != 0) {
            for (unsigned long i = 0;; ++i) {
                if (a[i] != b[i]) return int(a[i]) - int(b[i]);
            }
        }
    }
    return clamp_to_int(length_difference(*this, other));
}

int substring::icompare(substring const& other) const {
    unsigned long common = std::min(length(), other.length());
    for (unsigned long i = 0; i < common; ++i) {
        unsigned char a = lower(begin[i]), b = lower(other.begin[i]);
        if (a != b) return int(a) - int(b);
    }
    return clamp_to_int(length_difference(*this, other));
}

int substring::length_first_compare(substring const& other) const {
    if (length() != other.length()) return clamp_to_int(length_difference(*this, other));
    return compare(other);
}

bool substring::equals_ignore_case(substring const& other) const {
    return length() == other.length() && equal_ignore_case(begin, other.begin, length());
}

bool substring::begins_with(substring const& prefix) const {
    unsigned long n = prefix.length();
    return n <= length() && (n == 0 || std::memcmp(begin, prefix.begin, n) == 0);
}

bool substring::begins_with_ignore_case(substring const& prefix) const {
    unsigned long n = prefix.length();
    return n <= length() && equal_ignore_case(begin, prefix.begin, n);
}

bool substring::ends_with(substring const& suffix) const {
    unsigned long n = suffix.length();
    return n <= length() && (n == 0 || std::memcmp(end - n, suffix.begin, n) == 0);
}

bool substring::ends_with_ignore_case(substring const& suffix) const {
    unsigned long n = suffix.length();
    return n <= length() && equal_ignore_case(end - n, suffix.begin, n);
}

bool substring::is_ascii() const {
    unsigned char seen = 0;
    for (char const* p = begin; p != end; ++p) seen |= static_cast<unsigned char>(*p);
    return seen < 0x80;
}

bool operator==(substring const& a, substring const& b) {
    unsigned long n = a.length();
    return n == b.length() && (n == 0 || std::memcmp(a.begin, b.begin, n) == 0);
}

std::ostream& operator<<(std::ostream& out, substring const& s) {
    return out.write(s.begin, static_cast<std::streamsize>(s.length()));
}
