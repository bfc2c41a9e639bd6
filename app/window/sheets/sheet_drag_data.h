#pragma once
// The payload of a dragged tab: one sheet, of the type "corvane_text/sheet".

#include "app/window/sheets/sheet.h"
#include "ui/drag/internal_drag_drop.h"

inline constexpr char sheet_drag_type[] = "corvane_text/sheet";

class sheet_drag_data : public internal_drag_drop_data {
public:
    explicit sheet_drag_data(SP<sheet> s) : sheet_(std::move(s)) {}

    std::vector<std::string> types() override { return {sheet_drag_type}; }
    bool get(substring type, void** out) override;

private:
    SP<sheet> sheet_;
};

// The sheet a payload carries, null when it carries none.
sheet* sheet_of_drag_data(internal_drag_drop_data* data);
