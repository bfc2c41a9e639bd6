#pragma once
// The rows of a tab strip: a table model with two questions of its own,
// and the strip's side of its notifications, which adds the selection
// changes of single rows so a tab restyles without being made again. The
// subscriber a tabset model is given is always a `tabset_subscriber`.

#include "ui/rows/table_data_source.h"

class tabset_subscriber : public table_data_source::subscriber {
public:
    virtual void row_selected(int row) = 0;
    virtual void row_unselected(int row) = 0;
};

class tabset_data_source : public table_data_source {
public:
    // A selected front tab lies above every other, even a dragged one's
    // neighbours.
    virtual bool is_front_tab(int) { return false; }
    // Tabs carry the "multiple" attribute.
    virtual bool shows_multiple() { return false; }
};
