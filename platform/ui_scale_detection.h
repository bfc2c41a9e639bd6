#pragma once
// Finding the UI scale at start-up from the screen's text resolution (in
// dots per inch; 96 is 1.0, -1 when the desktop gives none), with KDE's rule
// for older Plasma versions. Logs its choice and sets the UI scale.

struct plasma_version {
    bool known = false;
    int major = 0;
    int minor = 0;
};

// Asks KF5 Plasma ("libKF5Plasma.so.5") for its version; not known when the
// library or either version function is missing. The library is closed again.
plasma_version read_plasma_version();

// `kde` is the KDE session flag; `gdk_scale_set` whether GDK_SCALE is set
// (its value is not read). The Plasma version is read only on KDE.
void detect_ui_scale(double resolution, bool kde, bool gdk_scale_set, plasma_version (*read_version)());

// The resolution divided by 96, rounded to three decimals (halves away from
// zero).
double text_scale_of_resolution(double resolution);
