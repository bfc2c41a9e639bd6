#pragma once
// The table control as far as the data sources reach it: it subscribes to
// a source's row changes and keeps the row animation its next batch of
// changes will play. A tree control is a table over a flattened tree.

#include "ui/control/control.h"
#include "ui/rows/table_data_source.h"

struct row_animation {
    int mode = 0;  // 0: none
    int first = 0;
    int count = 0;
};

class table_control : public control, public table_data_source::subscriber {
public:
    void set_pending_row_animation(int mode, int first, int count) { pending = {mode, first, count}; }
    row_animation pending_row_animation() const { return pending; }

private:
    row_animation pending;
};

class tree_control : public table_control {};
