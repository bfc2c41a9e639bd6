#pragma once
// ":" of goto anything: "line" or "line:column", read as the C library's
// atoi reads numbers, moves the target text sheet's caret there (the first
// line for 0, 1 or less; columns from 1).

#include <cstdint>

#include "app/quick_panel/location_plugin.h"

class sheet;

struct line_and_column {
    int64_t row = 0;
    int64_t column = 0;
};

// Zero-based; a number past the range saturates.
line_and_column parse_line_and_column(substring text);

class goto_line_plugin : public location_plugin {
public:
    // The sheet must outlive the handler.
    explicit goto_line_plugin(sheet* target) : target(target) {}

    ::control* control() override { return nullptr; }
    std::string theme_class() override { return "overlay_control goto_line"; }
    double row_height(double, double) override { return 0; }
    void set_text(substring text) override;
    void move(bool) override {}

private:
    sheet* target;
};
