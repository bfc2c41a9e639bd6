#pragma once
// The encodings an attribute may name, by code: 1 to 16 the ISO 8859 and
// KOI8 families, 18 to 31 Mac and the DOS and Windows code pages, 34 to 37
// the UTF-16 forms, 38 UTF-8 and 39 UTF-8 with a byte-order mark. Codes 17,
// 20, 32 and 33 have no name.

#include <cstdint>

#include "core/substring.h"

namespace zgit {

constexpr int32_t encoding_utf8 = 38;

// The code of the name, compared in ASCII case; 0 when unknown.
int32_t encoding_from_name(substring name);

}  // namespace zgit
