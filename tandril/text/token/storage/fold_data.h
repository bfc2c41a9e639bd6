#pragma once
// FoldData: a view's folded regions, shared with the layouts of its text.
// The layouts only read them: folded text is hidden and drawn as a marker.

#include "core/ref_counted.h"
#include "tandril/text/token/selection/selection_set.h"

class FoldData : public ref_counted {
public:
    // Ascending and non-overlapping.
    SelectionSet regions;
};
