#pragma once
// "@" of goto anything: the symbols of the target text sheet in a list
// filtered by the typed text; the selected symbol is selected in the sheet
// (only its start in command mode). With nothing typed the symbol at or
// before the caret is chosen.

#include <functional>
#include <string>
#include <vector>

#include "app/quick_panel/location_list.h"
#include "tandril/text/token/buffer/symbol_region.h"

class sheet;

class goto_symbol_plugin : public location_list {
public:
    // `done` runs when a row is clicked. The sheet must outlive the handler.
    goto_symbol_plugin(sheet* target, std::function<void()> done);
    // Over the symbols given, in the order of their regions.
    goto_symbol_plugin(sheet* target, std::function<void()> done, std::vector<symbol_region> symbols);

    std::string theme_class() override { return "overlay_control goto_symbol kind_info"; }
    void set_text(substring text) override;

    std::vector<symbol_region> const& symbols() const { return symbols_; }
    int caret_symbol() const { return caret_symbol_; }

    // --- table_control_handler
    void on_selection_changed(int row) override;

private:
    sheet* target;
    std::vector<symbol_region> symbols_;
    int caret_symbol_ = 0;
};
