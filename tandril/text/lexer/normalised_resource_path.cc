/*
 * Walks the path once, judging each component at its closing slash or at the end.
 */
#include "tandril/text/lexer/normalised_resource_path.h"

bool is_normalised_resource_path(substring path) {
    if (path.empty()) return false;
    char const* component = path.begin;
    for (char const* p = path.begin;; ++p) {
        // Testing the end first keeps *p in bounds; "a/" fails on its empty last part.
        if (p == path.end || *p == '/') {
            substring part(component, p);
            if (part.empty() || part == "." || part == "..") return false;
            if (p == path.end) return true;
            component = p + 1;
        } else if (*p == '\\' || *p == '\0') {
            return false;
        }
    }
}
