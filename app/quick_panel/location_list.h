#pragma once
// The filterable list of a location handler (goto symbol, goto word): its
// rows under goto anything's input, keyboard moves that keep the moved-to
// row while the text narrows, and a click that ends the choice.

#include <functional>
#include <memory>
#include <vector>

#include "app/quick_panel/location_plugin.h"
#include "core/filter_entry.h"
#include "core/memory_arena.h"
#include "ui/rows/table_control_handler.h"

class filter_source;

// The entries of a location list with the arena that holds their texts.
struct location_entries {
    std::vector<filter_entry> entries;
    std::unique_ptr<memory_arena> arena = std::make_unique<memory_arena>(4096);
};
class scroll_area_control;
class table_control;

// A list of plain rows over the entries.
SP<filter_source> plain_location_rows(location_entries made);

class location_list : public location_plugin, public table_control_handler {
public:
    ~location_list() override;

    ::control* control() override;
    double row_height(double available_width, double available_height) override;
    void move(bool forward) override;

    filter_source* rows() const { return source_.get(); }

    // --- table_control_handler
    bool on_row_event(int row, input_event const& event) override;

protected:
    // `done` runs when a row is clicked.
    location_list(SP<filter_source> source, std::function<void()> done);
    // Filters by the text; the row to select is the moved-to row while it
    // is listed, else `fallback`.
    void filter(substring text, int fallback);
    // Selects the row from the top of the list, which reports the change.
    void select(int row);

private:
    std::function<void()> done;
    bool user_moved = false;
    SP<filter_source> source_;
    SP<table_control> table_;
    SP<scroll_area_control> view_;
};
