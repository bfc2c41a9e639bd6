#pragma once
// Where each tab of a strip lies and how wide it is, from plain numbers:
// the wanted widths, the overlap of neighbours, a minimum and a maximum
// width, and either the strip's width (fit: the row is shrunk or grown to
// fill it) or the range a scroll area shows (scrolled fit when the row fits
// in it; stacked otherwise, where tabs leaving the range pile up in fans at
// its edges). Any input change empties the slots; the next request
// computes them all again.

#include <cstdint>
#include <vector>

struct tab_slot {
    double x = 0;  // strip content coordinates, without the content margin
    double width = 0;
    int32_t z_order = 0;  // lower lies above
    bool stacked = false;
    bool shown = true;
};

class tab_layout {
public:
    void set_widths(std::vector<int> widths);
    // Used only in fit mode.
    void set_margin_trims(std::vector<int> trims);
    // The range counts as set only when left < right.
    void set_view(double left, double right);
    void set_overlap(double overlap);
    // Truncated to whole pixels.
    void set_min_width(double width);
    void set_max_width(double width);
    // Used only in fit mode.
    void set_available_width(double width);

    // Computes first when an input changed; null out of range.
    tab_slot const* slot(int index);
    double natural_width() const;
    // Where the tab lies with no fitting or stacking; out of range: at the
    // view's right end, width 0.
    tab_slot natural_slot(int index) const;
    void compute();

    int count() const { return static_cast<int>(widths.size()); }
    bool view_set() const { return view_left_ < view_right_; }
    double overlap() const { return overlap_; }
    double view_right() const { return view_right_; }
    std::vector<int> const& wanted_widths() const { return widths; }

private:
    void mark_dirty();
    void compute_fit(int total, double start, std::vector<int> values, bool with_trims);
    void compute_stacked();

    std::vector<tab_slot> slots;
    std::vector<int> widths;
    std::vector<int> margin_trims;
    double view_left_ = 0;
    double view_right_ = 0;
    double overlap_ = 0;
    double available_width = 0;
    int max_width = 0;
    int min_width = 0;
    bool dirty = true;
};

// The stack unit: 24 device pixels at the UI scale.
double tab_stack_step();
// How far the tab at depth k of an edge stack lies from the edge.
double tab_stack_offset(int depth);

// Grows each value toward its limit, never shrinking one, until the values
// add up to total; remainder pixels go to the first growable ones.
void grow_toward_limits(std::vector<int>& values, std::vector<int> const& limits, int total);
