#include "zgit/refs/natural_compare.h"

#include <algorithm>

namespace zgit {
namespace {

bool is_digit(unsigned char c) { return c >= '0' && c <= '9'; }

int sign_of_lengths(unsigned long a, unsigned long b) { return a < b ? -1 : a > b ? 1 : 0; }

}  // namespace

int natural_compare(substring a, substring b) {
    auto const* x = reinterpret_cast<unsigned char const*>(a.begin);
    auto const* y = reinterpret_cast<unsigned char const*>(b.begin);
    unsigned long const na = a.length(), nb = b.length();
    unsigned long const shorter = std::min(na, nb);
    // Equal bytes decide nothing, except as the start of a digit run that
    // goes on past them: the walk begins at that run.
    unsigned long i = 0;
    while (i < shorter && x[i] == y[i]) ++i;
    while (i > 0 && is_digit(x[i - 1])) --i;
    while (i < shorter) {
        bool const dx = is_digit(x[i]), dy = is_digit(y[i]);
        if (x[i] == y[i] && !dx) {
            ++i;
            continue;
        }
        if (!dx || !dy) return x[i] < y[i] ? -1 : 1;
        if (x[i] == '0' || y[i] == '0') {
            // Leading zeros: the digits line up from the left.
            unsigned long j = i;
            while (j < shorter && is_digit(x[j]) && is_digit(y[j])) {
                if (x[j] != y[j]) return x[j] < y[j] ? -1 : 1;
                ++j;
            }
            if (j == shorter) return sign_of_lengths(na, nb);
            if (!is_digit(x[j]) && is_digit(y[j])) return -1;
            if (is_digit(x[j]) && !is_digit(y[j])) return 1;
            i = j;
            continue;
        }
        unsigned long ea = i, eb = i;
        while (ea < na && is_digit(x[ea])) ++ea;
        while (eb < nb && is_digit(y[eb])) ++eb;
        if (ea - i != eb - i) return ea - i < eb - i ? -1 : 1;
        for (unsigned long k = i; k < ea; ++k)
            if (x[k] != y[k]) return x[k] < y[k] ? -1 : 1;
        i = ea;
    }
    return sign_of_lengths(na, nb);
}

}  // namespace zgit
