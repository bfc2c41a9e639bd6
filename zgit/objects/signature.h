#pragma once
// An author or committer value: "Name <email> 1700000000 +0130".

#include <cstdint>

#include "core/substring.h"

namespace zgit {

struct signature {
    substring name;   // before the first "<", trailing blanks cut
    substring email;  // between "<" and the next ">"
    int64_t time = 0;    // seconds since the epoch
    int16_t offset = 0;  // minutes east of UTC
};

// Never fails: missing parts are empty or zero.
signature parse_signature(substring value);

}  // namespace zgit
