#pragma once
// fold_button_control: a gutter button that folds its region while the
// region is open ("expanded") and opens it while it is folded.

#include "core/ref_counted.h"
#include "tandril/text/token/selection/selection_region.h"
#include "ui/button/button_control.h"

extern theme_class fold_button_control_class;

class TextBufferView;

class fold_button_control : public button_control {
public:
    fold_button_control(SP<TextBufferView> view, SelectionRegion region, bool folded);
    ~fold_button_control() override;

    ::theme_class* theme_class() const override { return &fold_button_control_class; }

    // Takes a new line's region and state.
    void show_region(SelectionRegion shown, bool folded);
    SelectionRegion region() const { return region_; }
    bool expanded() const { return (attributes() & attr_expanded) != 0; }
    // A region whose end is not known yet asks the view for it; one that
    // has none does nothing.
    void click();

private:
    SP<TextBufferView> view;
    SelectionRegion region_;
};
