#include "core/wildcard_match.h"

namespace {

inline bool is_continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

inline char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

struct exact_bytes {
    static bool equal(char a, char b) { return a == b; }
};

struct folded_bytes {
    static bool equal(char a, char b) { return fold(a) == fold(b); }
};

// Matches the pattern byte at *p against the text at *t from the front and
// advances both on success.
template <typename bytes>
inline bool match_front(char const*& p, char const*& t, char const* text_end) {
    if (*p == '?') {
        if (*t == '/') return false;
        ++t;
        while (t != text_end && is_continuation(*t)) ++t;
    } else if (bytes::equal(*p, *t)) {
        ++t;
    } else {
        return false;
    }
    ++p;
    return true;
}

// Matches the pattern byte before *p against the text before *t from the back
// and moves both back on success.
template <typename bytes>
inline bool match_back(char const*& p, char const*& t, char const* text_begin) {
    char const* c = p - 1;
    if (*c == '?') {
        char const* lead = t - 1;
        while (lead != text_begin && is_continuation(*lead)) --lead;
        if (*lead == '/') return false;
        t = lead;
    } else if (bytes::equal(*c, t[-1])) {
        --t;
    } else {
        return false;
    }
    p = c;
    return true;
}

template <typename bytes>
bool match(substring pattern, substring text, bool prefix_mode) {
    char const *p = pattern.begin, *p_end = pattern.end;
    char const *t = text.begin, *t_end = text.end;
    if (p == p_end) return true;

    while (p != p_end && t != t_end && *p != '*') {
        if (!match_front<bytes>(p, t, t_end)) return false;
    }
    if (!prefix_mode) {
        while (p != p_end && t != t_end && p_end[-1] != '*') {
            if (!match_back<bytes>(p_end, t_end, t)) return false;
        }
    }

    // One backtracking point: the last '*' seen grows by a byte each time
    // the pattern after it fails.
    char const* restart_pattern = nullptr;
    char const* restart_text = nullptr;
    while (t != t_end) {
        if (p != p_end && *p == '*') {
            if (++p == p_end) return true;
            restart_pattern = p;
            restart_text = t + 1;
            continue;
        }
        if (p == p_end && prefix_mode && *t == '/') return true;  // matched a leading folder
        if (p != p_end && match_front<bytes>(p, t, t_end)) continue;
        if (!restart_pattern) return false;
        p = restart_pattern;
        t = restart_text++;
    }
    while (p != p_end && *p == '*') ++p;
    return p == p_end;
}

}  // namespace

bool wildcard_match(substring pattern, substring text, bool prefix_mode) {
    return match<exact_bytes>(pattern, text, prefix_mode);
}

bool wildcard_imatch(substring pattern, substring text, bool prefix_mode) {
    return match<folded_bytes>(pattern, text, prefix_mode);
}
