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

// The empty set every view starts with and returns to, so that views
// without folds can share one layout. Never changed, like every installed
// set.
inline SP<FoldData> const& no_folds() {
    static SP<FoldData> const empty(new FoldData);
    return empty;
}
