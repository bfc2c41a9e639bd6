#pragma once
// FoldData: a view's folded regions, shared with the layouts of its text.
// The layouts only read them: folded text is hidden and drawn as a marker.
//
// A set is never changed once a view installed it: every fold, unfold or
// edit that moves a fold builds a new FoldData, so a layout made with an
// older set is recognised by comparing pointers.

#include <utility>

#include "core/ref_counted.h"
#include "tandril/text/token/selection/selection_set.h"

class FoldData : public ref_counted {
public:
    FoldData() = default;
    // The copy keeps the set's change counter.
    explicit FoldData(SelectionSet folded) : folded(std::move(folded)) {}

    // Ascending, normalised (a <= b) and non-overlapping.
    SelectionSet folded;
};
