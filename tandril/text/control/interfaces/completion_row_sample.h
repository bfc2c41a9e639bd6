#pragma once
// One completion row made only to be measured: a kind badge, the trigger
// label and the annotation label, laid out as the list lays its rows out.
// Lengths in pixels.

#include <string>

#include "core/fuzzy_match.h"
#include "core/ref_counted.h"

class completion_row_sample : public virtual ref_counted {
public:
    virtual void set_trigger(std::string const& text, match_positions const& matched) = 0;
    virtual void set_annotation(std::string const& text) = 0;
    // The annotation label's preferred width.
    virtual double annotation_width() = 0;
    // The whole row's preferred width when `available` is offered.
    virtual double preferred_width(double available) = 0;
    // Where the trigger label starts inside the row.
    virtual double trigger_offset() = 0;
};
