#pragma once
// A tab model whose rows move by tab drags, logging the moves and drops
// and telling its strip as a model does, and a handler that keeps where
// tabs were dropped outside every strip.

#include <memory>
#include <string>
#include <vector>

#include "tests/ui/tabs/strip_fixture.h"

using log_t = std::vector<std::string>;

struct tab_payload : internal_drag_drop_data {
    explicit tab_payload(double width) : width(width) {}
    std::vector<std::string> types() override { return {"tab"}; }
    // Hands itself out as "tab".
    bool get(substring type, void** out) override {
        if (type != substring("tab")) return false;
        *out = this;
        return true;
    }
    double width;
};

// A model whose rows move by tab drags, telling the strip as a model does.
class draggable_tabs : public test_tabs {
public:
    draggable_tabs(std::vector<double> widths, log_t* log) : test_tabs(std::move(widths)), log(log) {}
    std::unique_ptr<internal_drag_drop_data> create_tab_drag_data(int row) override {
        return std::make_unique<tab_payload>(widths[static_cast<std::size_t>(row)]);
    }
    SP<control> create_drag_preview(internal_drag_drop_data* p) override {
        return SP<control>(new sized_control({static_cast<tab_payload*>(p)->width, 20}));
    }
    void tab_drag_row_moved(int row) override {
        log->push_back("moved " + std::to_string(row));
        remove(row, false);
    }
    void drop_tab(int row, internal_drag_drop_data* p) override {
        log->push_back("drop " + std::to_string(row));
        insert(row, static_cast<tab_payload*>(p)->width, false);
    }
    log_t* log;
};

class outside_handler : public recording_handler {
public:
    void dropped_outside(internal_drag_drop_data*, double x, double y) override { outside.push_back({x, y}); }
    std::vector<vec2> outside;
};
