#pragma once
// PhantomObject: something drawn between or inside the lines of a text
// without being part of it (annotations, completion previews, old text of an
// inline diff). The token storage holds a reference per phantom.

#include <utility>

#include <cstdint>

#include "core/ref_counted.h"

class control;
struct TokenRun;

class PhantomObject : public ref_counted {
public:
    // Width and height for the phantom run, given the width available
    // (inline phantoms get only the wrap width) and the x it starts at.
    virtual std::pair<double, double> measure(TokenRun const* run, double available_width, double start_x) = 0;
    // Whether the size may differ from the one of the last layout.
    virtual bool size_changed() = 0;
    // The control that shows the phantom, made anew for each request; null
    // for phantoms the renderer draws itself.
    virtual SP<control> create_control();
    // Takes a changed style from the phantom's source; whether it changed.
    virtual bool refresh_style() { return false; }

    // The buffer's id for the phantom, -1 until it has one.
    int64_t id = -1;
};
