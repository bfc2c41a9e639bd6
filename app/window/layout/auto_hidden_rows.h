#pragma once
// The panes' row boundaries while the menu bar and the status bar are
// hidden for typing. Hiding them gives the panes more height; moving each
// boundary where a pane starts keeps the panes' text on the same screen
// rows. Each such boundary moves once however many panes start at it, and
// a reveal puts back exactly the fractions saved at the hide when nobody
// changed the layout in between, so panes never creep over many cycles.

#include <vector>

#include "ui/panes/grid_layout.h"

struct auto_hide_change {
    bool menu = false;    // the menu bar hides or shows
    bool status = false;  // the status bar does
    double menu_height = 0;
    double status_height = 0;
    double window_height = 0;
};

class auto_hidden_rows {
public:
    // Moves every boundary r > 0 at the top of a cell by
    // (menu: menu height / window height x (1 - r)) + (status: status height /
    // window height x r), down for a hide and up for a reveal.
    void hide(grid_layout* layout, auto_hide_change const& change);
    void reveal(grid_layout* layout, auto_hide_change const& change);
    // The layout as the state writes it: without the hide's moves.
    grid_layout unmoved(grid_layout const& layout) const;
    bool moved() const { return !saved_.empty(); }

private:
    std::vector<double> saved_;  // the rows before the hide
    std::vector<double> moved_;  // the rows the hide left
};
