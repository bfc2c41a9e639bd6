#pragma once
// Pointer shape kinds and the GDK cursors that show them.

#include <vector>

// GDK's cursor type for a shape kind; -1 for none of its own, -2 blank.
int gdk_cursor_type_of_kind(int kind);
inline constexpr int no_cursor_type = -1;
inline constexpr int blank_cursor_type = -2;

struct px_cursor_region {
    double left, top, right, bottom;  // content coordinates; right and bottom exclusive
    int kind;
};

// The kind at (x, y) among the regions: the larger of the kinds that
// contain it, except that two kinds above 7 (resize edges) combine into
// corners by or; -1 when no region contains it.
int cursor_kind_at(std::vector<px_cursor_region> const& regions, double x, double y);
