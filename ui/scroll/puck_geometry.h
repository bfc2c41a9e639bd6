#pragma once
// Where a scroll bar's puck sits along its track, and how fast a held
// "scroll_adjust" press scrolls. Plain arithmetic along one axis, so that
// the bar's controls and drag handlers share one rule.

struct puck_span {
    double offset = 0;  // from the track's start
    double length = 0;
    // Scroll units per pixel of puck movement; 0 when the puck fills the track.
    double units_per_pixel = 0;
};

struct puck_inputs {
    double track_length = 0;
    double view = 0;      // the visible size along the axis
    double extent = 0;    // the content extent along the axis
    double position = 0;  // the scroll position; outside 0 .. extent - view while overscrolled
    double min_length = 0;  // the puck's own margins along the axis
};

// The puck shrinks while the content is scrolled past either end and sits
// at that end.
puck_span place_puck(puck_inputs const& in);

struct scroll_adjust_speeds {
    double dead_zone = 15.0;
    double area = 200.0;
    double min_speed = 200.0;
    double max_speed = 5000.0;
};

// Units per second for a pointer `distance` across the bar from the press
// point, signed by `direction` (+1 or -1): the minimum within the dead
// zone, rising over the area to the maximum. An area of 0 or less jumps
// straight to the maximum past the dead zone.
double scroll_adjust_speed(scroll_adjust_speeds const& s, double distance, double direction);
