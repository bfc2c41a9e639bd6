#pragma once
// What a window's root control tells the native window about its title
// bar, and what the native window answers.

#include <cstdint>

// The light or dark variant the native title bar is asked for.
enum px_title_bar_style_t : uint8_t {
    px_title_bar_system = 0,
    px_title_bar_dark = 1,
    px_title_bar_light = 2,
};

// The height of a title-bar strip the program draws itself, and a second
// metric kept only to see changes; both 0 where the desktop draws it.
struct px_title_bar_metrics {
    double height = 0;
    double second = 0;
};

inline bool operator==(px_title_bar_metrics a, px_title_bar_metrics b) {
    return a.height == b.height && a.second == b.second;
}
