#pragma once
// The rows of a tab strip: a table model with two questions of its own.

#include "ui/rows/table_data_source.h"

class tabset_data_source : public table_data_source {
public:
    // A selected front tab lies above every other, even a dragged one's
    // neighbours.
    virtual bool is_front_tab(int) { return false; }
    // Tabs carry the "multiple" attribute.
    virtual bool shows_multiple() { return false; }
};
