#pragma once
// The order of ref names in the repository's lists: digit runs compare as
// numbers ("build2" before "build10"), a run with a leading zero digit by
// digit ("build02" before "build1"); other bytes compare as unsigned.

#include "core/substring.h"

namespace zgit {

// -1, 0 or 1. Zero only for equal bytes.
int natural_compare(substring a, substring b);

}  // namespace zgit
