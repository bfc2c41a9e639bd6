#pragma once
// The rows of a tab strip: a table model with two questions of its own.

#include <memory>

#include "ui/drag/internal_drag_drop.h"
#include "ui/rows/table_data_source.h"

class tabset_data_source : public table_data_source {
public:
    // A selected front tab lies above every other, even a dragged one's
    // neighbours.
    virtual bool is_front_tab(int) { return false; }
    // Tabs carry the "multiple" attribute.
    virtual bool shows_multiple() { return false; }

    // --- tab drags
    // The payload of a drag of the row; null prevents the drag.
    virtual std::unique_ptr<internal_drag_drop_data> create_tab_drag_data(int) { return nullptr; }
    // What the placeholder shows for a payload; null refuses the drop.
    virtual SP<control> create_drag_preview(internal_drag_drop_data*) { return nullptr; }
    // The dragged row left for a drop elsewhere or at another place here.
    virtual void tab_drag_row_moved(int) {}
    virtual void drop_tab(int, internal_drag_drop_data*) {}
};
