#include "core/substring.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <ostream>

namespace {

inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - ('a' - 'A') : c; }

// ASCII lower case of one byte, without branches.
inline unsigned char fold(char c) {
    auto b = static_cast<unsigned char>(c);
    return b | static_cast<unsigned char>(static_cast<unsigned char>(b - 'A') < 26) << 5;
}

inline uint64_t load64(char const* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

constexpr uint64_t every_byte(unsigned char b) { return 0x0101010101010101ull * b; }

// `fold` on the eight bytes of a word at once.
inline uint64_t fold_word(uint64_t w) {
    uint64_t low7 = w & every_byte(0x7F);
    uint64_t above_z = low7 + every_byte(0x7F - 'Z');  // top bit set where the byte is above 'Z'
    uint64_t from_a = low7 + every_byte(0x80 - 'A');   // top bit set where it is 'A' or above
    uint64_t upper_case = ~w & (from_a ^ above_z) & every_byte(0x80);
    return w | upper_case >> 2;
}

template <bool ignore_case>
inline uint64_t word_at(char const* p) {
    return ignore_case ? fold_word(load64(p)) : load64(p);
}

// Offset of the first differing byte of two words that differ.
inline unsigned long first_set_byte(uint64_t difference) {
    if constexpr (std::endian::native == std::endian::little) return __builtin_ctzll(difference) >> 3;
    return __builtin_clzll(difference) >> 3;
}

// Index of the first byte where a and b differ (after folding when
// `ignore_case`), or n when the n bytes are equal. Equal stretches are
// skipped in large steps: memcmp's for plain bytes, 32 bytes of folded words
// otherwise.
template <bool ignore_case>
unsigned long first_difference(char const* a, char const* b, unsigned long n) {
    unsigned long i = 0;
    if constexpr (ignore_case) {
        for (; i + 32 <= n; i += 32) {
            uint64_t difference = 0;
            for (unsigned long j = 0; j < 32; j += 8) difference |= word_at<true>(a + i + j) ^ word_at<true>(b + i + j);
            if (difference) break;
        }
    } else {
        constexpr unsigned long step = 256;
        while (i + step <= n && std::memcmp(a + i, b + i, step) == 0) i += step;
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t difference = word_at<ignore_case>(a + i) ^ word_at<ignore_case>(b + i);
        if (difference) return i + first_set_byte(difference);
    }
    for (; i < n; ++i) {
        if (ignore_case ? fold(a[i]) != fold(b[i]) : a[i] != b[i]) break;
    }
    return i;
}

bool equal_ignore_case(char const* a, char const* b, unsigned long n) {
    return first_difference<true>(a, b, n) == n;
}

// Length differences of huge views must keep their sign in an int.
inline int clamp_to_int(long difference) {
    if (difference > INT_MAX) return INT_MAX;
    if (difference < -INT_MAX) return -INT_MAX;
    return static_cast<int>(difference);
}

template <bool ignore_case>
int three_way(substring const& a, substring const& b) {
    unsigned long common = std::min(a.length(), b.length());
    unsigned long i = first_difference<ignore_case>(a.begin, b.begin, common);
    if (i < common) {
        int x = ignore_case ? fold(a.begin[i]) : static_cast<unsigned char>(a.begin[i]);
        int y = ignore_case ? fold(b.begin[i]) : static_cast<unsigned char>(b.begin[i]);
        return x - y;
    }
    return clamp_to_int(static_cast<long>(a.length()) - static_cast<long>(b.length()));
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
    unsigned char l = fold(c), u = upper(c);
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
    unsigned long n = needle.length();
    if (n > length()) return nullptr;
    char first = *needle.begin;
    // Candidates are the places of the first byte at which the needle fits.
    for (char const *p = begin, *last = end - n; p <= last; ++p) {
        p = static_cast<char const*>(std::memchr(p, first, static_cast<unsigned long>(last - p) + 1));
        if (!p) return nullptr;
        if (std::memcmp(p + 1, needle.begin + 1, n - 1) == 0) return p;
    }
    return nullptr;
}

char const* substring::find_ignore_case(substring const& needle) const {
    if (needle.empty()) return begin;
    unsigned long n = needle.length();
    if (n > length()) return nullptr;
    unsigned char l = fold(*needle.begin), u = upper(*needle.begin);
    for (char const* p = begin, *last = end - n; p <= last; ++p) {
        auto b = static_cast<unsigned char>(*p);
        if ((b == l || b == u) && equal_ignore_case(p + 1, needle.begin + 1, n - 1)) return p;
    }
    return nullptr;
}

int substring::compare(substring const& other) const { return three_way<false>(*this, other); }

int substring::icompare(substring const& other) const { return three_way<true>(*this, other); }

int substring::length_first_compare(substring const& other) const {
    if (length() != other.length()) return clamp_to_int(static_cast<long>(length()) - static_cast<long>(other.length()));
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

std::ostream& operator<<(std::ostream& out, substring const& s) {
    return out.write(s.begin, static_cast<std::streamsize>(s.length()));
}
