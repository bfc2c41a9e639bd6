#pragma once
// A filter panel's preferred width from its rows: the widest row label,
// measured in the panel's theme; for long lists an estimate from the
// longest text, so that opening a huge list does not measure every row.

#include "core/substring.h"

class filter_source;
class theme;

// Looks at the first 10000 entries; over 100 of them, the width of "n"
// times the byte length of the longest text (up to its first tab).
double measure_rows_width(filter_source const& source, theme* t, bool monospace, substring container_class,
                          substring label_class);
