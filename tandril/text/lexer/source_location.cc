/*
 * Narrows each coordinate on its own, so row 40000 with column 7 gives {-1, 7}.
 */
#include "tandril/text/lexer/source_location.h"

namespace {

int16_t fit(long n) { return n >= 0 && n <= INT16_MAX ? static_cast<int16_t>(n) : int16_t(-1); }

}  // namespace

source_location make_source_location(long row, long column) { return source_location{fit(row), fit(column)}; }
