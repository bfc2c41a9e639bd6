#pragma once
// The size of a whole text laid out for one layout.

struct LayoutExtent {
    // The widest row.
    double width = 0;
    // All rows, the one still open at the end of the text included.
    double height = 0;
    // The height of that last row.
    double open_row_height = 0;
};
