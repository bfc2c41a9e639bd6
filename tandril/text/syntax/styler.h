#pragma once
// Styler: the drawing styles of one colour scheme, as the colour-scheme store
// hands them out. Shared by every view and palette that uses the scheme; the
// store keeps one reference in its cache.

#include "core/ref_counted.h"
#include "render/color.h"

// The scheme's global settings. The eleven named colours come first, in the
// order the interface palette packs them.
struct styler_globals {
    color foreground;
    color background;
    color accent;
    color redish;
    color orangish;
    color yellowish;
    color greenish;
    color cyanish;
    color bluish;
    color purplish;
    color pinkish;
};

class Styler : public ref_counted {
public:
    Styler() = default;
    explicit Styler(styler_globals const& globals) : globals(globals) {}

    styler_globals globals;
};
