#include "tandril/text/uregex/back_references.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Calls found(backslash, end of digits) for each back reference; stops when
// it returns true.
template <class Found>
void scan_back_references(substring pattern, Found found) {
    char const* p = pattern.begin;
    while (p != pattern.end) {
        if (*p != '\\') {
            ++p;
            continue;
        }
        // A backslash escapes the code unit after it, a backslash included.
        char const* digits = p + 1;
        char const* after = digits;
        while (after != pattern.end && is_digit(*after)) ++after;
        if (after != digits && found(p, after)) return;
        p = digits == pattern.end ? digits : digits + 1;
    }
}

}  // namespace

bool has_back_reference(substring pattern) {
    bool any = false;
    scan_back_references(pattern, [&](char const*, char const*) { return any = true; });
    return any;
}

void find_back_references(substring pattern, std::vector<substring>* spans) {
    scan_back_references(pattern, [&](char const* begin, char const* end) {
        spans->push_back(substring(begin, end));
        return false;
    });
}
